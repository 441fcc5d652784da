#include "util/tx_money.h"

#include "util/number_text.h"
#include "util/tx_math.h"

#include <QList>
#include <QPair>

double TxMoney::ChineseMoneyToFloat(const QString& s)
{
    QString text = s;
    const int yuan = int(text.indexOf(QChar(0x5143)));  // 元
    if (yuan >= 0)
        text = text.left(yuan);
    int sign = int(text.indexOf(QChar(0xFFE5)));  // ￥ (full width)
    if (sign < 0)
        sign = int(text.indexOf(QChar(0x00A5)));  // ¥
    if (sign >= 0)
        text = text.mid(sign + 1);
    return xStrToFloatDef(text, 0);  // the parser allows blanks around the number
}

QString TxMoney::SimpleReplace_ToBigChs(double money)
{
    static const QString kNumerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    QString text = QString::number(TxMath::RoundBank(double(static_cast<long double>(money) * 100)));
    for (QChar& c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            c = kNumerals[c.unicode() - '0'];
    }
    return text;
}

QString TxMoney::MoneyToBigChs(double money)
{
    // Digits 0-9, then the place units read from the right: 分 is the last character.
    static const QString kTable = QStringLiteral("零壹贰叁肆伍陆柒捌玖-万仟佰拾亿仟佰拾万仟佰拾元角分");
    static const QList<QPair<QString, QString>> kTidy = {
        {QStringLiteral("零仟"), QStringLiteral("零")}, {QStringLiteral("零佰"), QStringLiteral("零")},
        {QStringLiteral("零拾"), QStringLiteral("零")}, {QStringLiteral("零零零"), QStringLiteral("零")},
        {QStringLiteral("零零"), QStringLiteral("零")}, {QStringLiteral("零亿"), QStringLiteral("亿")},
        {QStringLiteral("零万"), QStringLiteral("万")}, {QStringLiteral("零元"), QStringLiteral("元")},
        {QStringLiteral("亿万"), QStringLiteral("亿")}, {QStringLiteral("零角"), QStringLiteral("零")},
        {QStringLiteral("零分"), QStringLiteral("整")}, {QStringLiteral("零整"), QStringLiteral("整")},
    };
    const bool negative = money < 0;
    // FormatFixed rounds the exact binary value, ties away from zero: the fen are the digits
    // without the point.
    QString fen = FormatFixed(negative ? -money : money, 2);
    fen.remove(QLatin1Char('.'));
    while (fen.size() > 1 && fen.startsWith(QLatin1Char('0')))
        fen.remove(0, 1);
    const int units = 15;  // 万 at position 11 .. 分 at 25 (position 10 is the "-" guard)
    if (fen.size() > units || !xIsDigitsOnly(fen))
        return QString();
    const int len = int(fen.size());
    QString text;
    for (int p = 1; p <= len; ++p) {
        text += kTable[fen[p - 1].unicode() - '0'];
        text += kTable[25 - len + p];
    }
    for (const auto& rule : kTidy)
        text.replace(rule.first, rule.second);
    if (text == QStringLiteral("整"))
        text = QStringLiteral("零元整");
    return negative ? QStringLiteral("负") + text : text;
}
