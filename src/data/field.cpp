/*
 * Implements TField: a field's description and display settings, and reading and writing the
 * current row's value through its dataset. Every value access goes to the TDataSet (FieldValue,
 * FieldIsNull, SetFieldValue), and every display setter calls NotifyChanged so the dataset learns
 * of the change. The AsX readers convert the stored QVariant and fall back to 0, "" or false,
 * while ToCanonical turns an incoming value into the form stored for the field's type or fails
 * with a message. Dates are TDateTime doubles, whole days since 1899-12-30 plus the fraction of a
 * day, converted by calendar arithmetic.
 */
#include "data/field.h"

#include "data/variant_kinds.h"

#include "data/dataset.h"
#include "data/dataset_display_format.h"
#include "data/fb_text.h"
#include "util/number_text.h"
#include "util/tx_date_time.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <climits>
#include <cmath>

namespace {

// Day 0 of a TDateTime.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsecPerDay = 86400000.0;

bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Wall-clock date and time of day of a TDateTime, by calendar arithmetic (no time zone).
void SplitDateTime(TDateTime value, QDate& date, int& msec)
{
    // For a negative value the fraction counts forward from its day: -1.25 gives whole -1, ms of a
    // quarter day, so 1899-12-29 06:00. llround can reach a full day, e.g. 0.99999999999 rounds to
    // 86400000 ms, which rolls over to 0 ms of the next day.
    const double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsecPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsecPerDay)) {
        ms -= static_cast<qint64>(kMsecPerDay);
        days += 1;
    }
    date = kEpoch.addDays(days);
    msec = static_cast<int>(ms);
}

TDateTime CombineDateTime(const QDate& date, int msec)
{
    const double days = static_cast<double>(kEpoch.daysTo(date));
    const double fraction = msec / kMsecPerDay;
    // Inverse of SplitDateTime: a negative day subtracts the fraction, so 1899-12-29 06:00 gives
    // -1 - 0.25 = -1.25 again.
    return days >= 0 ? days + fraction : days - fraction;
}

QString DateTimeText(TFieldType type, TDateTime value)
{
    // Values beyond three million days, or not finite, are shown as a plain number rather than a
    // date.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return FloatToStrGeneral(value);
    QDate date;
    int msec = 0;
    SplitDateTime(value, date, msec);
    const QTime time = QTime::fromMSecsSinceStartOfDay(msec);
    const QString day = QStringLiteral("%1-%2-%3")
                            .arg(date.year(), 4, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(time.hour(), 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'))
                              .arg(time.second(), 2, 10, QLatin1Char('0'));
    if (type == ftDate)
        return day;
    if (type == ftTime)
        return clock;
    return day + QLatin1Char(' ') + clock;
}

// "2024-05-01", "2024-05-01 09:30", "2024-05-01 09:30:15.250", "2024/5/1 9:30", or a time alone.
bool ParseDateTimeText(const QString& text, TFieldType type, TDateTime& result)
{
    const QString s = text.trimmed();
    double number = 0;
    // A bare number is taken as a TDateTime itself, e.g. "45413.5".
    if (TryStrToFloat(s, number)) {
        result = number;
        return true;
    }
    QString datePart = s;
    QString timePart;
    // Splits at the first space or 'T': "2024-05-01T09:30" gives "2024-05-01" and "09:30".
    const qsizetype space = s.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (space > 0) {
        datePart = s.left(space);
        timePart = s.mid(space + 1).trimmed();
    }
    QDate date;
    // Text with a colon and nothing after it is a time of day, placed on day 0.
    if (datePart.contains(QLatin1Char(':')) && timePart.isEmpty()) {
        // A time alone.
        timePart = datePart;
        date = kEpoch;
    } else {
        // Year, month and day in that order, separated by '-', '/' or '.': "2024/5/1" gives 2024,
        // 5, 1.
        const QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[-/.]")));
        if (parts.size() != 3)
            return false;
        bool okY = false, okM = false, okD = false;
        date = QDate(parts.at(0).toInt(&okY), parts.at(1).toInt(&okM), parts.at(2).toInt(&okD));
        if (!okY || !okM || !okD || !date.isValid())
            return false;
    }
    int msec = 0;
    if (!timePart.isEmpty()) {
        const QStringList parts = timePart.split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.size() > 3)
            return false;
        bool okH = false, okN = false, okS = true;
        const int hour = parts.at(0).toInt(&okH);
        const int minute = parts.at(1).toInt(&okN);
        double seconds = 0;
        if (parts.size() == 3)
            okS = TryStrToFloat(parts.at(2), seconds);
        if (!okH || !okN || !okS || hour < 0 || hour > 23 || minute < 0 || minute > 59 || seconds < 0 || seconds >= 60)
            return false;
        // "09:30:15.250" gives 9*3600000 + 30*60000 + 15250 = 34215250 ms.
        msec = hour * 3600000 + minute * 60000 + static_cast<int>(std::llround(seconds * 1000.0));
    }
    result = CombineDateTime(date, msec);
    // A time field keeps only the fraction of the day and drops any date given.
    if (type == ftTime)
        result = msec / kMsecPerDay;
    return true;
}

bool TextToBool(const QString& text, bool& value)
{
    const QString s = text.trimmed();
    // Trimmed and compared without case; any other word is no Boolean and the caller decides.
    for (const char* word : {"true", "t", "yes", "y", "1"}) {
        if (s.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            value = true;
            return true;
        }
    }
    for (const char* word : {"false", "f", "no", "n", "0"}) {
        if (s.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            value = false;
            return true;
        }
    }
    return false;
}

// Any value as a number; false when it is none.
bool ToNumber(const QVariant& v, double& number)
{
    // A bool counts as 1 or 0.
    if (v.typeId() == QMetaType::Bool) {
        number = v.toBool() ? 1 : 0;
        return true;
    }
    if (VariantIsNumber(v)) {
        number = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return TryStrToFloat(v.toString(), number);
    return false;
}

} // namespace

// Private: only TDataSet, a friend, creates fields.
TField::TField(TDataSet* dataSet, const QString& name, TFieldKind kind, TFieldType type, int size)
    : FDataSet(dataSet)
    , FFieldName(name)
    , FKind(kind)
    , FType(type)
    , FSize(size)
{
}

int TField::Index() const
{
    return FDataSet->FieldIndex(this);
}

void TField::SetIndex(int index)
{
    FDataSet->MoveField(this, index);
}

QString TField::Origin() const
{
    // Empty unless both table and column are known.
    if (FOriginTable.isEmpty() || FOriginColumn.isEmpty())
        return {};
    return FOriginTable + QLatin1Char('.') + FOriginColumn;
}

void TField::NotifyChanged()
{
    FDataSet->FieldSettingsChanged();
}

void TField::SetDisplayLabel(const QString& label)
{
    FDisplayLabel = label;
    NotifyChanged();
}

int TField::DisplayWidth() const
{
    // A negative width means none was set. The defaults fit the widest text of each type: 11 for
    // "-2147483648", 20 for "-9223372036854775808", 19 for "yyyy-mm-dd hh:mm:ss".
    if (FDisplayWidth >= 0)
        return FDisplayWidth;
    switch (FType) {
    case ftSmallint: return 6;
    case ftInteger: return 11;
    case ftLargeint: return 20;
    case ftBoolean: return 5;
    case ftFloat:
    case ftNumeric: return 15;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: return 19;
    case ftString:
    // Text with no declared size gets 20 characters.
    case ftBytes: return FSize > 0 ? FSize : 20;
    case ftMemo:
    case ftBlob: return 10;
    case ftUnknown: break;
    }
    return 10;
}

void TField::SetDisplayWidth(int width)
{
    FDisplayWidth = width;
    NotifyChanged();
}

Qt::Alignment TField::Alignment() const
{
    // FAlignmentSet tells an explicit alignment from the default, so setting AlignLeft on a number
    // sticks.
    if (FAlignmentSet)
        return FAlignment;
    return IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

void TField::SetAlignment(Qt::Alignment alignment)
{
    FAlignment = alignment;
    FAlignmentSet = true;
    NotifyChanged();
}

void TField::SetDisplayFormat(const QString& format)
{
    FDisplayFormat = format;
    NotifyChanged();
}

void TField::SetVisible(bool visible)
{
    FVisible = visible;
    NotifyChanged();
}

bool TField::IsNull() const
{
    return FDataSet->FieldIsNull(this);
}

QVariant TField::AsVariant() const
{
    return FDataSet->FieldValue(this);
}

QVariant TField::OldValue() const
{
    return FDataSet->FieldOldValue(this);
}

QString TField::AsString() const
{
    return ValueToString(FType, AsVariant());
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = AsVariant();
    if (IsNullValue(v))
        return 0;
    // Integers and bools are taken exactly, and text is tried as a 64-bit integer first so digits
    // a double would lose survive, e.g. "9007199254740993".
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        qint64 n = 0;
        if (TryStrToInt64(v.toString(), n))
            return n;
    }
    double d = 0;
    if (!ToNumber(v, d) || !std::isfinite(d))
        return 0;
    // Rounded to the nearest whole number; anything beyond ±9.2e18 reads as 0 so the cast stays
    // inside qint64.
    d = std::nearbyint(d);
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return static_cast<qint64>(d);
}

int TField::AsInteger() const
{
    const qint64 n = AsLargeInt();
    // A value outside int range reads as 0 rather than wrapping.
    if (n > INT_MAX || n < INT_MIN)
        return 0;
    return static_cast<int>(n);
}

double TField::AsFloat() const
{
    double d = 0;
    const QVariant v = AsVariant();
    if (IsNullValue(v) || !ToNumber(v, d))
        return 0;
    return d;
}

TDateTime TField::AsDateTime() const
{
    const QVariant v = AsVariant();
    if (IsNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        TDateTime dt = 0;
        // Text is parsed as a date or time; text that does not parse reads as 0.
        return ParseDateTimeText(v.toString(), ftDateTime, dt) ? dt : 0;
    }
    double d = 0;
    return ToNumber(v, d) ? d : 0;
}

bool TField::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (IsNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        bool b = false;
        // "yes" reads as true; a word that is no Boolean, such as "maybe", reads as false.
        return TextToBool(v.toString(), b) && b;
    }
    double d = 0;
    return ToNumber(v, d) && d != 0;
}

QByteArray TField::AsBytes() const
{
    const QVariant v = AsVariant();
    if (IsNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Any other value gives the UTF-8 of its text form.
    return AsString().toUtf8();
}

QString TField::DisplayText() const
{
    // Blob content is not shown in a grid: a placeholder stands for a non-NULL blob, and NULL
    // shows as empty.
    if (IsBlobType(FType))
        return IsNull() ? QString() : QLatin1String(FType == ftMemo ? "(MEMO)" : "(BLOB)");
    return FormatDisplayText(AsVariant());
}

QString TField::FormatDisplayText(const QVariant& value) const
{
    if (IsNullValue(value))
        return {};
    // A display format applies only to numeric and date types; other types, or no format, fall
    // through to ValueToString.
    if (!FDisplayFormat.isEmpty()) {
        if (IsNumericType(FType))
            return FormatNumberDisplay(FDisplayFormat, value.toDouble());
        if (IsDateTimeType(FType))
            return TxDateTime::FormatDateTime(FDisplayFormat, value.toDouble());
    }
    return ValueToString(FType, value);
}

QString TField::ValueToString(TFieldType type, const QVariant& value)
{
    if (IsNullValue(value))
        return {};
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        // A QString already held by a number or date field is returned as it stands.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return QString::number(value.toLongLong());
    case ftFloat:
    case ftNumeric:
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return FloatToStrGeneral(value.toDouble());
    case ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate:
    case ftTime:
    case ftDateTime:
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return DateTimeText(type, value.toDouble());
    case ftBytes:
    case ftBlob:
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromLatin1(value.toByteArray());
        return value.toString();
    case ftString:
    case ftMemo:
    case ftUnknown:
        break;
    }
    // Text fields and unknown types are formatted by the kind of value they hold.
    if (value.typeId() == QMetaType::Double)
        return FloatToStrGeneral(value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

bool TField::ToCanonical(const QVariant& value, QVariant& result, QString& error) const
{
    // Cleared first: a true return with an invalid result means NULL.
    result = QVariant();
    if (IsNullValue(value))
        return true;
    switch (FType) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return CanonicalInteger(value, result, error);
    case ftFloat:
    case ftNumeric: {
        double d = 0;
        // Blank text written to a number field sets NULL.
        if (IsText(value) && value.toString().trimmed().isEmpty())
            return true;
        if (!ToNumber(value, d) || !std::isfinite(d))
            return Invalid(value, QStringLiteral("number"), error);
        result = d;
        return true;
    }
    case ftBoolean:
        return CanonicalBoolean(value, result, error);
    case ftDate:
    case ftTime:
    case ftDateTime:
        return CanonicalDateTime(value, result, error);
    case ftString:
    case ftMemo:
        return CanonicalText(value, result, error);
    case ftBytes:
    case ftBlob: {
        // Non-byte values are stored as their UTF-8; only ftBytes is cut to FSize bytes, blobs
        // keep all.
        QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (FType == ftBytes && FSize > 0 && bytes.size() > FSize)
            bytes.truncate(FSize);
        result = bytes;
        return true;
    }
    case ftUnknown:
        break;
    }
    // Only ftUnknown reaches here.
    error = QStringLiteral("The field %1 has a type that cannot be written").arg(FFieldName);
    return false;
}

bool TField::IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QChar;
}

bool TField::Invalid(const QVariant& value, const QString& what, QString& error) const
{
    error = QStringLiteral("'%1' is not a valid %2 for the field %3").arg(value.toString(), what, FFieldName);
    return false;
}

bool TField::CanonicalInteger(const QVariant& value, QVariant& result, QString& error) const
{
    qint64 n = 0;
    if (IsText(value)) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return true;
        double d = 0;
        // Whole-number text first; a decimal text is accepted only if it has no fraction, so
        // "12.0" gives 12 and "12.5" is rejected.
        if (!TryStrToInt64(s, n)) {
            if (!TryStrToFloat(s, d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
                return Invalid(value, QStringLiteral("whole number"), error);
            n = static_cast<qint64>(d);
        }
    } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        // A date is not accepted as a whole number.
        return Invalid(value, QStringLiteral("whole number"), error);
    } else {
        double d = 0;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool) {
            n = value.toLongLong();
        } else if (ToNumber(value, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) {
            // Other numbers are rounded to the nearest integer; under the default rounding mode
            // 2.5 gives 2.
            n = static_cast<qint64>(std::nearbyint(d));
        } else {
            return Invalid(value, QStringLiteral("whole number"), error);
        }
    }
    // Bounds by type: a SMALLINT takes -32768 to 32767, so 40000 fails with "40000 is out of
    // range".
    const qint64 low = FType == ftSmallint ? -32768 : (FType == ftInteger ? INT_MIN : LLONG_MIN);
    const qint64 high = FType == ftSmallint ? 32767 : (FType == ftInteger ? INT_MAX : LLONG_MAX);
    if (n < low || n > high) {
        error = QStringLiteral("%1 is out of range for the field %2").arg(n).arg(FFieldName);
        return false;
    }
    // Stored as int, or qlonglong for ftLargeint, as AsVariant promises.
    result = FType == ftLargeint ? QVariant(static_cast<qlonglong>(n)) : QVariant(static_cast<int>(n));
    return true;
}

bool TField::CanonicalBoolean(const QVariant& value, QVariant& result, QString& error) const
{
    bool b = false;
    if (IsText(value)) {
        if (value.toString().trimmed().isEmpty())
            return true;
        if (!TextToBool(value.toString(), b))
            return Invalid(value, QStringLiteral("Boolean value"), error);
    } else {
        double d = 0;
        if (!ToNumber(value, d))
            return Invalid(value, QStringLiteral("Boolean value"), error);
        // Any nonzero number is true, e.g. 0.5.
        b = d != 0;
    }
    result = b;
    return true;
}

bool TField::CanonicalDateTime(const QVariant& value, QVariant& result, QString& error) const
{
    TDateTime dt = 0;
    // An invalid QDateTime, QDate or QTime sets NULL rather than failing.
    if (value.typeId() == QMetaType::QDateTime) {
        if (!value.toDateTime().isValid())
            return true;
        dt = QDateTimeToTDateTime(value.toDateTime());
    } else if (value.typeId() == QMetaType::QDate) {
        if (!value.toDate().isValid())
            return true;
        // Whole days since the epoch: 1900-01-01 gives 2.
        dt = static_cast<double>(kEpoch.daysTo(value.toDate()));
    } else if (value.typeId() == QMetaType::QTime) {
        if (!value.toTime().isValid())
            return true;
        // The fraction of a day: 12:00 gives 0.5.
        dt = value.toTime().msecsSinceStartOfDay() / kMsecPerDay;
    } else if (IsText(value)) {
        if (value.toString().trimmed().isEmpty())
            return true;
        if (!ParseDateTimeText(value.toString(), FType, dt))
            return Invalid(value, QStringLiteral("date and time"), error);
    } else {
        double d = 0;
        // The same three-million-day bound DateTimeText uses.
        if (!ToNumber(value, d) || !std::isfinite(d) || std::fabs(d) > 3.0e6)
            return Invalid(value, QStringLiteral("date and time"), error);
        dt = d;
    }
    // A date keeps whole days; a time keeps the absolute fraction, so -1.25 gives 0.25, the time
    // SplitDateTime reads from it.
    if (FType == ftDate)
        dt = std::trunc(dt);
    else if (FType == ftTime)
        dt = std::fabs(dt - std::trunc(dt));
    result = dt;
    return true;
}

bool TField::CanonicalText(const QVariant& value, QVariant& result, QString& error) const
{
    QString s;
    // Non-text values become the same text ValueToString gives: bytes decoded as UTF-8, floats in
    // general form, True or False, a QDateTime as "yyyy-mm-dd hh:mm:ss".
    if (value.typeId() == QMetaType::QByteArray)
        s = QString::fromUtf8(value.toByteArray());
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        s = FloatToStrGeneral(value.toDouble());
    else if (value.typeId() == QMetaType::Bool)
        s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else if (value.typeId() == QMetaType::QDateTime)
        s = DateTimeText(ftDateTime, QDateTimeToTDateTime(value.toDateTime()));
    else if (value.canConvert<QString>())
        s = value.toString();
    else
        return Invalid(value, QStringLiteral("text"), error);
    // A VARCHAR keeps its first Size characters, never half of one.
    if (FType == ftString && FSize > 0)
        s = LeftCodePoints(s, FSize);
    result = s;
    return true;
}

bool TField::SetValue(const QVariant& value)
{
    // Every write, whatever form it comes in, goes through the dataset, which makes the checks and
    // reports a failure.
    return FDataSet->SetFieldValue(this, value);
}

bool TField::SetAsString(const QString& value)
{
    return SetValue(value);
}

bool TField::SetAsInteger(qint64 value)
{
    // Widened to qlonglong; the range check for the field's type happens in CanonicalInteger.
    return SetValue(static_cast<qlonglong>(value));
}

bool TField::SetAsFloat(double value)
{
    return SetValue(value);
}

bool TField::SetAsDateTime(TDateTime value)
{
    // A number for a text field would be written as a number; keep it a date there too.
    if (IsTextType(FType))
        return SetValue(DateTimeText(ftDateTime, value));
    return SetValue(value);
}

bool TField::SetAsBoolean(bool value)
{
    return SetValue(value);
}

bool TField::Clear()
{
    // An invalid QVariant is the dataset's NULL.
    return SetValue(QVariant());
}
