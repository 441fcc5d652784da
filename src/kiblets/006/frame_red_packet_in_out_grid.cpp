/*
 * Implements the gift list that both tabs use. A data set over the gift table has computed columns
 * for the friend name and for the received and given reason and amount, and a footer sums the two
 * amounts. Listings come from T006RedPacketStore queries: all, by date range, by friend, by
 * reason, or an empty listing. The date and empty listings go through CloseDataSetAndDelay100ms.
 * Tool buttons, actions and a right-click menu lead to the same commands. Adding opens
 * TDlgRedPacketInOut_UI for a received or given gift, and the view commands open
 * TDlgBusinessRecords_006_UI for the current row's friend or reason.
 */
#include "kiblets/006/frame_red_packet_in_out_grid.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/006/dlg_business_records_006.h"
#include "kiblets/006/dlg_red_packet_in_out.h"
#include "kiblets/006/red_packet_pickers.h"
#include "platform/user_prompt.h"
#include "util/tx_date_time.h"
#include "util/tx_shown_text.h"
#include "views/data_grid_footer.h"
#include "views/dataset_translator.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// The first line of the box a list that cannot be read shows.
QString ReadFailedText() { return QStringLiteral("读取红包记录失败："); }

} // namespace

TFrameRedPacketInOutGrid::TFrameRedPacketInOutGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmInOutGrid"));
    BuildParts();
    F_TableName = T006RedPacketStore::InOutTableName();
    F_KeyFieldName = T006RedPacketStore::InOutKeyFieldName();
    F_DoubleClickButton = btnModify;
    ExportModuleName = QStringLiteral("红包记录");
    Setup(QueryRedPacketIn);
    // The column's type is known only once the query opens, too late for the translator.
    QueryRedPacketIn->FieldByName(QStringLiteral("BusinessDateTime"))->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    // The footer totals the two computed amount columns, and SumIn and SumOut read those totals
    // back.
    SetFooterSumFields(QStringLiteral("Calc_InMoney,Calc_OutMoney"));
    FGridFooter->setAutoFillBackground(true);
    // The footer fills its background with the palette's tooltip-base colour.
    QPalette footer = FGridFooter->palette();
    footer.setColor(QPalette::Window, footer.color(QPalette::ToolTipBase));
    FGridFooter->setPalette(footer);
}

TFrameRedPacketInOutGrid::~TFrameRedPacketInOutGrid()
{
    // Clears the calc callback set in BuildParts before the child data set is destroyed along with
    // the frame.
    QueryRedPacketIn->OnCalcFields = nullptr;
}

void TFrameRedPacketInOutGrid::BuildParts()
{
    QueryRedPacketIn = new TDataSet(this);
    QueryRedPacketIn->setObjectName(QStringLiteral("QueryRedPacketIn"));
    // Stored columns; the five Calc_ fields are filled per row by
    // TRedPacketInOutDataSet::CalcFields.
    for (const char* name : {"INOUTID", "FRIENDID", "ISIN", "REASON", "MONEY", "BUSINESSDATETIME", "REMARK"})
        QueryRedPacketIn->AddDataField(QLatin1String(name));
    QueryRedPacketIn->AddCalcField(QStringLiteral("Calc_FriendName"), ftString, 100);
    QueryRedPacketIn->AddCalcField(QStringLiteral("Calc_InReason"), ftString, 50);
    QueryRedPacketIn->AddCalcField(QStringLiteral("Calc_OutReason"), ftString, 50);
    QueryRedPacketIn->AddCalcField(QStringLiteral("Calc_InMoney"), ftInteger);
    QueryRedPacketIn->AddCalcField(QStringLiteral("Calc_OutMoney"), ftInteger);
    QueryRedPacketIn->SetUpdateTable(T006RedPacketStore::InOutTableName(), T006RedPacketStore::InOutKeyFieldName());
    QueryRedPacketIn->OnCalcFields = [](TDataSet* ds) { TRedPacketInOutDataSet::CalcFields(ds); };

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    // The listed columns are the computed ones plus date and remark; the stored ISIN, REASON and
    // MONEY have no line here.
    FTranslator->LangStrings1 = QStringLiteral("Calc_FriendName,亲友姓名,20,left\n"
                                                      "Calc_InReason,收红包事项,20,center\n"
                                                      "Calc_InMoney,收红包金额,11,center\n"
                                                      "Calc_OutReason,发红包事项,20,center\n"
                                                      "Calc_OutMoney,发红包金额,11,center\n"
                                                      "BusinessDateTime,时间,11,center,yyyy-mm-dd\n"
                                                      "Remark,备注,30,left\n");

    btnAddIn = AddToolButton(QStringLiteral("btnAddIn"), QStringLiteral("收红包"));
    btnAddOut = AddToolButton(QStringLiteral("btnAddOut"), QStringLiteral("发红包"));
    btnModify = AddToolButton(QStringLiteral("btnModify"), QStringLiteral("修改"));
    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    TxToolGlyphs::Dress(btnAddIn, TxToolGlyphs::MoneyIn, QStringLiteral("记下收到的一个红包"));
    TxToolGlyphs::Dress(btnAddOut, TxToolGlyphs::MoneyOut, QStringLiteral("记下送出的一个红包"));
    TxToolGlyphs::Dress(btnModify, TxToolGlyphs::Edit, QStringLiteral("修改当前红包记录"));
    TxToolGlyphs::Dress(btnDelete, TxToolGlyphs::Delete, QStringLiteral("删除当前红包记录"));

    auto action = [this](const char* AName, const QString& ACaption, std::function<void()> AHandler) {
        auto* a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, this, [this, AHandler] { TProcedure::Guarded(this, AHandler); });
        return a;
    };
    // Both add actions share Sub_AddRecord and differ only in the direction they pass.
    ActionAddIn = action("ActionAddIn", QStringLiteral("收红包"), [this] { Sub_AddRecord(true); });
    ActionAddOut = action("ActionAddOut", QStringLiteral("发红包"), [this] { Sub_AddRecord(false); });
    ActionModify = action("ActionModify", QStringLiteral("修改"), [this] { Sub_ModifyRecord(); });
    ActionDelete = action("ActionDelete", QStringLiteral("删除"), [this] { Sub_DeleteRecord(); });
    // Both view actions start with the same caption; PopupMenuRightPopup rewrites their menu items
    // with the current friend or reason.
    ActionViewByFriend = action("ActionViewByFriend", QStringLiteral("查看红包记录"), [this] { Sub_ViewByFriend(); });
    ActionViewByReason = action("ActionViewByReason", QStringLiteral("查看红包记录"), [this] { Sub_ViewByReason(); });
    ActionRefresh = action("ActionRefresh", QStringLiteral("刷新"), [this] { btnBaseRefresh->click(); });
    connect(btnAddIn, &QToolButton::clicked, ActionAddIn, &QAction::trigger);
    connect(btnAddOut, &QToolButton::clicked, ActionAddOut, &QAction::trigger);
    connect(btnModify, &QToolButton::clicked, ActionModify, &QAction::trigger);
    connect(btnDelete, &QToolButton::clicked, ActionDelete, &QAction::trigger);

    PopupMenuRight = new QMenu(this);
    PopupMenuRight->setObjectName(QStringLiteral("PopupMenuRight"));
    // Each menu item copies its action's caption when built, so later caption changes are made on
    // the items, not the actions.
    auto item = [this](const char* AName, QAction* ATarget) {
        QAction* a = PopupMenuRight->addAction(ATarget->text());
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, ATarget, &QAction::trigger);
        return a;
    };
    popRight_AddIn = item("popRight_AddIn", ActionAddIn);
    popRight_AddOut = item("popRight_AddOut", ActionAddOut);
    popRight_Modify = item("popRight_Modify", ActionModify);
    popRight_Delete = item("popRight_Delete", ActionDelete);
    PopupMenuRight->addSeparator();
    popRight_ViewByFriend = item("popRight_ViewByFriend", ActionViewByFriend);
    popRight_ViewByReason = item("popRight_ViewByReason", ActionViewByReason);
    PopupMenuRight->addSeparator();
    popRight_Refresh = item("popRight_Refresh", ActionRefresh);
    // Enabling and captions are worked out again each time, just before the menu shows.
    connect(PopupMenuRight, &QMenu::aboutToShow, this,
            [this] { TProcedure::Guarded(this, [this] { PopupMenuRightPopup(); }); });
}

// ---------------------------------------------------------------------------------------------
// Listing

bool TFrameRedPacketInOutGrid::LoadRecords_All()
{
    // Passes FLastWhere as it stands, so a where kept by LoadRecords_ByFriendID goes with this
    // listing too.
    return OpenListing(T006RedPacketStore(AnyDB).Gifts_All(), FLastWhere, ReadFailedText());
}

bool TFrameRedPacketInOutGrid::LoadRecords_ByDateRange(TDateTime SS, TDateTime EE)
{
    return OpenListing(T006RedPacketStore(AnyDB).Gifts_ByDateRange(SS, EE), FLastWhere, ReadFailedText());
}

bool TFrameRedPacketInOutGrid::LoadRecords_ByDateRangeMenuItem(QObject* AMenuItemSender)
{
    // Zero until Get_SS_EE_ByMenuItem fills them; if it fails, nothing is cleared or reloaded.
    TDateTime SS = 0;
    TDateTime EE = 0;
    if (!TxDateTime::Get_SS_EE_ByMenuItem(AMenuItemSender, SS, EE))
        return false;
    ClearLastWhereAndTextColor();
    // The data set is closed first, and the date-range load runs from the callback.
    return CloseDataSetAndDelay100ms([this, SS, EE] { return LoadRecords_ByDateRange(SS, EE); });
}

bool TFrameRedPacketInOutGrid::LoadRecords_ByFriendID(int AFriendID)
{
    TLastWhere where;
    where.SetFriendID(AFriendID);
    // Kept in FLastWhere as well as passed; the other listings here do not store their where.
    FLastWhere = where;
    return OpenListing(T006RedPacketStore(AnyDB).Gifts_ByFriendID(AFriendID), where, ReadFailedText(), true);
}

bool TFrameRedPacketInOutGrid::LoadRecords_ByReason(const QString& AReason, bool AIsIn)
{
    ClearLastWhereAndTextColor();
    return OpenListing(T006RedPacketStore(AnyDB).Gifts_ByReason(AReason, AIsIn), TLastWhere(), ReadFailedText());
}

bool TFrameRedPacketInOutGrid::LoadRecords_NoRecord()
{
    ClearLastWhereAndTextColor();
    return CloseDataSetAndDelay100ms([this] {
        TDbError error;
        // If the empty open fails, the error text is shown under the read-failed heading and false
        // is returned.
        if (T006RedPacketStore(AnyDB).Gifts_OpenNoRecord(QueryRedPacketIn, &error))
            return true;
        TProcedure::ShowExceptionBox(error.Text, this, ReadFailedText());
        return false;
    });
}

double TFrameRedPacketInOutGrid::SumIn() const
{
    // Read from the footer's total of Calc_InMoney rather than summed again here.
    return FGridFooter->Sum(QStringLiteral("Calc_InMoney"));
}

double TFrameRedPacketInOutGrid::SumOut() const
{
    return FGridFooter->Sum(QStringLiteral("Calc_OutMoney"));
}

// ---------------------------------------------------------------------------------------------
// Commands

int TFrameRedPacketInOutGrid::Sub_AddRecord(bool AIsIn)
{
    // The dialog starts on the friend of the kept where or of the current row, with no reason
    // filled in.
    const int friendID = GetLastWhereFriendID_Or_CurrentFriendID();
    const int id = TDlgRedPacketInOut_UI::Show_ForAdd(this, friendID, AIsIn, QString());
    // A failed reload is shown only when the data set holds an error text.
    if (id > 0 && !RefreshAllRecords_LocateNew(id) && !QueryRedPacketIn->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryRedPacketIn->LastError(), this);
    return id;
}

bool TFrameRedPacketInOutGrid::Sub_ModifyRecord()
{
    if (!HasRecords())
        return false;
    if (!TDlgRedPacketInOut_UI::Show_ForModify(this, GetCurrentInOutID()))
        return false;
    // This reload is asked to keep the old position. A failed reload is shown only with an error
    // text, yet true is still returned because OK was pressed.
    if (!RefreshAllRecords_HoldOld() && !QueryRedPacketIn->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryRedPacketIn->LastError(), this);
    return true;
}

bool TFrameRedPacketInOutGrid::Sub_DeleteRecord()
{
    if (!HasRecords())
        return false;
    // The gift list asks without a name.
    return Sub_Base_DeleteCurrentRecord(QString());
}

void TFrameRedPacketInOutGrid::Sub_ViewByFriend()
{
    // With no rows there is no current friend, so nothing opens.
    if (HasRecords())
        TDlgBusinessRecords_006_UI::Show_ByFriendID(this, GetCurrentFriendID());
}

void TFrameRedPacketInOutGrid::Sub_ViewByReason()
{
    if (HasRecords())
        TDlgBusinessRecords_006_UI::Show_ByReason(this, GetCurrentReason(),
                                                  QueryRedPacketIn->FieldByName(QStringLiteral("IsIn"))->AsBoolean());
}

void TFrameRedPacketInOutGrid::PopupMenuRightPopup()
{
    const bool rows = HasRecords();
    // These four need a current row; the two add items and refresh are never disabled here.
    for (QAction* a : {popRight_Modify, popRight_Delete, popRight_ViewByFriend, popRight_ViewByReason})
        a->setEnabled(rows);
    if (rows) {
        // For a friend named A the caption becomes 查看红包记录 <亲友：A>, passed through
        // TxShownText::Menu.
        popRight_ViewByFriend->setText(TxShownText::Menu(
            QStringLiteral("查看红包记录 <亲友：%1>").arg(GetCurrentString(QStringLiteral("Calc_FriendName")))));
        popRight_ViewByReason->setText(
            TxShownText::Menu(QStringLiteral("查看红包记录 <事项：%1>").arg(GetCurrentReason())));
    } else {
        // With no rows the captions go back to the plain text, so no name stays from an earlier
        // row.
        popRight_ViewByFriend->setText(QStringLiteral("查看红包记录"));
        popRight_ViewByReason->setText(QStringLiteral("查看红包记录"));
    }
}
