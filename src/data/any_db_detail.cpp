/*
 * Provides value and text helpers for the statement code: ASCII-only letter case handling, NULL
 * detection, and conversion of column values to text or to int. VariantToText and VariantToInt
 * both treat an invalid or null variant as empty. VariantToInt falls back to parsing the text form
 * when a value is neither integer, bool nor float.
 */
#include "data/any_db_detail.h"

#include "data/variant_kinds.h"

#include "util/number_text.h"
#include "util/tx_str.h"

#include <cmath>
#include <limits>

namespace anydb_detail {

QString UpperAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r) {
        // Only ASCII a to z change: subtracting 32 maps them onto A to Z, so 'q' (113) becomes 'Q'
        // (81), and accented letters stay as they are.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return r;
}

bool StartsWithWord(const QString& text, const QString& word)
{
    // This is a prefix test on the left-trimmed text, so "deleted" also matches the word "delete".
    const QString t = xTrimLeft(text);
    return t.size() >= word.size() && xSameTextAscii(t.left(word.size()), word);
}

bool EndsWithIgnoreCase(const QString& text, const QString& suffix)
{
    return text.size() >= suffix.size() && xSameTextAscii(text.right(suffix.size()), suffix);
}

bool IsNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString LinesToText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString VariantToText(const QVariant& v)
{
    if (IsNullVariant(v))
        return QString();
    if (VariantIsFloat(v))
        return FloatToStrGeneral(v.toDouble());
    if (VariantIsInteger(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Bool)
        return xBoolToStr(v.toBool());
    // Byte arrays are read as UTF-8 text.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int VariantToInt(const QVariant& v)
{
    if (IsNullVariant(v))
        return 0;
    double d = 0;
    if (VariantIsInteger(v)) {
        const qint64 n = v.toLongLong();
        // A 64-bit value outside int range gives 0 rather than a truncated number, so 3000000000
        // gives 0.
        return (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) ? 0 : static_cast<int>(n);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (VariantIsFloat(v)) {
        d = v.toDouble();
    } else {
        // Other types go through their text, tried as an integer first and then as a float that is
        // rounded below; "12.6" gives 13 and "abc" gives 0.
        const QString s = VariantToText(v);
        int n = 0;
        if (TryStrToInt(s, n))
            return n;
        if (!TryStrToFloat(s, d))
            return 0;
    }
    if (!std::isfinite(d))
        return 0;
    // nearbyint uses the current rounding mode, normally round-to-nearest with ties to even, so
    // 2.5 gives 2 and 3.5 gives 4; the range check comes after rounding.
    d = std::nearbyint(d);
    if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(d);
}

} // namespace anydb_detail
