/*
 * Builds the fixed-height banner strip: a TLazyWebView above a sunken line. A repeating 500 ms
 * timer waits until the top-level window is visible, then stops and loads the banner address made
 * from the short machine code. Any action link on the banner sets FUpdateIsAsked and runs the
 * shared manual-update hook.
 */
#include "online/frame_top_web.h"

#include "host/globals.h"
#include "host/site_links.h"
#include "online/hard_code_utils.h"
#include "online/main_menu.h"
#include "online/lazy_web_view.h"
#include "online/web_site.h"

#include <QFrame>
#include <QVBoxLayout>

TFrameTopWeb::TFrameTopWeb(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTopWeb"));
    setFixedHeight(BannerHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FWeb = new TLazyWebView(this);
    FWeb->setObjectName(QStringLiteral("webTop"));
    FWeb->ViewName = QStringLiteral("wbTop");
    // Nothing from this frame is captured, because banner links are judged only against the client
    // root.
    FWeb->Decide = [](const QUrl& target, bool mainFrame) {
        const QString root = SiteLinks ? SiteLinks->ClientRootUrl : QString();
        return mainFrame ? TWebLinkPolicy::DecideBanner(target, root) : TWebLinkPolicy::DecideSubFrame(target, root);
    };
    // The link's address is ignored: every action link counts as an update request, and the hook
    // runs only when one is installed.
    FWeb->OnAction = [this](const QUrl&) {
        FUpdateIsAsked = true;
        if (TDmMainMenu::OnUpdateManual())
            TDmMainMenu::OnUpdateManual()();
    };
    connect(FWeb, &TLazyWebView::ViewCreated, this, [this](QWidget* AView) { wbTop = AView; });
    // Offline, or while the page loads, the strip takes no room under the menu.
    FWeb->HideUntilShown(this);
    layout->addWidget(FWeb, 1);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1);

    FTimer.setInterval(500);
    connect(&FTimer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FTimer.start();
}

QString TFrameTopWeb::BannerUrl() { return TWebSite::TopBannerUrl(THardCodeUtils::GetHardwareCode_Mini()); }

void TFrameTopWeb::Timer1Timer()
{
    // Until the window is shown, the timer keeps firing every 500 ms. The first visible tick stops
    // it, so the banner is requested once.
    if (!window() || !window()->isVisible())
        return;
    FTimer.stop();
    FWeb->Load(QUrl(BannerUrl()));
}
