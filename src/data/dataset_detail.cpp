/*
 * Shared helpers for the dataset's files. One decides whether a column name can be written bare in
 * a statement or must be double-quoted. Others compare field values, with NULL handled apart from
 * content: SameValue tells an edited value from the value read, and Matches decides whether a
 * row's value meets a Locate target, by field type and by the case and prefix options.
 */
#include "data/dataset_detail.h"

#include <cmath>

namespace dataset_detail {

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    // A leading "_" is accepted, but a leading "$" or digit is not. So "A1" and "x$" pass, while
    // "1A" and "$x" fail. Any other character, non-ASCII letters included, fails.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || c == QLatin1Char('_');
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

QString Quote(const QString& name)
{
    QString escaped = name;
    // Inner quotes are doubled, so a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = IsNullValue(a);
    const bool bn = IsNullValue(b);
    if (an || bn)
        return an == bn;
    // The type checks run in this order, so an integer 1 and a double 1.0 compare equal as
    // numbers, and an integer 1 and the text "1" compare equal as text.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a == b;
}

bool Matches(TFieldType type, const QVariant& value, const QVariant& target, TLocateOptions options)
{
    // A NULL target finds only NULL values, and a non-NULL target never matches a NULL value.
    if (IsNullValue(target))
        return IsNullValue(value);
    if (IsNullValue(value))
        return false;
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (type) {
    case ftString:
    case ftMemo: {
        const QString s = value.toString();
        const QString t = target.toString();
        // With loPartialKey the target only has to be a prefix, so "Smi" matches "Smith".
        return options.testFlag(loPartialKey) ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
    }
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean:
        return value.toLongLong() == target.toLongLong();
    case ftFloat:
    case ftNumeric:
        return value.toDouble() == target.toDouble();
    case ftDate:
    case ftTime:
    case ftDateTime:
        // Within half a millisecond: the precision TDateTime values are written with.
        return std::fabs(value.toDouble() - target.toDouble()) < 0.5 / 86400000.0;
    case ftBytes:
    case ftBlob:
        return value.toByteArray() == target.toByteArray();
    case ftUnknown:
        break;
    }
    return false;
}

} // namespace dataset_detail
