#include "online/frame_top_web.h"

#include "host/globals.h"
#include "host/site_links.h"
#include "online/hard_code_utils.h"
#include "online/main_menu.h"
#include "online/online_environment.h"
#include "online/web_site.h"
#include "online/web_site_page.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameTopWeb::TFrameTopWeb(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTopWeb"));
    setFixedHeight(BannerHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!TWebViewGate::Allowed()) {
        // No web engine at all in this run: the strip says why and stays empty.
        auto* why = new QLabel(TWebViewGate::RefusedText(), this);
        why->setObjectName(QStringLiteral("lblWebRefused"));
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        layout->addWidget(why, 1);
    } else {
        wbTop = new QWebEngineView(this);
        wbTop->setObjectName(QStringLiteral("wbTop"));
        wbTop->setAcceptDrops(false);
        FPage = new TWebSitePage(wbTop);
        FPage->Decide = [](const QUrl& target, bool mainFrame) {
            const QString root = SiteLinks ? SiteLinks->ClientRootUrl : QString();
            return mainFrame ? TWebLinkPolicy::DecideBanner(target, root)
                             : TWebLinkPolicy::DecideSubFrame(target, root);
        };
        FPage->OnAction = [this](const QUrl&) {
            FUpdateIsAsked = true;
            if (TDmMainMenu::OnUpdateManual())
                TDmMainMenu::OnUpdateManual()();
        };
        wbTop->setPage(FPage);
        layout->addWidget(wbTop, 1);
    }
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1);

    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    if (wbTop)
        Timer1.start();
}

QString TFrameTopWeb::BannerUrl() { return TWebSite::TopBannerUrl(THardCodeUtils::GetHardwareCode_Mini()); }

void TFrameTopWeb::Timer1Timer()
{
    if (!window() || !window()->isVisible())
        return;
    Timer1.stop();
    if (wbTop)
        wbTop->setUrl(QUrl(BannerUrl()));
}
