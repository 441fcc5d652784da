#include "util/tx_money.h"

#include "util/number_text.h"
#include "util/tx_math.h"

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
