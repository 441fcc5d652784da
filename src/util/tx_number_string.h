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
};
