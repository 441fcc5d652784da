/*
 * Frame listing the courier log. QueryTrack carries the table's data fields plus three text fields
 * that T005WxExpressTrackDataSet fills per row. Listings come from T005TrackStore and open through
 * OpenListing together with a TLastWhere describing the filter. Commands open the dialogs for the
 * current row and refresh the list only when a dialog reports a change. Add and Duplicate relocate
 * the grid onto the new row by the identifier the dialog returns. Every toolbar click runs inside
 * TProcedure::Guarded.
 */
#include "kiblets/005/frame_wx_express_track_grid.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/005/dlg_waiting_for_dup.h"
#include "kiblets/005/dlg_wx_express_track.h"
#include "kiblets/005/dlg_wx_express_track_modify.h"
#include "kiblets/005/dlg_wx_express_track_view.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/track_dataset.h"
#include "platform/user_prompt.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// The first line of the box a list that cannot be read shows.
QString ReadFailedText() { return QStringLiteral("读取微信填单记录失败："); }

} // namespace

TFrameWxExpressTrackGrid::TFrameWxExpressTrackGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmGrid"));
    // BuildParts must come first: F_DoubleClickButton needs btnView, and Setup needs QueryTrack
    // with its fields.
    BuildParts();
    F_TableName = T005TrackStore::TableName();
    F_KeyFieldName = T005TrackStore::KeyFieldName();
    F_DoubleClickButton = btnView;
    ExportModuleName = QStringLiteral("微信填单记录");
    Setup(QueryTrack);
}

TFrameWxExpressTrackGrid::~TFrameWxExpressTrackGrid()
{
    QueryTrack->OnCalcFields = nullptr;
}

void TFrameWxExpressTrackGrid::BuildParts()
{
    QueryTrack = new TDataSet(this);
    QueryTrack->setObjectName(QStringLiteral("QueryTrack"));
    for (const char* name : {"TRACKID", "COMPANYID", "WAYBILLNO", "RECEIVERADDRESS", "FREIGHT", "CREATIONDATETIME",
                             "REMARK"})
        QueryTrack->AddDataField(QLatin1String(name));
    // The calculated fields are strings of length 50, 200 and 50; the names must match what the
    // calc functions look up.
    QueryTrack->AddCalcField(QStringLiteral("Calc_CompanyName"), ftString, 50);
    QueryTrack->AddCalcField(QStringLiteral("Calc_ReceiverAddress"), ftString, 200);
    QueryTrack->AddCalcField(QStringLiteral("Calc_CreationDateTime"), ftString, 50);
    // Names the table and key that writes through QueryTrack, such as the Delete in
    // Sub_DeleteRecord, go to.
    QueryTrack->SetUpdateTable(T005TrackStore::TableName(), T005TrackStore::KeyFieldName());
    // Runs all three calculations per row; each does nothing when its source or target field is
    // missing.
    QueryTrack->OnCalcFields = [](TDataSet* ds) {
        T005WxExpressTrackDataSet::Calc_CompanyName(ds);
        T005WxExpressTrackDataSet::Calc_ReceiverAddress(ds);
        T005WxExpressTrackDataSet::Calc_CreationDateTime(ds);
    };

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    FTranslator->LangStrings1 = QStringLiteral("Calc_CreationDateTime,寄件时间,18,left\n"
                                                      "Calc_ReceiverAddress,收件人地址,80,left\n"
                                                      "Calc_CompanyName,快递公司,12,center\n"
                                                      "WayBillNo,快递单号,20,left\n"
                                                      "Remark,备注,80,left\n");

    btnAddSF = AddToolButton(QStringLiteral("btnAddSF"), QStringLiteral("顺丰微信填单"));
    btnAddDB = AddToolButton(QStringLiteral("btnAddDB"), QStringLiteral("德邦微信填单"));
    btnAddOther = AddToolButton(QStringLiteral("btnAddOther"), QStringLiteral("其它快递"));
    btnDuplicate = AddToolButton(QStringLiteral("btnDuplicate"), QStringLiteral("重复寄件"));
    btnView = AddToolButton(QStringLiteral("btnView"), QStringLiteral("查看"));
    btnModify = AddToolButton(QStringLiteral("btnModify"), QStringLiteral("修改"));
    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    TxToolGlyphs::Dress(btnAddSF, TxToolGlyphs::Parcel, QStringLiteral("记下一张顺丰微信填单的运单"));
    TxToolGlyphs::Dress(btnAddDB, TxToolGlyphs::Parcel, QStringLiteral("记下一张德邦微信填单的运单"));
    TxToolGlyphs::Dress(btnAddOther, TxToolGlyphs::More, QStringLiteral("其它快递公司的运单"));
    TxToolGlyphs::Dress(btnDuplicate, TxToolGlyphs::Duplicate, QStringLiteral("照当前运单再填一张新的"));
    TxToolGlyphs::Dress(btnView, TxToolGlyphs::View, QStringLiteral("查看当前运单"));
    TxToolGlyphs::Dress(btnModify, TxToolGlyphs::Edit, QStringLiteral("修改当前运单"));
    TxToolGlyphs::Dress(btnDelete, TxToolGlyphs::Delete, QStringLiteral("删除当前运单"));

    PopupMenuOther = new QMenu(this);
    PopupMenuOther->setObjectName(QStringLiteral("PopupMenuOther"));
    // This disabled notice is the only item added to the menu, so "Other" shows just that notice.
    popOther_None = PopupMenuOther->addAction(QStringLiteral("暂无其它快递，请联系Zanbu添加"));
    popOther_None->setObjectName(QStringLiteral("popOther_None"));
    popOther_None->setEnabled(false);

    // Wraps each command in TProcedure::Guarded. AHandler is captured by value and receives the
    // frame.
    auto on = [this](QToolButton* AButton, auto AHandler) {
        connect(AButton, &QToolButton::clicked, this,
                [this, AHandler] { TProcedure::Guarded(this, [this, AHandler] { AHandler(this); }); });
    };
    // Company identifiers 1 and 2 are fixed here and must match the section identifiers of the
    // courier resource.
    on(btnAddSF, [](TFrameWxExpressTrackGrid* f) { f->Sub_AddRecord(1); });
    on(btnAddDB, [](TFrameWxExpressTrackGrid* f) { f->Sub_AddRecord(2); });
    on(btnAddOther, [](TFrameWxExpressTrackGrid* f) { f->btnAddOtherClick(); });
    on(btnDuplicate, [](TFrameWxExpressTrackGrid* f) { f->Sub_DuplicateRecord(); });
    on(btnView, [](TFrameWxExpressTrackGrid* f) { f->Sub_ViewRecord(); });
    on(btnModify, [](TFrameWxExpressTrackGrid* f) { f->Sub_ModifyRecord(); });
    on(btnDelete, [](TFrameWxExpressTrackGrid* f) { f->Sub_DeleteRecord(); });
}

bool TFrameWxExpressTrackGrid::LoadRecords_All()
{
    // The filter is recorded in a TLastWhere and handed to OpenListing with the statement and the
    // failure caption. A failure is shown there, and the return value says whether the list
    // opened.
    TLastWhere where;
    where.SetAll();
    ClearLastWhereAndTextColor();
    return OpenListing(T005TrackStore(AnyDB).List_All(), where, ReadFailedText());
}

bool TFrameWxExpressTrackGrid::LoadRecords_ByDateRange(TDateTime SS, TDateTime EE)
{
    TLastWhere where;
    where.SetDateTimeRange(SS, EE);
    ClearLastWhereAndTextColor();
    return OpenListing(T005TrackStore(AnyDB).List_ByDateRange(SS, EE), where, ReadFailedText());
}

int TFrameWxExpressTrackGrid::Sub_AddRecord(int ACompanyID)
{
    const int id = TDlgWxExpressTrack_UI::Show_ForAdd(this, ACompanyID);
    // The row was already written, so its identifier is returned even when relocating fails. A box
    // appears only when the query holds an error text.
    if (id > 0 && !RefreshAllRecords_LocateNew(id) && !QueryTrack->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryTrack->LastError(), this);
    return id;
}

int TFrameWxExpressTrackGrid::Sub_DuplicateRecord()
{
    if (!HasRecords())
        return 0;
    const int old = GetCurrentTrackID();
    // The waiting box comes before the duplication dialog reads the old row, which is taken as the
    // current identifier before anything else opens.
    TDlgWaitingForDup_UI::Show(this, QStringLiteral("正在读取旧数据..."), 800);
    const int id = TDlgWxExpressTrack_UI::Show_ForDuplication(this, old);
    if (id > 0 && !RefreshAllRecords_LocateNew(id) && !QueryTrack->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryTrack->LastError(), this);
    return id;
}

bool TFrameWxExpressTrackGrid::Sub_ViewRecord()
{
    // Unlike Modify, View also requires a positive identifier for the current row.
    if (!HasRecords() || GetCurrentTrackID() <= 0)
        return false;
    if (!TDlgWxExpressTrackView_UI::Show(this, GetCurrentTrackID()))
        return false;
    // The list is reloaded only when a correction was saved from the view dialog.
    RefreshAllRecords_Default();
    return true;
}

bool TFrameWxExpressTrackGrid::Sub_ModifyRecord()
{
    if (!HasRecords())
        return false;
    if (!TDlgWxExpressTrackModify_UI::Show(this, GetCurrentTrackID()))
        return false;
    RefreshAllRecords_Default();
    return true;
}

bool TFrameWxExpressTrackGrid::Sub_DeleteRecord()
{
    bool deleted = false;
    if (HasRecords()) {
        // The question shows the calculated company name, the waybill and the raw receiver text,
        // not its one-line form.
        const QString company = GetCurrentString(QStringLiteral("Calc_CompanyName"));
        const QString question = QStringLiteral("真的要删除当前微信填单记录吗？\r\n\r\n%1：%2\r\n收件地址：%3")
                                     .arg(company, GetCurrentString(QStringLiteral("WayBillNo")),
                                          GetCurrentString(QStringLiteral("ReceiverAddress")));
        // Only the answer Yes deletes; any other answer leaves deleted false.
        if (TProcedure::MsgBox(this, question, MsgFlags::IconWarning | MsgFlags::YesNo, QStringLiteral("删除确认"))
            == MsgAnswer::Yes) {
            deleted = QueryTrack->Delete();
            if (!deleted && !QueryTrack->LastError().isEmpty())
                TProcedure::ShowExceptionBox(QueryTrack->LastError(), this, QStringLiteral("删除记录失败："));
        }
    }
    // Focus and sums are refreshed in every case, including when there are no rows or the deletion
    // failed.
    FGrid->setFocus();
    RecalculateSums();
    return deleted;
}

void TFrameWxExpressTrackGrid::btnAddOtherClick()
{
    TProcedure::PopupUnderControl(PopupMenuOther, btnAddOther);
}
