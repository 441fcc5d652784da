/*
 * Dialog for adding or editing one gift row, received or sent, through FQuery, which posts to the
 * store's gift table. Friend, reason, amount, date and remark controls are bound to its columns.
 * Init_ForAdd or Init_ForModify opens the row and sets the direction before exec. OK calls Save,
 * which writes the combo texts, checks the remark, takes a new InOutID in add mode, cuts the date
 * to the day and posts. The friend buttons open the friend dialog and refill the list.
 * RedPacketMemory carries the last reason and date to the next add.
 */
#include "kiblets/006/dlg_red_packet_in_out.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/006/db_combo_box.h"
#include "kiblets/006/dlg_red_packet_friend.h"
#include "kiblets/006/memo_limit.h"
#include "kiblets/006/red_packet_friend.h"
#include "kiblets/006/red_packet_pickers.h"
#include "kiblets/006/red_packet_store.h"
#include "platform/user_prompt.h"
#include "util/tx_date_time.h"
#include "views/db_date_time_picker.h"
#include "views/db_id_combo_box.h"
#include "views/db_memo.h"
#include "views/procedure_messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TDlgRedPacketInOut::TDlgRedPacketInOut(QWidget* AOwner) : TBaseDlgOKCancel_ForAddModify(AOwner)
{
    setObjectName(QStringLiteral("DlgRedPacketInOut"));
    SetDesignCaption(QStringLiteral("增加红包/修改/Icon"));

    FQuery = new TDataSet(this);
    FQuery->setObjectName(QStringLiteral("FDQuery1"));
    FQuery->SetUpdateTable(T006RedPacketStore::InOutTableName(), T006RedPacketStore::InOutKeyFieldName());

    auto button = [this](const char* AName, const QString& ACaption) {
        auto* b = new QPushButton(ACaption, pnlClient);
        b->setObjectName(QLatin1String(AName));
        // With autoDefault off, pressing Enter in the dialog does not trigger these helper
        // buttons.
        b->setAutoDefault(false);
        return b;
    };
    cboFriendName = new TDBIDComboBox(pnlClient);
    cboFriendName->setObjectName(QStringLiteral("cboFriendName"));
    cboFriendName->SetDataSource(FQuery);
    cboFriendName->SetDataField(QStringLiteral("FRIENDID"));
    cboFriendName->setMinimumWidth(200);
    btnNewFriend = button("btnNewFriend", QStringLiteral("新建"));
    btnModifyFriend = button("btnModifyFriend", QStringLiteral("修改"));
    cboReason = new TDBComboBox(pnlClient);
    cboReason->setObjectName(QStringLiteral("cboReason"));
    cboReason->SetDataSource(FQuery);
    cboReason->SetDataField(QStringLiteral("REASON"));
    lblMoney = new QLabel(QStringLiteral("接收红包金额"), pnlClient);
    lblMoney->setObjectName(QStringLiteral("lblMoney"));
    cboMoney = new TDBComboBox(pnlClient);
    cboMoney->setObjectName(QStringLiteral("cboMoney"));
    // The list offers amounts as text; whatever is chosen or typed goes to MONEY, and Save reports
    // a value the field refuses.
    cboMoney->addItems({QString(), QStringLiteral("0"), QString(), QStringLiteral("100"), QStringLiteral("200"),
                        QStringLiteral("500"), QString(), QStringLiteral("600"), QStringLiteral("800"),
                        QStringLiteral("1000"), QString(), QStringLiteral("1200"), QStringLiteral("1500"),
                        QStringLiteral("2000")});
    cboMoney->SetDataSource(FQuery);
    cboMoney->SetDataField(QStringLiteral("MONEY"));
    lblDate = new QLabel(QStringLiteral("接收红包时间"), pnlClient);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    FDateTimePicker = new TDBDateTimePicker(pnlClient);
    FDateTimePicker->setObjectName(QStringLiteral("DBDateTimePicker1"));
    FDateTimePicker->SetDataSource(FQuery);
    FDateTimePicker->SetDataField(QStringLiteral("BUSINESSDATETIME"));
    btnToday = button("btnToday", QStringLiteral("今天"));
    btnYesterday = button("btnYesterday", QStringLiteral("昨天"));
    btnBeforeYesterday = button("btnBeforeYesterday", QStringLiteral("前天"));
    MemoRemark = new TDBMemo(pnlClient);
    MemoRemark->setObjectName(QStringLiteral("MemoRemark"));
    MemoRemark->SetDataSource(FQuery);
    MemoRemark->SetDataField(QStringLiteral("REMARK"));
    MemoRemark->setFixedHeight(80);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(16, 14, 16, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Each row has its label in column 0 and its controls in a box in column 1, where a trailing
    // stretch keeps them left-aligned.
    auto row = [this, grid](int ARow, QWidget* ALabel, QList<QWidget*> AWidgets) {
        grid->addWidget(ALabel, ARow, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : AWidgets)
            line->addWidget(w);
        line->addStretch(1);
        grid->addLayout(line, ARow, 1);
    };
    row(0, new QLabel(QStringLiteral("亲友"), pnlClient), {cboFriendName, btnNewFriend, btnModifyFriend});
    row(1, new QLabel(QStringLiteral("事项"), pnlClient), {cboReason});
    row(2, lblMoney, {cboMoney});
    row(3, lblDate, {FDateTimePicker, btnToday, btnYesterday, btnBeforeYesterday});
    grid->addWidget(new QLabel(QStringLiteral("备注"), pnlClient), 4, 0, Qt::AlignTop);
    grid->addWidget(MemoRemark, 4, 1);
    cboReason->setMinimumWidth(200);
    cboMoney->setMinimumWidth(120);

    // The list is filled once here; RefillFriends fills it again after the friend dialog changes
    // the list.
    TRedPacketFriendComboBox::FillCbo(cboFriendName);

    // Each button handler runs inside TProcedure::Guarded; the day buttons pass how many days back
    // to go.
    connect(btnToday, &QPushButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnDayClick(0); }); });
    connect(btnYesterday, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnDayClick(1); }); });
    connect(btnBeforeYesterday, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnDayClick(2); }); });
    connect(btnNewFriend, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnNewFriendClick(); }); });
    connect(btnModifyFriend, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnModifyFriendClick(); }); });
    resize(480, 330);
}

TDlgRedPacketInOut::~TDlgRedPacketInOut()
{
    if (FQuery->State() == dsEdit || FQuery->State() == dsInsert)
        FQuery->Cancel();
}

void TDlgRedPacketInOut::SetDirection(bool AIsIn)
{
    FIsIn = AIsIn;
    setWindowTitle(AIsIn ? QStringLiteral("收红包") : QStringLiteral("发红包"));
    lblMoney->setText(AIsIn ? QStringLiteral("接收红包金额") : QStringLiteral("发送红包金额"));
    lblDate->setText(AIsIn ? QStringLiteral("接收红包时间") : QStringLiteral("发送红包时间"));
    // The reason list is refilled for the direction, so received and sent gifts offer their own
    // reasons.
    TRedPacketInOutReasonComboBox::FillCbo(cboReason, AIsIn);
}

bool TDlgRedPacketInOut::Init_ForAdd(int AFriendID, const QString& AReason, bool AIsIn)
{
    SetModifyingID(0);
    // The title, labels and reason list are set for AIsIn before the new row is opened.
    SetDirection(AIsIn);
    TDbError error;
    if (!T006RedPacketStore(AnyDB).Gift_OpenForAdd(FQuery, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    FQuery->FieldByName(QStringLiteral("FriendID"))->SetAsInteger(AFriendID);
    FQuery->FieldByName(QStringLiteral("IsIn"))->SetAsInteger(AIsIn ? 1 : 0);
    const T006RunMemory& last = *RedPacketMemory;
    // An empty AReason takes the last saved reason, and no remembered date (0) gives the start of
    // today.
    FQuery->FieldByName(QStringLiteral("Reason"))->SetAsString(AReason.isEmpty() ? last.LastInOutReason : AReason);
    FQuery->FieldByName(QStringLiteral("BusinessDateTime"))
        ->SetAsDateTime(last.LastBusinessDate > 0 ? last.LastBusinessDate : TxDateTime::TruncAsDay(TxClock::Now()));
    // A new gift without a friend of its own is proposed for the list's first friend.
    if (cboFriendName->currentIndex() < 0 && cboFriendName->count() > 0)
        FQuery->FieldByName(QStringLiteral("FriendID"))->SetAsInteger(cboFriendName->ItemID(0));
    cboReason->setFocus();
    return true;
}

bool TDlgRedPacketInOut::Init_ForModify(int AInOutID)
{
    SetModifyingID(AInOutID);
    TDbError error;
    if (!T006RedPacketStore(AnyDB).Gift_OpenForModify(FQuery, AInOutID, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    // The direction comes from the stored IsIn. The title set there is then replaced by "修改", so
    // these two lines must stay in this order.
    SetDirection(FQuery->FieldByName(QStringLiteral("IsIn"))->AsBoolean());
    setWindowTitle(QStringLiteral("修改"));
    cboMoney->setFocus();
    return true;
}

void TDlgRedPacketInOut::btnDayClick(int ADaysBack)
{
    // Edit comes first so the date field can be written. The time of day is kept here and cut off
    // by Save: at 14:30, a 1 gives yesterday at 14:30, stored as the start of yesterday.
    FQuery->Edit();
    FQuery->FieldByName(QStringLiteral("BusinessDateTime"))->SetAsDateTime(TxClock::Now() - ADaysBack);
}

void TDlgRedPacketInOut::RefillFriends(int AFriendID)
{
    TRedPacketFriendComboBox::FillCbo(cboFriendName);
    // After the refill, the friend is chosen by writing its ID into FRIENDID, which the bound
    // combo reflects.
    FQuery->Edit();
    FQuery->FieldByName(QStringLiteral("FriendID"))->SetAsInteger(AFriendID);
}

void TDlgRedPacketInOut::btnNewFriendClick()
{
    const int id = TDlgRedPacketFriend_UI::Show_ForAdd(this, 0);
    // A 0 means the friend dialog was cancelled or could not open, so the list is left as it is.
    if (id >= 1)
        RefillFriends(id);
}

void TDlgRedPacketInOut::btnModifyFriendClick()
{
    // The friend the drop-down shows, which is the one the gift will be saved with.
    const int id = cboFriendName->currentIndex() >= 0 ? cboFriendName->SelectedID() : 0;
    if (id <= 0)
        return;
    // The list is refilled only after OK, and the same friend is then chosen again.
    if (TDlgRedPacketFriend_UI::Show_ForModify(this, id))
        RefillFriends(id);
}

bool TDlgRedPacketInOut::Save()
{
    // Remembered for the next gift even when this one cannot be saved.
    RedPacketMemory->LastInOutReason = cboReason->currentText();
    // The date is taken from the picker and cut to the day before it is remembered.
    RedPacketMemory->LastBusinessDate = TxDateTime::TruncAsDay(FDateTimePicker->Value());
    // Edit comes before UpdateData so the pending texts have a row in edit mode to go into.
    FQuery->Edit();
    // Reason and then amount are written. The first refusal shows the dataset's LastError, focuses
    // that control and keeps the dialog open. An amount of "abc" is refused by the whole-number
    // field and shown after its own prefix.
    if (!cboReason->UpdateData()) {
        TProcedure::ShowExceptionBox(FQuery->LastError(), this);
        cboReason->setFocus();
        return false;
    }
    if (!cboMoney->UpdateData()) {
        TProcedure::ShowExceptionBox(FQuery->LastError(), this, QStringLiteral("红包金额必须是整数："));
        cboMoney->setFocus();
        return false;
    }
    const QString tooLong = MemoTooLongText(MemoRemark, QStringLiteral("备注"), RemarkMaxLength);
    if (!tooLong.isEmpty()) {
        TProcedure::MsgBox(this, tooLong, MsgFlags::IconStop);
        MemoRemark->setFocus();
        return false;
    }
    // In modify mode the identifier already on the row is kept; only add mode takes a new one from
    // the store.
    int id = ModifyingID();
    if (IsAddMode()) {
        TDbError error;
        id = T006RedPacketStore(AnyDB).GetNextInOutID(&error);
        if (id <= 0) {
            TProcedure::ShowExceptionBox(error.Text, this);
            return false;
        }
        FQuery->FieldByName(QStringLiteral("InOutID"))->SetAsInteger(id);
    }
    TField* day = FQuery->FieldByName(QStringLiteral("BusinessDateTime"));
    // Whatever time the picker or a day button set, the stored value is the start of that day.
    day->SetAsDateTime(TxDateTime::TruncAsDay(day->AsDateTime()));
    // Only a friend picked in the drop-down changes the gift's friend: one the friend list does
    // not have (deleted, or none) is kept.
    if (cboFriendName->currentIndex() >= 0)
        FQuery->FieldByName(QStringLiteral("FriendID"))->SetAsInteger(cboFriendName->SelectedID());
    // A failed post leaves FResultInOutID at 0.
    if (!TProcedure::PostWithExceptionBox(FQuery, this))
        return false;
    if (IsAddMode())
        FResultInOutID = id;
    return true;
}

void TDlgRedPacketInOut::btnOKClick()
{
    TBaseDlgOKCancel_ForAddModify::btnOKClick();
    // A failed save sets the modal result back to mrNone so the dialog stays open for correction.
    if (!Save())
        SetModalResult(mrNone);
}

int TDlgRedPacketInOut_UI::Show_ForAdd(QWidget* AOwner, int AFriendID, bool AIsIn, const QString& AReason)
{
    TDlgRedPacketInOut dlg(AOwner);
    // A failed Init returns 0 without showing the dialog, and a cancel also gives 0.
    if (!dlg.Init_ForAdd(AFriendID, AReason, AIsIn) || dlg.exec() != QDialog::Accepted)
        return 0;
    return dlg.FResultInOutID;
}

bool TDlgRedPacketInOut_UI::Show_ForModify(QWidget* AOwner, int AInOutID)
{
    TDlgRedPacketInOut dlg(AOwner);
    if (!dlg.Init_ForModify(AInOutID))
        return false;
    // This is true only after OK; unlike the friend dialog, no cache is reread here.
    return dlg.exec() == QDialog::Accepted;
}
