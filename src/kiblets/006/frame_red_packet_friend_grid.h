#pragma once

#include "kiblets/006/red_packet_store.h"
#include "views/base_frame_data_grid.h"
#include "views/group_notice.h"

class QAction;
class QMenu;
class QToolButton;
class TDataSet;
class TDataSetTranslator;

// The friends and relatives, in name order, by group or found by a key.
class TFrameRedPacketFriendGrid : public TBaseFrameDataGrid, public IGroupNotice {
    Q_OBJECT
public:
    explicit TFrameRedPacketFriendGrid(QWidget* AParent = nullptr);
    ~TFrameRedPacketFriendGrid() override;

    TDataSet* QueryFriend;
    TDataSetTranslator* FTranslator;

    QToolButton* btnAdd;
    QToolButton* btnModify;
    QToolButton* btnDelete;

    QAction* ActionAdd;
    QAction* ActionModify;
    QAction* ActionDelete;
    QAction* ActionRefresh;
    QMenu* PopupMenuRight;

    // ---- listing: each answers whether the list was opened; a failure has been shown ----
    bool LoadRecords_All();
    bool LoadRecords_ByGroupID(int AGroupID);
    // Name, address, telephone or remark containing the whole key, in every group; an empty key
    // lists everyone.
    bool LoadRecords_ByKey(const QString& AKey);

    // ---- commands ----
    // The new friend's identifier, 0 when cancelled.
    int Sub_AddRecord();
    bool Sub_ModifyRecord();
    // Asks (saying how many gifts will stay without a name), then deletes the friend's row only.
    bool Sub_DeleteRecord();
    void btnSearchOKClick();

    // ---- group changes made anywhere: the group column shows the names as they are now ----
    void DoNotice_AddGroup(int) override {}
    void DoNotice_DeleteGroup(int) override;
    void DoNotice_RefreshAllGroups() override;

private:
    void BuildParts();
};
