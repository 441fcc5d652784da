/*
 * Groups the integer digits of number texts from the right. SeparateByLen_FromRight trims the
 * text, drops commas, sets the sign aside and splits off the decimals; the ToThousands wrappers
 * call it with fixed group widths unless the text holds an exponent letter.
 * ToThousandsString_Yi_Wan does the same preparation itself, but always groups by four and
 * attaches suffixes to the second and third groups.
 */
#include "util/tx_number_string.h"

#include <QStringList>

namespace {

QString TrimBlanks(const QString& s)
{
    int b = 0;
    int e = int(s.size());
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

} // namespace

bool TxNumberString::IsScientificNumber(const QString& s)
{
    return s.contains(QLatin1Char('E')) || s.contains(QLatin1Char('e'));
}

QString TxNumberString::SeparateByLen_FromRight(const QString& s, int n, const QString& separator)
{
    QString text = TrimBlanks(s);
    // Dropping existing commas first lets grouped text be regrouped: "1,234,5" becomes "12345" and
    // then "12,345" with n = 3.
    text.remove(QLatin1Char(','));
    QString sign;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        sign = text.left(1);
        text.remove(0, 1);
    }
    const int point = int(text.indexOf(QLatin1Char('.')));
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point);  // with its "."

    QString grouped;
    if (n < 1) {
        grouped = whole;
    } else {
        QStringList groups;
        int end = int(whole.size());
        // Each pass takes up to n digits ending at end, so only the leftmost group can be shorter:
        // "1234567" with n = 3 gives "1", "234", "567".
        while (end > 0) {
            const int start = qMax(0, end - n);
            groups.prepend(whole.mid(start, end - start));
            end = start;
        }
        grouped = groups.join(separator);
    }
    return sign + grouped + decimals;
}

QString TxNumberString::ToThousandsString3_2(const QString& s)
{
    // A text holding E or e is returned exactly as given, not even trimmed.
    if (IsScientificNumber(s))
        return s;
    return SeparateByLen_FromRight(s, 3, QStringLiteral(","));
}

QString TxNumberString::ToThousandsString4_2(const QString& s)
{
    if (IsScientificNumber(s))
        return s;
    return SeparateByLen_FromRight(s, 4, QStringLiteral(","));
}

QString TxNumberString::ToThousandsString_Yi_Wan(const QString& s, const QString& yiSuffix, const QString& wanSuffix)
{
    QString text = TrimBlanks(s);
    text.remove(QLatin1Char(','));
    // Only "-" is set aside here; a leading "+" stays with the digits and is grouped along with
    // them.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int point = int(text.indexOf(QLatin1Char('.')));
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);

    QStringList groups;  // from the right
    // groups[0] holds the last four digits; groups past the third get no suffix, so 13 digits come
    // out as "1" + "2345" + yiSuffix + ...
    for (int end = int(whole.size()); end > 0; end -= 4)
        groups.append(whole.mid(qMax(0, end - 4), end - qMax(0, end - 4)));
    if (groups.size() >= 3)
        groups[2] += yiSuffix;
    if (groups.size() >= 2)
        groups[1] += wanSuffix;
    QString result;
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        result += *it;
    // A text ending in "." loses its point here, because only non-empty decimals are added back;
    // SeparateByLen_FromRight keeps the point.
    if (!decimals.isEmpty())
        result += QLatin1Char('.') + decimals;
    return negative ? QLatin1Char('-') + result : result;
}
