/*
 * Splits a size text such as "600x500" into width and height, using this file's own blank trimming
 * and an integer reading that falls back to 0.
 */
#include "util/tx_math_string.h"

#include "util/number_text.h"

namespace {

QString TrimBlanks(const QString& s)
{
    int b = 0;
    int e = int(s.size());
    // Any character with code 32 or below counts as blank, so tabs and line breaks are trimmed as
    // well as spaces.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

int IntOrZero(const QString& s)
{
    int value = 0;
    return TryStrToInt(s, value) ? value : 0;
}

} // namespace

bool TxMathString::GetWidthHeight(const QString& s, int& width, int& height)
{
    width = 0;
    height = 0;
    const QString text = TrimBlanks(s);
    int at = -1;
    // "x" ignoring case already finds "X", so the order only matters between the symbols.
    for (const QChar sep : {QLatin1Char('x'), QLatin1Char('X'), QLatin1Char('*'), QLatin1Char(',')}) {
        at = int(text.indexOf(sep, 0, Qt::CaseInsensitive));
        if (at >= 0)
            break;
    }
    if (at < 0)
        return false;
    width = IntOrZero(text.left(at));
    // Only the first occurrence of the separator splits the text; everything after it goes to the
    // height.
    height = IntOrZero(text.mid(at + 1));
    return true;
}
