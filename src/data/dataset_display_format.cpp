/*
 * Turns a number into text through a display format string. The format is split at ";" and the
 * chosen section is parsed into a TNumberPattern: literal prefix and suffix, required and allowed
 * digit counts, and a thousands flag. Apply uses that pattern to shape the fixed-point text of the
 * value's magnitude. A section with no "0" or "#" gives an invalid pattern, and the general number
 * text is used instead.
 */
#include "data/dataset_display_format.h"

#include "util/number_text.h"

#include <QStringList>

#include <cmath>

namespace {

struct TNumberPattern {
    QString Prefix;
    QString Suffix;
    int MinInteger = 0;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Thousands = false;
    bool Valid = false;
};

bool IsPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Literal text of a format part: quotes removed, their content kept.
QString Literal(const QString& text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// For "#,##0.00 kg" the digit run is "#,##0.00" and the suffix is " kg", with thousands on, one
// required integer digit and exactly two decimals. "0.##" gives one integer digit and zero to two
// decimals.
TNumberPattern Parse(const QString& section)
{
    TNumberPattern p;
    // The digit part is the first run of 0 # . , outside quotes.
    qsizetype start = -1;
    qsizetype end = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote after the digit run has started ends the run, so quoted text never joins the
            // digits.
            if (start >= 0)
                break;
            quote = c;
            continue;
        }
        if (IsPatternChar(c)) {
            if (start < 0)
                start = i;
            end = i + 1;
        } else if (start >= 0) {
            break;
        }
    }
    if (start < 0)
        return p;
    const QString digits = section.mid(start, end - start);
    if (!digits.contains(QLatin1Char('0')) && !digits.contains(QLatin1Char('#')))
        return p;
    p.Prefix = Literal(section.left(start));
    p.Suffix = Literal(section.mid(end));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? digits : digits.left(dot);
    const QString decimalPart = dot < 0 ? QString() : digits.mid(dot + 1);
    p.Thousands = integerPart.contains(QLatin1Char(','));
    p.MinInteger = static_cast<int>(integerPart.count(QLatin1Char('0')));
    p.MinDecimals = static_cast<int>(decimalPart.count(QLatin1Char('0')));
    p.MaxDecimals = static_cast<int>(decimalPart.count(QLatin1Char('0')) + decimalPart.count(QLatin1Char('#')));
    p.Valid = true;
    return p;
}

QString Apply(const TNumberPattern& p, double magnitude)
{
    // The magnitude is written with the most decimals allowed, then trailing zeros are dropped
    // down to MinDecimals. With "0.##", text "2.50" becomes "2.5" and "3.00" becomes "3".
    QString text = FormatFixed(magnitude, p.MaxDecimals);
    QString integer = text;
    QString decimals;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        integer = text.left(dot);
        decimals = text.mid(dot + 1);
    }
    while (decimals.size() > p.MinDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // With no required integer digit, "#.##" shows 0.5 as ".5". If both parts end up empty, "0" is
    // written below.
    if (integer == QLatin1String("0") && p.MinInteger == 0 && !decimals.isEmpty())
        integer.clear();
    while (integer.size() < p.MinInteger)
        integer.prepend(QLatin1Char('0'));
    if (p.Thousands) {
        // Commas go in every three digits from the right: "1234567" gets one at index 4 and then
        // at index 1, giving "1,234,567".
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char(','));
    }
    QString out = integer;
    if (!decimals.isEmpty())
        out += QLatin1Char('.') + decimals;
    if (out.isEmpty())
        out = QStringLiteral("0");
    return p.Prefix + out + p.Suffix;
}

} // namespace

QString FormatNumberDisplay(const QString& format, double value)
{
    if (!std::isfinite(value))
        return FloatToStrGeneral(value);
    const QStringList sections = format.split(QLatin1Char(';'));
    // A valid negative section gets the magnitude and no minus sign, so its literals alone show
    // the sign, as in "0.00;(0.00)".
    if (value < 0 && sections.size() > 1) {
        const TNumberPattern negative = Parse(sections.at(1));
        if (negative.Valid)
            return Apply(negative, -value);
    }
    const TNumberPattern positive = Parse(sections.at(0));
    if (!positive.Valid)
        return FloatToStrGeneral(value);
    QString text = Apply(positive, std::fabs(value));
    // No minus sign for a value that shows as zero.
    bool allZero = true;
    for (QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0')) {
            allZero = false;
            break;
        }
    }
    if (value < 0 && !allZero)
        text.prepend(QLatin1Char('-'));
    return text;
}
