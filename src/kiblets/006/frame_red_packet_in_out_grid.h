#pragma once

#include "kiblets/006/red_packet_store.h"
#include "views/base_frame_data_grid.h"

class QAction;
class QMenu;
class QToolButton;
class TDataSet;
class TDataSetTranslator;

// The gifts, received and given side by side, with the sums of both under the list.
class TFrameRedPacketInOutGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TFrameRedPacketInOutGrid(QWidget* AParent = nullptr);
    ~TFrameRedPacketInOutGrid() override;

    TDataSet* QueryRedPacketIn;
    TDataSetTranslator* FTranslator;

    QToolButton* btnAddIn;
    QToolButton* btnAddOut;
    QToolButton* btnModify;
    QToolButton* btnDelete;

    QAction* ActionAddIn;
    QAction* ActionAddOut;
    QAction* ActionModify;
    QAction* ActionDelete;
    QAction* ActionViewByFriend;
    QAction* ActionViewByReason;
    QAction* ActionRefresh;

    QMenu* PopupMenuRight;
    QAction* popRight_AddIn;
    QAction* popRight_AddOut;
    QAction* popRight_Modify;
    QAction* popRight_Delete;
    QAction* popRight_ViewByFriend;
    QAction* popRight_ViewByReason;
    QAction* popRight_Refresh;

    // ---- listing: each answers whether the list was opened; a failure has been shown ----
    bool LoadRecords_All();
    bool LoadRecords_ByDateRange(TDateTime SS, TDateTime EE);
    // The range from the ending of the item's name; nothing happens when none results.
    bool LoadRecords_ByDateRangeMenuItem(QObject* AMenuItemSender);
    bool LoadRecords_ByFriendID(int AFriendID);
    bool LoadRecords_ByReason(const QString& AReason, bool AIsIn);
    bool LoadRecords_NoRecord();

    // ---- commands ----
    // The new gift's identifier, 0 when cancelled.
    int Sub_AddRecord(bool AIsIn);
    bool Sub_ModifyRecord();
    bool Sub_DeleteRecord();
    void Sub_ViewByFriend();
    void Sub_ViewByReason();
    void PopupMenuRightPopup();

    // The footer's sums, as shown.
    double SumIn() const;
    double SumOut() const;

private:
    void BuildParts();
};
