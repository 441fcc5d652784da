/*
 * Pads text to a column width measured with xAnsiLength, and formats printf-style specifications
 * whose widths use the same measure. The Align functions measure s, then add xSpaces for the
 * missing width on one or both sides. Format scans the format once from left to right. It copies
 * plain characters and turns each specification into text through the helpers below. Arguments are
 * taken in order from a shared index, which an "index:" prefix can reset.
 */
#include "util/tx_align_string.h"

#include "util/number_text.h"
#include "util/tx_str.h"

int TxAlignString::GetAnsiLength(const QString& s) { return xAnsiLength(s); }

int TxAlignString::GetMaxLength(const QStringList& strings)
{
    int m = 0;
    for (const QString& s : strings)
        m = qMax(m, xAnsiLength(s));
    return m;
}

QString TxAlignString::AlignLeft(const QString& s, int width)
{
    return s + xSpaces(width - xAnsiLength(s));
}

QString TxAlignString::AlignRight(const QString& s, int width)
{
    return xSpaces(width - xAnsiLength(s)) + s;
}

QString TxAlignString::AlignCenter(const QString& s, int width)
{
    const int d = width - xAnsiLength(s);
    // There is no padding when s already fills or overflows the width, and s is never cut.
    if (d <= 0)
        return s;
    // Example: s of length 2 and width 7 give d = 5, so 2 blanks go before and 3 after.
    return xSpaces(d / 2) + s + xSpaces(d - d / 2);
}

QString TxAlignString::AlignString(const QString& s, int width, int alignment)
{
    switch (alignment) {
    case 0: return AlignLeft(s, width);
    case 1: return AlignRight(s, width);
    case 2: return AlignCenter(s, width);
    default: return s;
    }
}

namespace {

// Keeps whole characters while their ANSI length fits in maxLen.
QString TruncateAnsi(const QString& s, int maxLen)
{
    int len = 0;
    int i = 0;
    for (; i < s.size(); ++i) {
        // Each UTF-16 unit above 0x7F counts as two columns. The loop stops at the first unit that
        // would overflow, so "中a" with maxLen 2 keeps only "中".
        const int w = s.at(i).unicode() > 0x7F ? 2 : 1;
        if (len + w > maxLen)
            break;
        len += w;
    }
    return s.left(i);
}

QString GroupThousands(const QString& fixed)
{
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString body = negative ? fixed.mid(1) : fixed;
    const int point = body.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? body : body.left(point);
    const QString rest = point < 0 ? QString() : body.mid(point);
    // Commas go in every three digits from the right of the integer part, after the sign has been
    // taken off: "-1234567.50" becomes "-1,234,567.50".
    for (int i = intPart.size() - 3; i > 0; i -= 3)
        intPart.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + intPart + rest;
}

QString ZeroPadDigits(qint64 n, int minDigits)
{
    // The magnitude is taken as unsigned, so the most negative qint64 still has digits. Zeros go
    // between the sign and the digits, so -5 with minDigits 3 gives "-005".
    QString digits = QString::number(n < 0 ? -static_cast<quint64>(n) : static_cast<quint64>(n));
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString TxAlignString::Format(const QString& format, const QVariantList& args)
{
    QString out;
    int argIndex = 0;
    auto nextArg = [&]() -> QVariant {
        // A missing argument is an invalid QVariant, which converts to empty text or 0.
        return argIndex < args.size() ? args.at(argIndex++) : QVariant();
    };
    const int n = format.size();
    int i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const int specStart = i++;
        if (i < n && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        auto readNumber = [&](int& value) -> bool {
            // A '*' takes the next argument as the number and counts as given.
            if (i < n && format.at(i) == QLatin1Char('*')) {
                value = nextArg().toInt();
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && format.at(i).unicode() >= '0' && format.at(i).unicode() <= '9') {
                value = value * 10 + (format.at(i).unicode() - '0');
                any = true;
                ++i;
            }
            return any;
        };
        // Optional "index:" picks the argument and continues from there.
        {
            int j = i;
            int number = 0;
            while (j < n && format.at(j).unicode() >= '0' && format.at(j).unicode() <= '9')
                number = number * 10 + (format.at(j++).unicode() - '0');
            // Digits count as an index only when a colon follows; otherwise i stays put and they
            // are read again as the width. With args a, b, c, "%1:s %s" gives "b c".
            if (j > i && j < n && format.at(j) == QLatin1Char(':')) {
                argIndex = number;
                i = j + 1;
            }
        }
        bool leftAlign = false;
        if (i < n && format.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            // A bare "." means precision 0.
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n) {
            // An unfinished specification at the end is copied as written.
            out += format.mid(specStart);
            break;
        }
        const QChar type = format.at(i++);
        QString text;
        // Lower-casing the type makes 'X' and 'x' the same, and both print upper-case hex.
        switch (type.toLower().unicode()) {
        case 's':
            text = nextArg().toString();
            if (precision >= 0)
                text = TruncateAnsi(text, precision);
            break;
        case 'd':
            text = ZeroPadDigits(nextArg().toLongLong(), precision);
            break;
        case 'u':
            text = ZeroPadDigits(static_cast<qint64>(nextArg().toULongLong()), precision);
            break;
        case 'x': {
            text = QString::number(nextArg().toULongLong(), 16).toUpper();
            if (precision > text.size())
                text.prepend(QString(precision - text.size(), QLatin1Char('0')));
            break;
        }
        case 'f':
            // Both f and n default to two decimals.
            text = FormatFixed(nextArg().toDouble(), precision < 0 ? 2 : precision);
            break;
        case 'n':
            text = GroupThousands(FormatFixed(nextArg().toDouble(), precision < 0 ? 2 : precision));
            break;
        case 'g':
            text = FloatToStrGeneral(nextArg().toDouble());
            break;
        default:
            // Arguments already taken by '*', or skipped by an index, stay consumed.
            out += format.mid(specStart, i - specStart);
            continue;
        }
        // A negative width from '*' gives a negative pad and so no padding.
        const int pad = width - xAnsiLength(text);
        if (pad > 0)
            text = leftAlign ? text + xSpaces(pad) : xSpaces(pad) + text;
        out += text;
    }
    return out;
}
