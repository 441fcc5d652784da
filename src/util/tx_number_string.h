#pragma once

#include <QString>

// Grouping the digits of number texts.
class TxNumberString {
public:
    static bool IsScientificNumber(const QString& s);   // holds "E" or "e"
    // Trim; drop ","; keep a leading sign aside; split at the first "."; cut the integer
    // digits into groups of n from the right joined by separator; then "." and the decimals
    // (when the text had a "."); the sign goes back in front. n < 1 leaves the digits whole.
    static QString SeparateByLen_FromRight(const QString& s, int n, const QString& separator);
    // A scientific text unchanged, else groups of 3 (or 4) joined with ",".
    static QString ToThousandsString3_2(const QString& s);
    static QString ToThousandsString4_2(const QString& s);
    // Trim; drop ","; keep a leading "-" aside; split at the first "."; cut the integer digits
    // into groups of four from the right; the third group from the right gets yiSuffix, the
    // second wanSuffix; then "." and the decimals when there are any; the "-" back in front.
    // "123456789.5" with "亿 " and "万 " gives "1亿 2345万 6789.5".
    static QString ToThousandsString_Yi_Wan(const QString& s, const QString& yiSuffix, const QString& wanSuffix);
};
