/*
 * Dialog for adding or editing one friend row through FQuery, whose posts go to the store's friend
 * table. Init_ForAdd or Init_ForModify must run before exec, because they open FQuery and set the
 * group combo. OK calls Save, which checks the remark, sets the group (and in add mode a fresh
 * FriendID) and posts. RedPacketMemory carries the last group used for an add to the next one. The
 * UI functions run the dialog modally and reread the friend cache after OK.
 */
#include "kiblets/006/dlg_red_packet_friend.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/006/memo_limit.h"
#include "kiblets/006/red_packet_friend.h"
#include "kiblets/006/red_packet_store.h"
#include "platform/user_prompt.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "views/group_combo_box.h"
#include "views/procedure_messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int kCategoryID = 1;
}

TDlgRedPacketFriend::TDlgRedPacketFriend(QWidget* AOwner) : TBaseDlgOKCancel_ForAddModify(AOwner)
{
    setObjectName(QStringLiteral("DlgRedPacketFriend"));
    SetDesignCaption(QStringLiteral("添加亲友/修改/Icon"));

    FQuery = new TDataSet(this);
    FQuery->setObjectName(QStringLiteral("FDQuery1"));
    FQuery->SetUpdateTable(T006RedPacketStore::FriendTableName(), T006RedPacketStore::FriendKeyFieldName());

    // Each edit is bound to its column through FQuery and fixed at 300 pixels, the width the group
    // combo is given.
    auto edit = [this](const char* AName, const char* AField) {
        auto* e = new TDBEdit(pnlClient);
        e->setObjectName(QLatin1String(AName));
        e->SetDataSource(FQuery);
        e->SetDataField(QLatin1String(AField));
        e->setFixedWidth(300);
        return e;
    };
    EditFriendName = edit("EditFriendName", "FRIENDNAME");
    EditFriendAddress = edit("EditFriendAddress", "FRIENDADDRESS");
    EditFriendPhoneNumbers = edit("EditFriendPhoneNumbers", "FRIENDPHONENUMBERS");
    MemoRemark = new TDBMemo(pnlClient);
    MemoRemark->setObjectName(QStringLiteral("MemoRemark"));
    MemoRemark->SetDataSource(FQuery);
    MemoRemark->SetDataField(QStringLiteral("REMARK"));
    MemoRemark->setFixedHeight(90);
    lblGroup = new QLabel(QStringLiteral("分组"), pnlClient);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    frmGroupComboBox = new TFrameGroupComboBox(pnlClient);
    frmGroupComboBox->setObjectName(QStringLiteral("frmGroupComboBox"));
    // As wide as the name, on the row of its label.
    frmGroupComboBox->SetComboWidth(300);
    frmGroupComboBox->SetCategoryID(kCategoryID);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(16, 14, 16, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto label = [this](const QString& AText) { return new QLabel(AText, pnlClient); };
    grid->addWidget(label(QStringLiteral("姓名")), row, 0);
    grid->addWidget(EditFriendName, row++, 1, Qt::AlignLeft);
    grid->addWidget(lblGroup, row, 0);
    grid->addWidget(frmGroupComboBox, row++, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("地址")), row, 0);
    grid->addWidget(EditFriendAddress, row++, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("电话")), row, 0);
    grid->addWidget(EditFriendPhoneNumbers, row++, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("备注")), row, 0, Qt::AlignTop);
    grid->addWidget(MemoRemark, row++, 1);
    grid->setColumnStretch(1, 1);
    resize(480, 330);
}

TDlgRedPacketFriend::~TDlgRedPacketFriend()
{
    // Only a pending edit or insert is cancelled; a row already posted is left alone.
    if (FQuery->State() == dsEdit || FQuery->State() == dsInsert)
        FQuery->Cancel();
}

bool TDlgRedPacketFriend::Init_ForAdd(int AGroupID)
{
    SetModifyingID(0);
    TDbError error;
    if (!T006RedPacketStore(AnyDB).Friend_OpenForAdd(FQuery, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    // A group that is not listed (0 included) leaves the first one selected.
    frmGroupComboBox->SetCurrentGroupID(AGroupID > 0 ? AGroupID : RedPacketMemory->LastFriendGroupID);
    EditFriendName->setFocus();
    return true;
}

bool TDlgRedPacketFriend::Init_ForModify(int AFriendID)
{
    SetModifyingID(AFriendID);
    TDbError error;
    if (!T006RedPacketStore(AnyDB).Friend_OpenForModify(FQuery, AFriendID, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    // A friend in no group, or in one deleted since, shows no group rather than another one.
    const int group = FQuery->FieldByName(QStringLiteral("GroupID"))->AsInteger();
    // For a group not in the list, findData returns -1, and index -1 clears the selection. A
    // friend in deleted group 7 shows no group. FShownGroupID then takes what the empty combo
    // reports, and unless the user picks a group, Save leaves 7 in place.
    frmGroupComboBox->cbo->setCurrentIndex(frmGroupComboBox->cbo->findData(group));
    FShownGroupID = frmGroupComboBox->CurrentGroupID();
    EditFriendName->setFocus();
    return true;
}

bool TDlgRedPacketFriend::Save()
{
    // The length check comes first, so nothing is written when the remark is over RemarkMaxLength
    // (500).
    const QString tooLong = MemoTooLongText(MemoRemark, QStringLiteral("备注"), RemarkMaxLength);
    if (!tooLong.isEmpty()) {
        TProcedure::MsgBox(this, tooLong, MsgFlags::IconStop);
        MemoRemark->setFocus();
        return false;
    }
    const int group = frmGroupComboBox->CurrentGroupID();
    if (IsAddMode()) {
        // The group is remembered before the insert is tried, so even a failed add sets the next
        // dialog's default group.
        RedPacketMemory->LastFriendGroupID = group;
        FQuery->Edit();
        TDbError error;
        // The identifier is taken from the store at save time; a non-positive one stops the save
        // and shows the error.
        const int id = T006RedPacketStore(AnyDB).GetNextFriendID(&error);
        if (id <= 0) {
            TProcedure::ShowExceptionBox(error.Text, this);
            return false;
        }
        FQuery->FieldByName(QStringLiteral("FriendID"))->SetAsInteger(id);
        FQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(group);
        if (!TProcedure::PostWithExceptionBox(FQuery, this))
            return false;
        // FResultFriendID is set only after a successful post, so it stays 0 on any failure.
        FResultFriendID = id;
        return true;
    }
    FQuery->Edit();
    // Only a group the user picked is written: a friend in a group deleted since keeps it.
    if (group != FShownGroupID)
        FQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(group);
    return TProcedure::PostWithExceptionBox(FQuery, this);
}

void TDlgRedPacketFriend::btnOKClick()
{
    TBaseDlgOKCancel_ForAddModify::btnOKClick();
    // A failed save sets the modal result back to mrNone so the dialog stays open for correction.
    if (!Save())
        SetModalResult(mrNone);
}

int TDlgRedPacketFriend_UI::Show_ForAdd(QWidget* AOwner, int AGroupID)
{
    TDlgRedPacketFriend dlg(AOwner);
    // A failed Init returns 0 without showing the dialog, and a cancel also gives 0.
    if (!dlg.Init_ForAdd(AGroupID) || dlg.exec() != QDialog::Accepted)
        return 0;
    // The cache is reread only after OK, so lists built from it see the new friend.
    if (RedPacketFriends)
        RedPacketFriends->LoadRecords_All();
    return dlg.FResultFriendID;
}

bool TDlgRedPacketFriend_UI::Show_ForModify(QWidget* AOwner, int AFriendID)
{
    TDlgRedPacketFriend dlg(AOwner);
    if (!dlg.Init_ForModify(AFriendID) || dlg.exec() != QDialog::Accepted)
        return false;
    if (RedPacketFriends)
        RedPacketFriends->LoadRecords_All();
    return true;
}
