/*
 * Holds a courier log row and the text built from it for WeChat. EntityClass maps each column name
 * to its member and type. T005WxExpressTrack reaches the store through T005TrackStore, and
 * DB_Insert checks lengths with TooLongText before any store call. MakeText_WxCodeWithRemark wraps
 * MakeText_WxCode, which looks the courier up in ExpressCompanies for its header, waybill and link
 * lines.
 */
#include "kiblets/005/wx_express_track.h"

#include "data/db_error.h"
#include "data/fb_text.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/track_store.h"
#include "kiblets/005/wx_express_utils.h"
#include "util/tx_date_time.h"
#include "util/tx_str.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

const TEntityClass& TEntity_005_WxExpressTrack::EntityClass()
{
    // The table is built once, on the first call, and shared by every instance through ClassTable.
    static const TEntityClass table{
        QStringLiteral("TEntity_005_WxExpressTrack"),
        nullptr,
        {EntityField("TrackID", emtInteger, &TEntity_005_WxExpressTrack::TrackID),
         EntityField("CompanyID", emtInteger, &TEntity_005_WxExpressTrack::CompanyID),
         EntityField("WayBillNo", emtText, &TEntity_005_WxExpressTrack::WayBillNo),
         EntityField("ReceiverAddress", emtText, &TEntity_005_WxExpressTrack::ReceiverAddress),
         EntityField("Freight", emtDouble, &TEntity_005_WxExpressTrack::Freight),
         EntityField("CreationDateTime", emtDateTime, &TEntity_005_WxExpressTrack::CreationDateTime),
         EntityField("Remark", emtText, &TEntity_005_WxExpressTrack::Remark)}};
    return table;
}

QString T005WxExpressTrack::SfWarningLine()
{
    return QStringLiteral("***** 您填写的顺丰快递单号为14位，正确的快递单号为15位，请检查修正 *****");
}

QString T005WxExpressTrack::TooLongText() const
{
    // Fields are checked in the order waybill, receiver, remark, and only the first one over its
    // limit is reported. A 40-character waybill together with a 600-character remark gives the
    // waybill message.
    const int waybill = CodePointCount(WayBillNo);
    if (waybill > WayBillNoMaxLength)
        return QStringLiteral("快递单号太长（%1个字符），最多只能有%2个字符，请检查快递单号！")
            .arg(waybill)
            .arg(WayBillNoMaxLength);
    const int receiver = CodePointCount(ReceiverAddress);
    if (receiver > ReceiverAddressMaxLength)
        return QStringLiteral("收件人姓名地址电话太长（%1个字，换行算2个字），最多只能有%2个字，请删减后再确定！")
            .arg(receiver)
            .arg(ReceiverAddressMaxLength);
    const int remark = CodePointCount(Remark);
    if (remark > RemarkMaxLength)
        return QStringLiteral("备注太长（%1个字），最多只能有%2个字，请删减后再确定！").arg(remark).arg(RemarkMaxLength);
    return QString();
}

bool T005WxExpressTrack::DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    const QString tooLong = TooLongText();
    if (!tooLong.isEmpty()) {
        if (AError)
            *AError = TDbError(TDbErrorKind::Statement, tooLong);
        return false;
    }
    const int id = T005TrackStore(ADatabase).Insert(*this, AError);
    // A non-positive identifier means failure, and TrackID keeps its old value.
    if (id <= 0)
        return false;
    TrackID = id;
    return true;
}

bool T005WxExpressTrack::Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int ATrackID, TDbError* AError)
{
    return T005TrackStore(ADatabase).Load_ByID(ATrackID, *this, AError);
}

bool T005WxExpressTrack::Load_Last_ByCompanyID(const TAnyDB_Firedac_Firebird* ADatabase, int ACompanyID,
                                               TDbError* AError)
{
    return T005TrackStore(ADatabase).Load_Last_ByCompanyID(ACompanyID, *this, AError);
}

QString T005WxExpressTrack::MakeText_WxCode() const
{
    // A missing courier cache and an unknown CompanyID both give an empty text.
    const T005ExpressCompany* company = ExpressCompanies ? ExpressCompanies->Find_ByCompanyID(CompanyID) : nullptr;
    if (!company)
        return QString();
    QStringList lines;
    lines << company->GetLine_Header();
    // The receiver line and its blank separator appear only when the receiver text is not blank
    // after trimming.
    if (!xTrim(ReceiverAddress).isEmpty())
        lines << QString() << TMyUtil::GetLine_ReceiverAddress(ReceiverAddress);
    lines << QString() << company->GetLine_WaybillNo(WayBillNo);
    lines << QString() << company->GetLine_LinkUrl(WayBillNo);
    lines << QString();
    // For a short SF waybill, a warning framed by two 72-star lines and followed by a blank line
    // goes in before the date.
    if (T005WxExpressUtils::IsShortSfWaybillNo(CompanyID, WayBillNo)) {
        const QString stars(72, u'*');
        lines << stars << SfWarningLine() << stars << QString();
    }
    lines << QStringLiteral("寄件日期：") + TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd"), CreationDateTime);
    // The join puts CR LF between lines, and the added kCrLf ends the date line too.
    return lines.join(kCrLf) + kCrLf;
}

QString T005WxExpressTrack::MakeText_WxCodeWithRemark() const
{
    QString text = kCrLf + MakeText_WxCode();
    if (Remark.isEmpty())
        return text;
    text += kCrLf + QStringLiteral("备注：");
    // A remark containing a CR starts on a new line after the label; a one-line remark follows the
    // label directly.
    text += Remark.contains(u'\r') ? kCrLf + Remark : Remark;
    return text + kCrLf;
}
