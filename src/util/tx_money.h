#pragma once

#include <QString>

// Money texts.
class TxMoney {
public:
    // The amount in Chinese capital numerals as cheques write it: 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分",
    // 10 -> "壹拾元整", 0 -> "零元整", a negative amount with "负" in front. The amount is rounded to
    // whole fen on its exact binary value, halves away from zero (1.005, stored just below, gives
    // 100 fen). At most 15 digits of fen; a larger amount gives an empty text.
    static QString MoneyToBigChs(double money);
    // Round(money x 100) in decimal with every digit replaced by its capital numeral, no units:
    // 12.5 -> "壹贰伍零". A minus sign stays as it is.
    static QString SimpleReplace_ToBigChs(double money);
    // Trim; keep the text before the first "元", then the text after the first "￥" (or "¥")
    // when there is one; read it as a number (0 when it is not one).
    static double ChineseMoneyToFloat(const QString& s);
};
