#include "online/web_site_page.h"

#include "platform/tx_win.h"

#include <exception>

namespace {

// Stands in for a new window: its first address goes to the browser, then it goes away.
class TNewWindowCatcher : public QWebEnginePage {
public:
    explicit TNewWindowCatcher(QObject* parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool) override
    {
        TWebSitePage::Carry(TWebLinkPolicy::DecideNewWindow(AUrl), AUrl, {});
        deleteLater();
        return false;
    }
};

} // namespace

TWebSitePage::TWebSitePage(QObject* parent) : QWebEnginePage(parent) {}

bool TWebSitePage::Carry(TLinkDecision ADecision, const QUrl& ATarget, const std::function<void(const QUrl&)>& AOnAction)
{
    try {
        switch (ADecision) {
        case TLinkDecision::LoadInside:
            return true;
        case TLinkDecision::RunAction:
            if (AOnAction)
                AOnAction(ATarget);
            return false;
        case TLinkDecision::OpenInBrowser:
            TxWin::Shell_OpenUrl_WithDefaultBrowser(ATarget.toString(QUrl::FullyEncoded));
            return false;
        case TLinkDecision::Refuse:
            return false;
        }
    } catch (const std::exception&) {
        // A failing action must not take the page's event loop down with it.
    }
    return false;
}

bool TWebSitePage::acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool AIsMainFrame)
{
    const TLinkDecision d = Decide ? Decide(AUrl, AIsMainFrame) : TLinkDecision::Refuse;
    return Carry(d, AUrl, OnAction);
}

QWebEnginePage* TWebSitePage::createWindow(WebWindowType) { return new TNewWindowCatcher(this); }
