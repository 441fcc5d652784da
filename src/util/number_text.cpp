/*
 * Converts between numbers and text with "." as the only separator, through std::to_chars and
 * std::from_chars rather than locale-aware routines. The writers (FloatToStrGeneral, FormatFixed)
 * take the digits from to_chars and lay them out by hand. TryStrToFloat checks the whole grammar
 * itself, hands from_chars an ASCII copy, and decides out-of-range results on its own. The x*
 * helpers build on these parsers and keep no state of their own.
 */
#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

bool IsBlank(QChar c) { return c.unicode() <= 32; }

bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Bounds of the text without blanks at either end.
void TrimBounds(const QString& text, int& begin, int& end)
{
    begin = 0;
    end = int(text.size());
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

// Only called once std::isfinite has failed, so any value that is not NaN is an infinity and only
// its sign matters.
QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Lengths must match exactly, and only A-Z is folded on both sides: "TRUE" matches "True", while a
// non-ASCII letter never matches.
bool SameAsciiWord(const QString& text, const char* word)
{
    const int n = int(std::char_traits<char>::length(word));
    if (text.size() != n)
        return false;
    for (int i = 0; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z')
            w = char(w - 'A' + 'a');
        if (c != char16_t(w))
            return false;
    }
    return true;
}

} // namespace

QString FloatToStrGeneral(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    // -0.0 compares equal to 0, so negative zero also comes out as "0" with no minus sign.
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded, as "d.dddddddddddddde[+-]x".
    char buf[64];
    // Precision 14 after the point gives 15 significant digits. The magnitude is formatted and the
    // sign is added later, so the digit string always starts at sci[0].
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const std::size_t ePos = sci.find('e');
    // Joins the first digit with the digits after the point, dropping the point itself:
    // "1.23450000000000e+03" gives "123450000000000".
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    int exponent = 0;
    // The exponent comes from to_chars after rounding, so 999999999999999.9 becomes
    // "1.00000000000000e+15" with exponent 15 and takes the E form. A "+" is skipped because
    // from_chars does not accept one.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (value < 0)
        out += '-';
    const int count = int(digits.size());
    // Fixed notation for exponents -5..14. For example, 1234.5 has digits "12345" and exponent 3,
    // so intLen is 4 and the result is "1234.5"; 1E15 has exponent 15 and goes to the E branch.
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
            const int intLen = exponent + 1;
            if (count <= intLen) {
                out += digits;
                out.append(std::size_t(intLen - count), '0');
            } else {
                out += digits.substr(0, std::size_t(intLen));
                out += '.';
                out += digits.substr(std::size_t(intLen));
            }
        } else {
            out += "0.";
            // Exponent -4 (0.00015) needs three zeros after "0." before the digits "15".
            out.append(std::size_t(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        if (exponent < 0)
            out += '-';
        out += std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

bool TryStrToFloat(const QString& text, double& value)
{
    int begin, end;
    TrimBounds(text, begin, end);
    if (begin == end)
        return false;

    // from_chars rejects a leading "+", so the copy keeps only a "-". Every other accepted
    // character is ASCII and is copied as typed.
    std::string ascii; // what from_chars gets: no "+", everything else as typed
    ascii.reserve(std::size_t(end - begin));
    int i = begin;
    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        if (negative)
            ascii += '-';
        ++i;
    }

    // Mantissa: digits, at most one ".", at least one digit. Keep what is needed to tell an
    // overflow from an underflow: the decimal position of the first non-zero digit.
    int digitCount = 0;
    bool seenPoint = false;
    int intSignificant = 0;    // integer digits from the first non-zero one on
    int fracLeadingZeros = 0;
    bool fracNonZero = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            ++digitCount;
            if (!seenPoint) {
                if (intSignificant > 0 || c != QLatin1Char('0'))
                    ++intSignificant;
            } else if (intSignificant == 0 && !fracNonZero) {
                if (c == QLatin1Char('0'))
                    ++fracLeadingZeros;
                else
                    fracNonZero = true;
            }
            ascii += char(c.unicode());
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            ascii += '.';
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return false;
    const bool seenNonZero = intSignificant > 0 || fracNonZero;
    // order is the decimal power of the first non-zero digit. "123.4" gives 2 (three significant
    // integer digits), and "0.00123" gives -3 (two leading fraction zeros).
    const long long order = intSignificant > 0 ? intSignificant - 1 : -(fracLeadingZeros + 1);

    long long exponent = 0;
    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            expNegative = text[i] == QLatin1Char('-');
            if (expNegative)
                ascii += '-';
            ++i;
        }
        int expDigits = 0;
        for (; i < end && IsAsciiDigit(text[i]); ++i) {
            ++expDigits;
            ascii += char(text[i].unicode());
            // The exponent stops growing at 100000000. That is far beyond any double, and it keeps
            // order + exponent from overflowing long long.
            if (exponent < 100000000LL)
                exponent = exponent * 10 + (text[i].unicode() - '0');
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    // Trailing characters that are neither blanks nor part of the grammar (a second ".", letters,
    // "e" with no digits) have already stopped the scan, and they end up here as a failure.
    if (i != end)
        return false;

    double parsed = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed, std::chars_format::general);
    if (res.ptr != ascii.data() + ascii.size())
        return false;
    // On result_out_of_range from_chars leaves parsed untouched, so the sign of the value's
    // decimal power settles it. "1e400" gives order 0 + 400 > 0 and fails, while "1e-400" gives
    // -400 and reads as 0 (or -0 with a minus).
    if (res.ec == std::errc::result_out_of_range) {
        if (!seenNonZero)
            parsed = 0;
        else if (order + exponent > 0)
            return false; // too large for a double
        else
            parsed = 0;   // too small: zero
        if (negative)
            parsed = -parsed;
    } else if (res.ec != std::errc()) {
        return false;
    }
    if (std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

// Any character after the optional sign that is not a digit fails, including blanks between the
// sign and the digits, "." and an exponent.
bool TryStrToInt64(const QString& text, qint64& value)
{
    int begin, end;
    TrimBounds(text, begin, end);
    int i = begin;
    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == end)
        return false;
    // Accumulate negatively so that the smallest value fits.
    qint64 acc = 0;
    for (; i < end; ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        const int d = text[i].unicode() - '0';
        // The check asks whether acc * 10 - d would fall below LLONG_MIN, tested before the
        // multiply so the multiply itself cannot overflow.
        if (acc < (LLONG_MIN + d) / 10)
            return false;
        acc = acc * 10 - d;
    }
    if (!negative) {
        // LLONG_MIN has no positive counterpart: "9223372036854775808" fails, while
        // "-9223372036854775808" succeeds.
        if (acc == LLONG_MIN)
            return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool TryStrToInt(const QString& text, int& value)
{
    qint64 v = 0;
    // Parses as 64-bit first, so a value out of int range fails instead of wrapping.
    if (!TryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    decimals = std::clamp(decimals, 0, 340);
    const double a = std::fabs(value);

    // Every double has a finite decimal expansion: a = M * 2^(e-53) has at most 53 - e
    // fractional digits (1074 at most). Writing that many digits is exact, so the digit after
    // the last kept one decides the tie on the true value.
    int exp2 = 0;
    std::frexp(a, &exp2);
    // frexp gives a = m * 2^exp2 with 53-bit m, so the exact expansion has at most 53 - exp2
    // fraction digits. 0.125 has exp2 -2 and needs 55 here, which is more than its 3 real digits
    // but still exact.
    const int exactDigits = a == 0 ? 0 : std::clamp(53 - exp2, 0, 1074);
    // At least decimals + 1 digits, so the first dropped digit always exists and text always holds
    // a ".".
    const int precision = std::max(exactDigits, decimals + 1);
    // The extra 330 characters cover the integer part of the largest double (309 digits) and the
    // point.
    std::vector<char> buf(std::size_t(precision) + 330);
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, precision);
    std::string text(buf.data(), res.ptr);

    const std::size_t point = text.find('.');
    const char firstDropped = text[point + 1 + std::size_t(decimals)];
    std::string kept = text.substr(0, point) + text.substr(point + 1, std::size_t(decimals));
    // A true tie is an exact 5 followed by zeros and is rounded up on the magnitude, so it is
    // broken away from zero. The carry turns trailing 9s into 0s: 9.996 with 2 decimals becomes
    // "999" and then "1000", and a leading "1" is added when every digit carried.
    if (firstDropped >= '5') {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept[std::size_t(k)] == '9') {
            kept[std::size_t(k)] = '0';
            --k;
        }
        if (k >= 0)
            ++kept[std::size_t(k)];
        else
            kept.insert(kept.begin(), '1');
    }
    const bool allZero = kept.find_first_not_of('0') == std::string::npos;
    // The integer part is whatever precedes the last decimals characters, so a carry that added a
    // digit ("1000" above) still splits as "10" and "00".
    const std::size_t intLen = kept.size() - std::size_t(decimals);

    std::string out;
    if (value < 0 && !allZero)
        out += '-';
    out += kept.substr(0, intLen);
    if (decimals > 0) {
        out += '.';
        out += kept.substr(intLen);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString FormatFloatSpec(const QString& spec, double value)
{
    int i = 0;
    const int n = int(spec.size());
    bool leftAlign = false;
    int width = 0;
    int decimals = 6;
    bool ok = n >= 2 && spec[0] == QLatin1Char('%') && spec[n - 1] == QLatin1Char('f');
    if (ok) {
        i = 1;
        if (spec[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        // Width and decimals stop growing at 1000. A digit left over then stops the scan before
        // the final "f", so "%12345f" fails the check and falls back to two decimals.
        while (i < n - 1 && IsAsciiDigit(spec[i]) && width < 1000)
            width = width * 10 + (spec[i++].unicode() - '0');
        if (i < n - 1 && spec[i] == QLatin1Char('.')) {
            ++i;
            decimals = 0;
            while (i < n - 1 && IsAsciiDigit(spec[i]) && decimals < 1000)
                decimals = decimals * 10 + (spec[i++].unicode() - '0');
        }
        ok = i == n - 1;
    }
    if (!ok)
        return FormatFixed(value, 2);
    QString text = FormatFixed(value, decimals);
    if (text.size() < width)
        text = leftAlign ? text.leftJustified(width, QLatin1Char(' ')) : text.rightJustified(width, QLatin1Char(' '));
    return text;
}

double xStrToFloatDef(const QString& text, double def)
{
    double value = def;
    if (text.isEmpty() || !TryStrToFloat(text, value))
        return def;
    return value;
}

bool xIsValidNumber(const QString& text)
{
    // A failed parse returns the default it was given, and the two defaults differ, so the values
    // agree only when the text parsed.
    return xStrToFloatDef(text, 1) == xStrToFloatDef(text, 2);
}

bool xIsFloatString(const QString& text)
{
    // The character check rules out blanks, "+" and exponents, which TryStrToFloat alone would
    // accept. "1e5" and " 1" are therefore false.
    return xIsNumberCharsOnly(text) && xIsValidNumber(text);
}

bool xStrToBoolDef(const QString& text, bool def)
{
    int begin, end;
    TrimBounds(text, begin, end);
    const QString word = text.mid(begin, end - begin);
    // Only the exact digit texts count, with no sign or leading zero: "00" and "+1" give def.
    if (word == QLatin1String("0") || SameAsciiWord(word, "F") || SameAsciiWord(word, "False"))
        return false;
    if (word == QLatin1String("-1") || word == QLatin1String("1") || SameAsciiWord(word, "T")
        || SameAsciiWord(word, "True"))
        return true;
    return def;
}

QString xBoolToStr(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString xIntToStrZeroPadded(qint64 n, int width)
{
    QString text = QString::number(n);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}

bool xIsDigitChar(QChar c)
{
    return IsAsciiDigit(c);
}

bool xIsNumberChar(QChar c)
{
    return IsAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool xIsDigitsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), xIsDigitChar);
}

bool xIsNumberCharsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), xIsNumberChar);
}
