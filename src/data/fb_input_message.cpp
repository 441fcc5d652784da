/*
 * Builds the input message for one statement run. Build asks a metadata builder for one field per
 * parameter, typed by the value given rather than by the column, and the engine converts each
 * field to the column's type. Encode turns each value into a TBound by trying blob, bool, text or
 * bytes, calendar and number in that order. Blob content is written to the database first, so only
 * its id goes into the message. FillBuffer then lays the bytes out at the offsets of the finished
 * metadata.
 */
#include "data/fb_input_message.h"

#include "data/variant_kinds.h"
#include "data/fb_datetime.h"
#include "data/fb_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>

using namespace Firebird;
using namespace fb_detail;

namespace {

// The largest text or byte value sent as one VARCHAR parameter; Encode refuses anything longer.
constexpr int kMaxVarcharBytes = 32765;
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUtf8 = 4;

template <typename T>
void Put(std::vector<unsigned char>& buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

template <typename T>
QByteArray Raw(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

bool IsDateTimeSqlType(unsigned type)
{
    return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
}

// The whole timestamp is computed first and then the part the SQL type keeps is taken, so a DATE
// drops the time of day and a TIME drops the day.
QByteArray EncodeDateTimeAs(unsigned type, TDateTime value, const QString& name)
{
    ISC_TIMESTAMP stamp;
    if (!DateTimeToFbTimeStamp(value, stamp))
        throw TFbError(QStringLiteral("The parameter :%1 is not a valid date and time").arg(name));
    if (type == SQL_TYPE_DATE)
        return Raw(stamp.timestamp_date);
    if (type == SQL_TYPE_TIME)
        return Raw(stamp.timestamp_time);
    return Raw(stamp);
}

} // namespace

TInputMessage::~TInputMessage()
{
    if (Meta)
        Meta->release();
}

void TInputMessage::Build(const TFbStatement& st, const TFbParams& params, IAttachment* attachment, ITransaction* tra)
{
    // With no parameters nothing is built: Meta stays null and Buffer stays empty.
    const int count = st.InParams.size();
    if (count == 0)
        return;
    std::vector<TBound> bound(static_cast<size_t>(count));
    FbCall([&] {
        TFbStatus status;
        IMetadataBuilder* builder = st.InMeta->getBuilder(&status);
        // The builder is released on every way out of the lambda, including thrown errors.
        struct TReleaseBuilder {
            IMetadataBuilder* p;
            ~TReleaseBuilder() { p->release(); }
        } releaseBuilder{builder};
        for (int i = 0; i < count; ++i) {
            // Names and declared fields share one index, the order of the ? marks in the rewritten
            // statement; the value is then looked up by name without regard to letter case.
            const QString& name = st.Text.ParamNames.at(i);
            const QVariant* value = params.Find(name);
            if (!value)
                throw TFbError(QStringLiteral("No value was given for the parameter :%1").arg(name));
            bound[static_cast<size_t>(i)] =
                Encode(st.InParams.at(i), *value, st.Text.ParamIsValue.at(i), name, attachment, tra);
            const TBound& b = bound[static_cast<size_t>(i)];
            const unsigned index = static_cast<unsigned>(i);
            if (b.Null)
                continue;   // keeps the declared type
            // The odd type number is the nullable form of the SQL type, so the engine honours the
            // null indicator that FillBuffer writes. Scale is 0 because numbers go as plain INT64
            // or DOUBLE and the engine converts them to the column.
            builder->setType(&status, index, b.Type | 1);
            builder->setSubType(&status, index, b.Type == SQL_BLOB ? st.InParams.at(i).SubType : 0);
            builder->setScale(&status, index, 0);
            if (b.Type == SQL_VARYING) {
                // The field is at least one byte long even for an empty text; the length word that
                // FillBuffer writes still holds 0.
                builder->setLength(&status, index, static_cast<unsigned>(qMax<qsizetype>(1, b.Bytes.size())));
                builder->setCharSet(&status, index, BoundCharSet(st.InParams.at(i), *value));
            } else {
                builder->setLength(&status, index, static_cast<unsigned>(b.Bytes.size()));
            }
        }
        // Offsets are only known once the metadata is finished, so the buffer is filled after
        // getMetadata.
        Meta = builder->getMetadata(&status);
        FillBuffer(bound);
    });
}

void TInputMessage::FillBuffer(const std::vector<TBound>& ABound)
{
    TFbStatus status;
    // The buffer starts zeroed, so the data bytes of a NULL parameter are all zero.
    Buffer.assign(Meta->getMessageLength(&status), 0);
    for (size_t i = 0; i < ABound.size(); ++i) {
        const TBound& b = ABound[i];
        const unsigned index = static_cast<unsigned>(i);
        const unsigned offset = Meta->getOffset(&status, index);
        const unsigned nullOffset = Meta->getNullOffset(&status, index);
        Put<short>(Buffer, nullOffset, b.Null ? -1 : 0);
        if (b.Null)
            continue;
        if (b.Type == SQL_VARYING) {
            // A VARCHAR is a two-byte length followed by the bytes: "abc" puts the length 3 at
            // offset and the three bytes at offset + 2.
            Put<unsigned short>(Buffer, offset, static_cast<unsigned short>(b.Bytes.size()));
            std::memcpy(Buffer.data() + offset + 2, b.Bytes.constData(), static_cast<size_t>(b.Bytes.size()));
        } else {
            std::memcpy(Buffer.data() + offset, b.Bytes.constData(), static_cast<size_t>(b.Bytes.size()));
        }
    }
}

unsigned TInputMessage::BoundCharSet(const TFbColumn& declared, const QVariant& value)
{
    // A QByteArray goes as OCTETS, so the engine does not convert it; any other value goes as
    // UTF-8 unless the rule below applies.
    if (value.typeId() == QMetaType::QByteArray)
        return kCharSetOctets;
    const bool declaredText = declared.SqlType == SQL_TEXT || declared.SqlType == SQL_VARYING;
    // Columns without a character set (NONE, OCTETS) take our bytes as they are.
    if (declaredText && (declared.CharSet == 0 || declared.CharSet == kCharSetOctets))
        return declared.CharSet;
    return kCharSetUtf8;
}

TInputMessage::TBound TInputMessage::Encode(const TFbColumn& declared, const QVariant& value, bool isValue,
                                            const QString& name, IAttachment* attachment, ITransaction* tra)
{
    TBound b;
    if (!value.isValid() || value.isNull()) {
        b.Null = true;
        return b;
    }
    const unsigned declaredType = declared.SqlType;
    // The blob column is tested before the value's type, so any value becomes the blob's content:
    // bytes as they are, anything else as its text in UTF-8.
    if (declaredType == SQL_BLOB) {
        const QByteArray data =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        b.Type = SQL_BLOB;
        b.Bytes = Raw(WriteBlob(attachment, tra, data));
        return b;
    }
    // Bool is handled before numbers; for a column that is not BOOLEAN it is sent as the integer 0
    // or 1.
    if (value.typeId() == QMetaType::Bool) {
        if (declaredType == SQL_BOOLEAN) {
            b.Type = SQL_BOOLEAN;
            b.Bytes = QByteArray(1, value.toBool() ? char(1) : char(0));
        } else {
            b.Type = SQL_INT64;
            b.Bytes = Raw(static_cast<qint64>(value.toBool() ? 1 : 0));
        }
        return b;
    }
    if (EncodeTextOrBytes(declared, value, isValue, b)) {
        // Text and bytes travel as VARCHAR.
        if (b.Bytes.size() > kMaxVarcharBytes)
            throw TFbError(QStringLiteral("The parameter :%1 is too long (%2 bytes)").arg(name).arg(b.Bytes.size()));
        b.Type = SQL_VARYING;
        return b;
    }
    // A number is only tried when the value is none of QDateTime, QDate or QTime.
    if (EncodeCalendar(value, name, b) || EncodeNumber(declared, value, name, b))
        return b;
    throw TFbError(QStringLiteral("The parameter :%1 has a value of type %2, which cannot be stored")
                       .arg(name, QString::fromLatin1(value.typeName())));
}

bool TInputMessage::EncodeTextOrBytes(const TFbColumn& declared, const QVariant& value, bool isValue, TBound& b)
{
    const bool declaredText = declared.SqlType == SQL_TEXT || declared.SqlType == SQL_VARYING;
    // A value for a text column is cut to the column; a text compared with one is not.
    const bool cut = isValue && declaredText;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar: {
        const QString text = value.toString();
        // Only a value for a text column is cut. Utf8Limited gets the declared length and the
        // declared Size, except for a column of NONE or OCTETS, where -1 is passed instead of
        // Size.
        if (cut) {
            const bool bytes = declared.CharSet == kCharSetOctets || declared.CharSet == 0;
            b.Bytes = Utf8Limited(text, bytes ? -1 : declared.Size, static_cast<int>(declared.Length));
        } else {
            b.Bytes = text.toUtf8();
        }
        return true;
    }
    case QMetaType::QByteArray:
        b.Bytes = value.toByteArray();
        // Bytes are cut to the declared length, counted in bytes.
        if (cut && b.Bytes.size() > static_cast<qsizetype>(declared.Length))
            b.Bytes.truncate(declared.Length);
        return true;
    default:
        return false;
    }
}

bool TInputMessage::EncodeCalendar(const QVariant& value, const QString& name, TBound& b)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // An invalid date or time is sent as NULL rather than refused.
        if (!dt.isValid()) {
            b.Null = true;
            return true;
        }
        b.Type = SQL_TIMESTAMP;
        b.Bytes = EncodeDateTimeAs(SQL_TIMESTAMP, QDateTimeToTDateTime(dt), name);
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid()) {
            b.Null = true;
            return true;
        }
        b.Type = SQL_TYPE_DATE;
        // A QDate becomes a whole day count from 1899-12-30, so 1900-01-01 gives 2.0.
        b.Bytes = EncodeDateTimeAs(SQL_TYPE_DATE, static_cast<double>(QDate(1899, 12, 30).daysTo(d)), name);
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid()) {
            b.Null = true;
            return true;
        }
        b.Type = SQL_TYPE_TIME;
        // Firebird counts time in 1/10000 s, which is ten units per millisecond: 00:00:01.500 is
        // 1500 ms and goes as 15000. The largest value, 86399999 ms, gives 863999990, which fits
        // in ISC_TIME.
        b.Bytes = Raw(static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10u);
        return true;
    }
    default:
        return false;
    }
}

bool TInputMessage::EncodeNumber(const TFbColumn& declared, const QVariant& value, const QString& name, TBound& b)
{
    if (!VariantIsInteger(value) && !VariantIsFloat(value))
        return false;
    const unsigned declaredType = declared.SqlType;
    if (IsDateTimeSqlType(declaredType)) {
        // A number for a date column is a TDateTime.
        b.Type = declaredType;
        b.Bytes = EncodeDateTimeAs(declaredType, value.toDouble(), name);
        return true;
    }
    if (declaredType == SQL_BOOLEAN) {
        b.Type = SQL_BOOLEAN;
        // Any nonzero number is true, fractions included.
        b.Bytes = QByteArray(1, value.toDouble() != 0 ? char(1) : char(0));
        return true;
    }
    if (VariantIsInteger(value)) {
        // An unsigned 64-bit value above INT64_MAX is refused; other whole numbers go as INT64.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(INT64_MAX))
            throw TFbError(QStringLiteral("The parameter :%1 is too large").arg(name));
        b.Type = SQL_INT64;
        b.Bytes = Raw(static_cast<qint64>(value.toLongLong()));
        return true;
    }
    const double d = value.toDouble();
    // NaN and infinity have no SQL DOUBLE to go to, so they are refused.
    if (!std::isfinite(d))
        throw TFbError(QStringLiteral("The parameter :%1 is not a finite number").arg(name));
    b.Type = SQL_DOUBLE;
    b.Bytes = Raw(d);
    return true;
}

ISC_QUAD TInputMessage::WriteBlob(IAttachment* attachment, ITransaction* tra, const QByteArray& data)
{
    // createBlob fills in the id. Empty data still creates and closes a blob, and its id is
    // returned.
    ISC_QUAD id{};
    FbCall([&] {
        TFbStatus status;
        IBlob* blob = attachment->createBlob(&status, tra, &id, 0, nullptr);
        try {
            qsizetype written = 0;
            while (written < data.size()) {
                const unsigned chunk = static_cast<unsigned>(qMin<qsizetype>(kSegmentSize, data.size() - written));
                blob->putSegment(&status, chunk, data.constData() + written);
                written += chunk;
            }
            blob->close(&status);
        } catch (...) {
            EngineCall([blob] { TFbStatus cancelStatus; blob->cancel(&cancelStatus); }, [blob] { blob->release(); });
            throw;
        }
    });
    return id;
}
