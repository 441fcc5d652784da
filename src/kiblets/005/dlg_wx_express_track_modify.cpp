/*
 * A dialog that edits a logged parcel's waybill, receiver and remark in place. Prepare opens the
 * row into FQuery through T005TrackStore; the constructor sets FQuery's update table and key.
 * Prepare also fills the read-only company and time fields from the row. The data-aware edits
 * write into FQuery, and OK checks the two memos against their column lengths before posting
 * FQuery. The destructor cancels any edit left open when the dialog goes away unsaved.
 */
#include "kiblets/005/dlg_wx_express_track_modify.h"

#include "data/dataset.h"
#include "data/fb_text.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/track_store.h"
#include "kiblets/005/wx_express_track.h"
#include "platform/user_prompt.h"
#include "util/tx_date_time.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// The memo's text as it would be stored, or empty when it fits its column.
QString TooLong(const TDBMemo* AMemo, const QString& ALabel, int AMaxChars)
{
    // The count is taken on the stored form, where a line break is two characters, CR and LF.
    // Example: two lines of 3 characters each count 3 + 2 + 3 = 8.
    const int chars = CodePointCount(TxNoteText::ToStoredText(TxNoteText::EditorText(AMemo)));
    // A text of exactly AMaxChars still fits.
    if (chars <= AMaxChars)
        return QString();
    return QStringLiteral("%1太长（%2个字，换行算2个字），最多只能有%3个字，请删减后再确定！")
        .arg(ALabel)
        .arg(chars)
        .arg(AMaxChars);
}

} // namespace

TDlgWxExpressTrackModify::TDlgWxExpressTrackModify(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgWxExpressTrackModify"));
    setWindowTitle(QStringLiteral("修改"));

    FQuery = new TDataSet(this);
    FQuery->setObjectName(QStringLiteral("FDQuery1"));
    // Posts from FQuery go to the track table and find the row by its key field.
    FQuery->SetUpdateTable(T005TrackStore::TableName(), T005TrackStore::KeyFieldName());

    EditCompanyName = new QLineEdit(pnlClient);
    EditCompanyName->setObjectName(QStringLiteral("EditCompanyName"));
    EditCompanyName->setReadOnly(true);
    EditWaybillNo = new TDBEdit(pnlClient);
    EditWaybillNo->setObjectName(QStringLiteral("EditWaybillNo"));
    EditWaybillNo->SetDataSource(FQuery);
    EditWaybillNo->SetDataField(QStringLiteral("WAYBILLNO"));
    MemoReceiverAddress = new TDBMemo(pnlClient);
    MemoReceiverAddress->setObjectName(QStringLiteral("MemoReceiverAddress"));
    MemoReceiverAddress->SetDataSource(FQuery);
    MemoReceiverAddress->SetDataField(QStringLiteral("RECEIVERADDRESS"));
    MemoRemark = new TDBMemo(pnlClient);
    MemoRemark->setObjectName(QStringLiteral("MemoRemark"));
    MemoRemark->SetDataSource(FQuery);
    MemoRemark->SetDataField(QStringLiteral("REMARK"));
    EditCreationDateTime = new QLineEdit(pnlClient);
    EditCreationDateTime->setObjectName(QStringLiteral("EditCreationDateTime"));
    EditCreationDateTime->setReadOnly(true);

    auto* form = new QFormLayout(pnlClient);
    form->setContentsMargins(12, 12, 12, 6);
    form->addRow(QStringLiteral("快递公司"), EditCompanyName);
    form->addRow(QStringLiteral("快递单号"), EditWaybillNo);
    form->addRow(QStringLiteral("收件信息"), MemoReceiverAddress);
    form->addRow(QStringLiteral("备  注"), MemoRemark);
    form->addRow(QStringLiteral("寄件时间"), EditCreationDateTime);
    resize(520, 420);
}

TDlgWxExpressTrackModify::~TDlgWxExpressTrackModify()
{
    // An edit still open when the dialog goes away is cancelled, so leaving without a successful
    // post keeps nothing typed.
    if (FQuery->State() == dsEdit || FQuery->State() == dsInsert)
        FQuery->Cancel();
}

bool TDlgWxExpressTrackModify::Prepare(int ATrackID)
{
    // A row that cannot be opened gives false, and Show then returns false without showing the
    // dialog.
    if (!T005TrackStore(AnyDB).OpenForModify(FQuery, ATrackID))
        return false;
    // Company and creation time are only displayed. They are not bound to FQuery, so they are
    // never posted back.
    const int company = FQuery->FieldByName(QStringLiteral("CompanyID"))->AsInteger();
    EditCompanyName->setText(ExpressCompanies ? ExpressCompanies->GetCompanyName_ByCompanyID(company) : QString());
    const TField* creation = FQuery->FieldByName(QStringLiteral("CreationDateTime"));
    // A null creation time shows as an empty box.
    EditCreationDateTime->setText(
        creation->IsNull() ? QString()
                           : TxDateTime::FormatDateTime(QStringLiteral("YYYY-MM-DD hh:nn"), creation->AsDateTime()));
    EditWaybillNo->setFocus();
    return true;
}

void TDlgWxExpressTrackModify::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    // The columns would cut a longer text short without a word: say so instead.
    QString tooLong = TooLong(MemoReceiverAddress, QStringLiteral("收件信息"),
                              T005WxExpressTrack::ReceiverAddressMaxLength);
    if (tooLong.isEmpty())
        tooLong = TooLong(MemoRemark, QStringLiteral("备注"), T005WxExpressTrack::RemarkMaxLength);
    if (!tooLong.isEmpty()) {
        TProcedure::MsgBox(this, tooLong, MsgFlags::IconStop);
        // mrNone keeps the dialog open with everything typed.
        SetModalResult(mrNone);
        return;
    }
    // Edit puts FQuery in a postable state even when no bound control has started an edit.
    FQuery->Edit();
    // A failed save keeps the dialog open with everything typed.
    if (!TProcedure::PostWithExceptionBox(FQuery, this))
        SetModalResult(mrNone);
}

bool TDlgWxExpressTrackModify_UI::Show(QWidget* AOwner, int ATrackID)
{
    TDlgWxExpressTrackModify dlg(AOwner);
    if (!dlg.Prepare(ATrackID))
        return false;
    // True only when the dialog closed as accepted.
    return dlg.exec() == QDialog::Accepted;
}
