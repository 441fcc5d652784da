/*
 * String helpers for courier names, waybill numbers and the receiver line; each one works on a
 * copy of its argument.
 */
#include "kiblets/005/wx_express_utils.h"

#include "util/tx_str.h"

QString T005WxExpressUtils::RemoveRightChars_ForCompanyName(const QString& AName)
{
    QString name = AName;
    name.remove(QStringLiteral("快递"));
    name.remove(QStringLiteral("速运"));
    return name;
}

QString T005WxExpressUtils::WaybillNoToxxx(const QString& AWaybillNo)
{
    if (AWaybillNo.size() <= 6)
        return QString();
    // A 7-character "1234567" becomes "1234***"; at 6 characters or fewer the result is empty.
    return AWaybillNo.left(AWaybillNo.size() - 3) + QStringLiteral("***");
}

QString T005WxExpressUtils::WaybillNoToxxxx(const QString& AWaybillNo)
{
    if (AWaybillNo.size() <= 6)
        return QString();
    return AWaybillNo.left(AWaybillNo.size() - 4) + QStringLiteral("****");
}

QString T005WxExpressUtils::CleanWaybillNo(const QString& AText)
{
    QString s = xTrim(AText);
    s.remove(u' ');
    s.remove(QChar(0x3000));
    for (QChar& c : s) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    }
    return s;
}

bool T005WxExpressUtils::IsShortSfWaybillNo(int ACompanyID, const QString& AWaybillNo)
{
    return ACompanyID == 1 && AWaybillNo.size() == 14
        && AWaybillNo.startsWith(QStringLiteral("SF"), Qt::CaseInsensitive);
}

QString T005WxExpressUtils::FixShortSfWaybillNo(const QString& AWaybillNo)
{
    // A 14-character waybill comes back with 15 characters.
    return QStringLiteral("SF1") + AWaybillNo.mid(2);
}

QString TMyUtil::GetLine_ReceiverAddress(const QString& AText)
{
    QString s = xTrim(AText);
    s.replace(u'\r', u'\n');
    s.replace(u'\n', QChar(0xFF0C));
    // A CR LF has become two LFs and then "，，", which this step makes one, so "A\r\nB" gives
    // "A，B".
    s.replace(QStringLiteral("，，"), QStringLiteral("，"));
    return s;
}
