/*
 * Builds the courier log tab: a left tree of date ranges driven by a popup menu, the log grid on
 * the right, and a web page below the grid in a vertical splitter. BuildMenu must run before the
 * tree frame is made, because the frame takes PopupMenu_LeftTree as its menu. FormActivate builds
 * the tree and runs the Today item. Each range item ends in menuTrackDateClick or
 * menuTrackAllClick, which hand the grid a loader to run after it closes its dataset. A
 * single-shot timer started in the constructor later creates the web view and loads BottomPageUrl
 * into it.
 */
#include "kiblets/005/wx_express_main_form.h"

#include "data/dataset.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/layout_utils.h"
#include "host/site_links.h"
#include "kiblets/005/frame_wx_express_track_grid.h"
#include "online/lazy_web_view.h"
#include "online/main_menu.h"
#include "online/web_site_policy.h"
#include "util/tx_url.h"
#include "views/general_menu_tree.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The service root that the link policy compares targets against; the built-in default is used
// when SiteLinks is null.
QString ClientRoot()
{
    return SiteLinks ? SiteLinks->ClientRootUrl : QLatin1String(TCopyright::DefaultClientRootUrl);
}

} // namespace

TWxExpressMainForm::TWxExpressMainForm(QWidget* AParent)
    : TTreeGridForm(AParent, QStringLiteral("WxExpressMainForm"), QStringLiteral("Splitter2"))
{
    Splitter2 = TreeSplitter();
    // It sits in the right-hand area; index 0 holds the grid pane and index 1 the page.
    FSplitter = TLayoutUtils::NewSplitter(Qt::Vertical, layoutRight, QStringLiteral("Splitter1"));
    PlaceRight(FSplitter);
    layoutGrid = TLayoutUtils::NewPane(FSplitter, QStringLiteral("layoutGrid"));
    layoutHelp = new QWidget(FSplitter);
    layoutHelp->setObjectName(QStringLiteral("layoutHelp"));
    layoutHelp->setMinimumHeight(60);
    // The layout attaches itself to layoutHelp; TimerNavigateTimer later adds the web view to it.
    new QVBoxLayout(layoutHelp);
    layoutHelp->layout()->setContentsMargins(0, 0, 0, 0);
    // Shown once the maker's page is there to see; until then the log has the whole height.
    layoutHelp->hide();
    FSplitter->addWidget(layoutGrid);
    FSplitter->addWidget(layoutHelp);
    // Only the grid pane grows when the window is resized, so the page keeps its height.
    FSplitter->setStretchFactor(0, 1);
    // This is an initial share of 1000 to HelpPageHeight (180), which the splitter scales to its
    // real height.
    FSplitter->setSizes({1000, HelpPageHeight});

    BuildMenu();
    frmLeftTree = new TFrameGeneralMenuTree(layoutLeft);
    // This must follow BuildMenu, which creates PopupMenu_LeftTree; before that call the pointer
    // is unset.
    frmLeftTree->FMenu1 = PopupMenu_LeftTree;
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    PlaceTree(frmLeftTree);
    frmGrid = new TFrameWxExpressTrackGrid(layoutGrid);
    layoutGrid->layout()->addWidget(frmGrid);

    TimerNavigate = new QTimer(this);
    TimerNavigate->setObjectName(QStringLiteral("TimerNavigate"));
    // The timer fires only once, 200 ms after construction, so the web view is made after the form
    // has been built.
    TimerNavigate->setSingleShot(true);
    TimerNavigate->setInterval(200);
    connect(TimerNavigate, &QTimer::timeout, this,
            [this] { TProcedure::Guarded(this, [this] { TimerNavigateTimer(); }); });
    TimerNavigate->start();
}

void TWxExpressMainForm::BuildMenu()
{
    PopupMenu_LeftTree = new QMenu(this);
    PopupMenu_LeftTree->setObjectName(QStringLiteral("PopupMenu_LeftTree"));
    QMenu* all = PopupMenu_LeftTree->addMenu(QStringLiteral("微信填单记录"));
    menuTrackAll = all->menuAction();
    menuTrackAll->setObjectName(QStringLiteral("menuTrackAll"));
    TxToolGlyphs::GiveImages(PopupMenu_LeftTree);
    TxToolGlyphs::SetGlyph(menuTrackAll, TxToolGlyphs::Parcel);
    OnItemClick(menuTrackAll, [this] { menuTrackAllClick(); });

    // Each date item goes under the "微信填单记录" submenu with a calendar glyph, and when clicked it
    // hands itself to menuTrackDateClick.
    auto date = [this, all](const char* AName, const QString& ACaption) {
        QAction* a = all->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        TxToolGlyphs::SetGlyph(a, TxToolGlyphs::Calendar);
        OnItemClick(a, [this, a] { menuTrackDateClick(a); });
        return a;
    };
    menuTrack_Today = date("menuTrack_Today", QStringLiteral("今天"));
    menuTrack_Yesterday = date("menuTrack_Yesterday", QStringLiteral("昨天"));
    menuTrack_Yesterday2 = date("menuTrack_Yesterday2", QStringLiteral("前天"));
    menuTrack_Yesterday2->setVisible(false);
    menuTrack_10Days = date("menuTrack_10Days", QStringLiteral("最近10天"));
    menuTrack_30Days = date("menuTrack_30Days", QStringLiteral("最近30天"));
    menuTrack_ThisMonth = date("menuTrack_ThisMonth", QStringLiteral("本月"));
    menuTrack_PreMonth = date("menuTrack_PreMonth", QStringLiteral("上月"));
    // Both the submenu's own action and this "全部" item load every record through
    // menuTrackAllClick.
    menuTrackAllRecords = all->addAction(QStringLiteral("全部"));
    menuTrackAllRecords->setObjectName(QStringLiteral("menuTrackAllRecords"));
    TxToolGlyphs::SetGlyph(menuTrackAllRecords, TxToolGlyphs::Records);
    OnItemClick(menuTrackAllRecords, [this] { menuTrackAllClick(); });
    menuTrack_OtherDays = date("menuTrack_OtherDays", QStringLiteral("其它时段"));
}

void TWxExpressMainForm::FormActivate()
{
    ActivateWith([this] {
        frmLeftTree->BuildTree();
        // Today is selected and run only when SelectItem finds it in the tree; otherwise the grid
        // is left as it was.
        if (SelectItem(frmLeftTree->tv, menuTrack_Today))
            frmLeftTree->DoAction_BySelecedNode();
    });
}

void TWxExpressMainForm::menuTrackAllClick()
{
    frmGrid->CloseDataSetAndDelay100ms([this] { return frmGrid->LoadRecords_All(); });
}

void TWxExpressMainForm::menuTrackDateClick(QAction* AItem)
{
    TDateTime SS = 0;
    TDateTime EE = 0;
    // When Get_SS_EE finds no range for the item, the grid is left untouched.
    if (!TFrameGeneralMenuTree::Get_SS_EE(AItem, SS, EE))
        return;
    // SS and EE are captured by value, so the range is fixed at the moment of the click.
    frmGrid->CloseDataSetAndDelay100ms([this, SS, EE] { return frmGrid->LoadRecords_ByDateRange(SS, EE); });
}

QString TWxExpressMainForm::BottomPageUrl()
{
    // Without SiteLinks the default root gets its slash appended here, so both branches end in
    // "/".
    const QString root = SiteLinks ? SiteLinks->GetClientRootUrlWithSlash()
                                   : QLatin1String(TCopyright::DefaultClientRootUrl) + QStringLiteral("/");
    // The version passed is 0 when there is no current kiblet.
    return TxUrl::AddVersion(root + QStringLiteral("Kiblets/App005WxExpress_Bottom"),
                             CurrentKiblet ? CurrentKiblet->GetVersionAsFloat() : 0);
}

void TWxExpressMainForm::TimerNavigateTimer()
{
    // The web engine is heavy: the place below the grid starts it only for a page that is there.
    if (!FWeb) {
        FWeb = new TLazyWebView(layoutHelp);
        FWeb->setObjectName(QStringLiteral("webHelp"));
        FWeb->ViewName = QStringLiteral("wbHelp");
        // The banner's rules: the maker's own pages stay here and only they start program
        // actions; other web addresses go to the user's browser, anything else nowhere.
        FWeb->Decide = [](const QUrl& ATarget, bool AIsMainFrame) {
            return AIsMainFrame ? TWebLinkPolicy::DecideBanner(ATarget, ClientRoot())
                                : TWebLinkPolicy::DecideSubFrame(ATarget, ClientRoot());
        };
        FWeb->OnAction = [](const QUrl&) {
            if (TDmMainMenu::OnUpdateManual())
                TDmMainMenu::OnUpdateManual()();
        };
        // wbHelp stays null until the lazy view actually makes its inner view.
        connect(FWeb, &TLazyWebView::ViewCreated, this, [this](QWidget* AView) { wbHelp = AView; });
        layoutHelp->layout()->addWidget(FWeb);
        FWeb->HideUntilShown(layoutHelp);
        connect(FWeb, &TLazyWebView::ContentChanged, this, [this](bool AShown) {
            // When the page appears it gets HelpPageHeight and the grid gets the rest, clamped at
            // 0. A 600-pixel splitter becomes {420, 180}, and a 150-pixel one becomes {0, 180}.
            if (AShown)
                FSplitter->setSizes({qMax(0, FSplitter->height() - HelpPageHeight), HelpPageHeight});
        });
    }
    // The page loads on every firing; the single-shot timer makes that once unless the timer is
    // started again.
    FWeb->Load(QUrl(BottomPageUrl()));
}
