#pragma once

#include "views/tree_grid_form.h"

#include <QUrl>

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class TLazyWebView;
class TFrameGeneralMenuTree;
class TFrameWxExpressTrackGrid;

// The courier log's tab: date ranges on the left, the log on the right and the maker's page
// below it.
class TWxExpressMainForm : public TTreeGridForm {
    Q_OBJECT
public:
    explicit TWxExpressMainForm(QWidget* AParent = nullptr);

    QSplitter* Splitter2;
    QSplitter* FSplitter;
    QWidget* layoutGrid;
    QWidget* layoutHelp;

    QMenu* PopupMenu_LeftTree;
    QAction* menuTrackAll;          // "微信填单记录"
    QAction* menuTrack_Today;
    QAction* menuTrack_Yesterday;
    QAction* menuTrack_Yesterday2;  // hidden
    QAction* menuTrack_10Days;
    QAction* menuTrack_30Days;
    QAction* menuTrack_ThisMonth;
    QAction* menuTrack_PreMonth;
    QAction* menuTrackAllRecords;   // "全部"
    QAction* menuTrack_OtherDays;

    TFrameGeneralMenuTree* frmLeftTree = nullptr;
    TFrameWxExpressTrackGrid* frmGrid = nullptr;

    // The maker's page: made only once its address has answered with a page, and its place below
    // the log shown only once the page has loaded.
    static constexpr int HelpPageHeight = 180;
    QTimer* TimerNavigate;
    TLazyWebView* FWeb = nullptr;   // the place of the maker's page
    QWidget* wbHelp = nullptr;      // the web view, made when the page answered

    // The client service root with its slash, "Kiblets/App005WxExpress_Bottom" and "version".
    static QString BottomPageUrl();

    void FormActivate() override;

    void menuTrackAllClick();
    // A date item: its range from the ending of its name; nothing when none results.
    void menuTrackDateClick(QAction* AItem);
    void TimerNavigateTimer();

private:
    void BuildMenu();
};
