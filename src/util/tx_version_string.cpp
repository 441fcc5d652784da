/*
 * Turns version text into a number. Digits before the first "." form the whole part and all later
 * digits form the fraction; then "whole.fraction" is read as a float.
 */
#include "util/tx_version_string.h"

#include "util/number_text.h"

double TxVersionString::VersionStrToFloat(const QString& s)
{
    QString whole;
    QString fraction;
    bool inFraction = false;
    for (QChar c : s) {
        // A second or later "." only keeps inFraction set, so "1.0.12" collects whole "1" and
        // fraction "012", which is read as 1.012.
        if (c == QLatin1Char('.'))
            inFraction = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (inFraction ? fraction : whole) += c;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    // "12." and ".5" mean 12 and 0.5; spell them out so the number reader sees plain digits.
    const QString text = (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.')
                         + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    double value = 0;
    // Text the number reader rejects gives 0.
    return TryStrToFloat(text, value) ? value : 0.0;
}
