#pragma once

#include <QString>

// Money texts.
class TxMoney {
public:
    // Round(money x 100) in decimal with every digit replaced by its capital numeral, no units:
    // 12.5 -> "壹贰伍零". A minus sign stays as it is.
    static QString SimpleReplace_ToBigChs(double money);
    // Trim; keep the text before the first "元", then the text after the first "￥" (or "¥")
    // when there is one; read it as a number (0 when it is not one).
    static double ChineseMoneyToFloat(const QString& s);
};
