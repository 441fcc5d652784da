/*
 * Builds a web place in two steps. Load first probes the address with QNetworkAccessManager.
 * OnReply accepts only an error-free 2xx HTML answer, and only then does MakeView resolve the view
 * factory from the shared library and hand it hooks. Through those hooks every navigation goes
 * through Decide and Carry, and load results feed FHasContent. Notes are QLabels found by object
 * name: an unreachable note or a refused note stands in for the view, counts as content, and is
 * shown by HideUntilShown. Once a view exists, later loads go straight to its "url" property with
 * no probe.
 */
#include "online/lazy_web_view.h"

#include "online/online_environment.h"
#include "online/web_view_hooks.h"
#include "platform/tx_win.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVBoxLayout>

#include <exception>

namespace {
// The probe gives up after 5 s with no data, and such a failure shows the unreachable note.
constexpr int kAnswerTimeoutMs = 5000;
// Notes are created and found by these object names, so each note exists at most once.
const QString kRefusedNote = QStringLiteral("lblWebRefused");
const QString kUnreachableNote = QStringLiteral("lblWebUnreachable");
} // namespace

TLazyWebView::TLazyWebView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TLazyWebView::~TLazyWebView()
{
    // FReply is a QPointer, so a reply that is already deleted is not touched.
    if (FReply)
        FReply->abort();
}

bool TLazyWebView::IsHtmlAnswer(int AHttpStatus, const QString& AContentType)
{
    // Example: 200 with "text/html; charset=utf-8" gives true; 304, or 200 with
    // "application/json", gives false.
    return AHttpStatus >= 200 && AHttpStatus < 300 && AContentType.contains(QLatin1String("html"), Qt::CaseInsensitive);
}

QString TLazyWebView::LibraryPath()
{
    const QString name = QStringLiteral("libkib_webview.so");
    // When the environment variable is set it alone decides, even when no file is there.
    if (qEnvironmentVariableIsSet("KIBLETS_WEBVIEW_DIR"))
        return QDir(qEnvironmentVariable("KIBLETS_WEBVIEW_DIR")).filePath(name);
    // Beside the program (the build folder, a portable folder), else where the installation put
    // it, relative to the program's folder.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
#ifdef KIBLETS_WEBVIEW_RELDIR
    // The installed location is tried only when no library sits beside the program. When neither
    // exists the path beside the program is returned, and resolving from it then fails in
    // MakeView.
    if (!QFileInfo::exists(beside)) {
        const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral(KIBLETS_WEBVIEW_RELDIR "/") + name));
        if (QFileInfo::exists(installed))
            return installed;
    }
#endif
    return beside;
}

bool TLazyWebView::Carry(TLinkDecision ADecision, const QUrl& ATarget, const std::function<void(const QUrl&)>& AOnAction)
{
    try {
        // Only LoadInside lets the page follow the link itself. Every other decision handles it
        // here or drops it and answers false.
        switch (ADecision) {
        case TLinkDecision::LoadInside:
            return true;
        case TLinkDecision::RunAction:
            // With no OnAction, an action link is swallowed without effect.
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

void TLazyWebView::Load(const QUrl& AUrl)
{
    FUrl = AUrl;
    // Once a view exists, the probe is skipped and the view itself is pointed at the address.
    if (FView) {
        FView->setProperty("url", AUrl);
        return;
    }
    // A probe still running is aborted so that only the newest request counts.
    if (FReply)
        FReply->abort();
    if (!FNetwork)
        FNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(AUrl);
    request.setTransferTimeout(kAnswerTimeoutMs);
    // Redirects are followed only when they do not move to a less safe scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FNetwork->get(request);
    QNetworkReply* reply = FReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnReply(reply); });
}

void TLazyWebView::OnReply(QNetworkReply* AReply)
{
    // Freed on every path below, including a stale reply.
    AReply->deleteLater();
    // A stale reply is ignored, so only the answer to the latest Load can make a view or a note.
    if (AReply != FReply)
        return;   // replaced by a later request
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = AReply->header(QNetworkRequest::ContentTypeHeader).toString();
    // MakeView runs only after an error-free HTML answer, because the checks stop at the first
    // failure. A refused note from MakeView blocks the unreachable note, so the place keeps saying
    // why there is no engine.
    if (AReply->error() != QNetworkReply::NoError || !IsHtmlAnswer(status, type) || !MakeView()) {
        if (!UnreachableText.isEmpty() && !findChild<QLabel*>(kRefusedNote))
            ShowNote(kUnreachableNote, UnreachableText);
        Q_EMIT Unavailable(FUrl);
        return;
    }
    // A note from an earlier failed load gives way to the page.
    RemoveNote(kUnreachableNote);
    // The view loads the address itself: the probe only showed that it answers with HTML.
    FView->setProperty("url", FUrl);
}

void TLazyWebView::OnLoadFinished(bool AOk)
{
    SetHasContent(AOk);
}

void TLazyWebView::SetHasContent(bool AHasContent)
{
    // ContentChanged is emitted only on a real change, so areas tied by HideUntilShown are not
    // toggled again.
    if (FHasContent == AHasContent)
        return;
    FHasContent = AHasContent;
    Q_EMIT ContentChanged(AHasContent);
}

void TLazyWebView::HideUntilShown(QWidget* AArea)
{
    // The area's visibility is set to the current state first, then follows each later change.
    AArea->setVisible(FHasContent);
    connect(this, &TLazyWebView::ContentChanged, AArea, &QWidget::setVisible);
}

void TLazyWebView::ShowNote(const QString& AName, const QString& AText)
{
    auto* note = findChild<QLabel*>(AName);
    // An existing note of that name is reused and only gets new text.
    if (!note) {
        note = new QLabel(this);
        note->setObjectName(AName);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        layout()->addWidget(note);
    }
    note->setText(AText);
    // A note counts as something to show, so a hidden area appears and can explain itself.
    SetHasContent(true);
}

void TLazyWebView::RemoveNote(const QString& AName)
{
    delete findChild<QLabel*>(AName);
}

bool TLazyWebView::MakeView()
{
    // The gate is asked before the library is touched, so a refused run never loads the engine.
    if (!TWebViewGate::Allowed()) {
        // There is a page, but no web engine in this run: the place says why.
        ShowNote(kRefusedNote, TWebViewGate::RefusedText());
        return false;
    }
    QLibrary library(LibraryPath());
    const auto create = reinterpret_cast<TCreateWebViewFunction>(library.resolve(KIBLETS_CREATE_WEB_VIEW));
    // A missing library or factory symbol is only logged, and the caller then emits Unavailable.
    if (!create) {
        qWarning("web pages cannot be shown: %s", qUtf8Printable(library.errorString()));
        return false;
    }
    TWebViewHooks hooks;
    hooks.AcceptNavigation = [this](const QUrl& ATarget, bool AIsMainFrame) {
        // With no Decide set, every navigation is refused.
        const TLinkDecision d = Decide ? Decide(ATarget, AIsMainFrame) : TLinkDecision::Refuse;
        return Carry(d, ATarget, OnAction);
    };
    // New-window requests never get OnAction, and the answer is dropped, so the policy can only
    // open the address in the browser or ignore it.
    hooks.NewWindow = [](const QUrl& ATarget) { Carry(TWebLinkPolicy::DecideNewWindow(ATarget), ATarget, {}); };
    hooks.LoadFinished = [this](bool AOk) { OnLoadFinished(AOk); };
    FView = create(this, &hooks);
    // A factory that returns null leaves no view, and a later Load probes again.
    if (!FView)
        return false;
    FView->setObjectName(ViewName);
    layout()->addWidget(FView);
    Q_EMIT ViewCreated(FView);
    return true;
}
