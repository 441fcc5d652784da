/*
 * Classifies the addresses a page inside the program navigates to. A target counts as the client
 * service only when scheme, host and effective port equal those of the configured root; each
 * Decide function builds on that test and falls back to DecideNewWindow, which sends http and
 * https to the browser and refuses the rest.
 */
#include "online/web_site_policy.h"

#include <QUrl>

namespace {

int EffectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

bool TWebLinkPolicy::IsWebUrl(const QUrl& AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    return AUrl.isValid() && !AUrl.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool TWebLinkPolicy::IsClientServiceUrl(const QUrl& AUrl, const QString& AClientRootUrl)
{
    const QUrl root(AClientRootUrl.trimmed());
    if (!IsWebUrl(AUrl) || !IsWebUrl(root))
        return false;
    return AUrl.scheme().compare(root.scheme(), Qt::CaseInsensitive) == 0
        && AUrl.host().compare(root.host(), Qt::CaseInsensitive) == 0 && EffectivePort(AUrl) == EffectivePort(root);
}

TLinkDecision TWebLinkPolicy::DecideNewWindow(const QUrl& ATarget)
{
    return IsWebUrl(ATarget) ? TLinkDecision::OpenInBrowser : TLinkDecision::Refuse;
}

TLinkDecision TWebLinkPolicy::DecideBanner(const QUrl& ATarget, const QString& AClientRootUrl)
{
    if (IsClientServiceUrl(ATarget, AClientRootUrl)) {
        // Matched on the whole address text, so a query or fragment ending in UpdateNow also
        // qualifies.
        if (ATarget.toString().trimmed().endsWith(QLatin1String("UpdateNow"), Qt::CaseInsensitive))
            return TLinkDecision::RunAction;
        return TLinkDecision::LoadInside;
    }
    return DecideNewWindow(ATarget);
}

TLinkDecision TWebLinkPolicy::DecideHome(const QUrl& ATarget, const QString& AHomeUrl, const QString& AClientRootUrl)
{
    const QString target = ATarget.toString().trimmed();
    if (IsClientServiceUrl(ATarget, AClientRootUrl)) {
        // An empty home address never matches, so then no target loads inside the home view.
        if (!AHomeUrl.trimmed().isEmpty() && target.compare(AHomeUrl.trimmed(), Qt::CaseInsensitive) == 0)
            return TLinkDecision::LoadInside;
        if (target.contains(QLatin1String("#ActionName="), Qt::CaseInsensitive))
            return TLinkDecision::RunAction;
    }
    return DecideNewWindow(ATarget);
}

TLinkDecision TWebLinkPolicy::DecideSubFrame(const QUrl& ATarget, const QString& AClientRootUrl)
{
    return IsClientServiceUrl(ATarget, AClientRootUrl) ? TLinkDecision::LoadInside : TLinkDecision::Refuse;
}

QString TWebLinkPolicy::ActionParams(const QString& ATarget)
{
    const int hash = ATarget.indexOf(u'#');
    return hash < 0 ? QString() : ATarget.mid(hash + 1).trimmed();
}
