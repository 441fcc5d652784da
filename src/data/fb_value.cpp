/*
 * Maps Firebird column metadata to the program's field types and decodes one column's value out of
 * a row's message buffer. FbDescribeColumn builds a TFbColumn per metadata entry; the readers then
 * take that column with a message pointer and read at its Offset and NullOffset. FbDecodeValue
 * checks the null indicator first, then reads by SqlType through memcpy, so the buffer needs no
 * particular alignment. Text goes through FbRawText, and blob content, fetched by its id, is
 * turned into a value by FbBlobValue.
 */
#include "data/fb_value.h"

#include "data/fb_datetime.h"

#include <cmath>
#include <cstring>

namespace {

// Firebird character set ids this file treats specially: OCTETS holds raw bytes, and the other two
// set the bytes per character.
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;

template <typename T>
T Read(const unsigned char* p)
{
    T value;
    // memcpy rather than a pointer cast, so an unaligned offset or a differently typed buffer is
    // read without undefined behaviour.
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Firebird keeps a NUMERIC as an integer with a negative scale: raw 12345 with scale -2 gives
// 12345 / 100 = 123.45.
double Scaled(qint64 raw, int sqlScale)
{
    if (sqlScale == 0)
        return static_cast<double>(raw);
    // Divide by an exact power of ten rather than multiply by an inexact 0.01.
    return static_cast<double>(raw) / std::pow(10.0, -sqlScale);
}

} // namespace

bool IsBlobType(TFieldType type) { return type == ftMemo || type == ftBlob; }

bool IsNumericType(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftFloat || type == ftNumeric;
}

bool IsDateTimeType(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime; }
bool IsTextType(TFieldType type) { return type == ftString || type == ftMemo; }

int FbBytesPerChar(unsigned charSet)
{
    switch (charSet) {
    case kCharSetUtf8: return 4;
    case kCharSetUnicodeFss: return 3;
    default: return 1;
    }
}

TFbColumn FbDescribeColumn(unsigned sqlType, int subType, int scale, unsigned length, unsigned charSet)
{
    TFbColumn c;
    // The low bit of a Firebird sqltype marks a nullable column; clearing it leaves the base type
    // the switch below and FbDecodeValue compare against.
    c.SqlType = sqlType & ~1u;
    c.SubType = subType;
    c.SqlScale = scale;
    c.Length = length;
    c.CharSet = charSet;
    switch (c.SqlType) {
    case SQL_SHORT:
        c.DataType = scale < 0 ? ftNumeric : ftSmallint;
        break;
    case SQL_LONG:
        c.DataType = scale < 0 ? ftNumeric : ftInteger;
        break;
    case SQL_INT64:
        c.DataType = scale < 0 ? ftNumeric : ftLargeint;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        c.DataType = ftFloat;
        break;
    case SQL_TIMESTAMP:
        c.DataType = ftDateTime;
        break;
    case SQL_TYPE_DATE:
        c.DataType = ftDate;
        break;
    case SQL_TYPE_TIME:
        c.DataType = ftTime;
        break;
    case SQL_BOOLEAN:
        c.DataType = ftBoolean;
        break;
    case SQL_TEXT:
    case SQL_VARYING:
        c.Fixed = c.SqlType == SQL_TEXT;
        // OCTETS text is binary, so its size stays in bytes.
        if (charSet == kCharSetOctets) {
            c.DataType = ftBytes;
            c.Size = static_cast<int>(length);
        } else {
            c.DataType = ftString;
            // length is in bytes, Size in characters: a UTF8 VARCHAR(10) has length 40, giving
            // Size 10.
            c.Size = static_cast<int>(length) / FbBytesPerChar(charSet);
        }
        break;
    case SQL_BLOB:
        c.DataType = subType == 1 ? ftMemo : ftBlob;
        break;
    default:
        c.DataType = ftUnknown;
        break;
    }
    // Scale is the count of decimals: NUMERIC(9,2) comes with scale -2 and gets Scale 2; every
    // other type gets 0.
    c.Scale = c.DataType == ftNumeric ? -scale : 0;
    return c;
}

bool FbIsNull(const TFbColumn& column, const unsigned char* message)
{
    // A column of an unsupported type reads as NULL, so its bytes are never interpreted.
    if (column.DataType == ftUnknown)
        return true;
    return Read<short>(message + column.NullOffset) != 0;
}

ISC_QUAD FbBlobId(const TFbColumn& column, const unsigned char* message)
{
    return Read<ISC_QUAD>(message + column.Offset);
}

QByteArray FbRawText(const TFbColumn& column, const unsigned char* message)
{
    const unsigned char* p = message + column.Offset;
    // A VARCHAR is a two-byte length followed by that many bytes.
    if (column.SqlType == SQL_VARYING) {
        const auto length = Read<unsigned short>(p);
        return QByteArray(reinterpret_cast<const char*>(p + 2), length);
    }
    qsizetype length = column.Length;
    // CHAR is padded with blanks to its full length; they are dropped, except for OCTETS where a
    // space byte is data.
    if (column.CharSet != kCharSetOctets) {
        while (length > 0 && p[length - 1] == ' ')
            --length;
    }
    return QByteArray(reinterpret_cast<const char*>(p), length);
}

QVariant FbDecodeValue(const TFbColumn& column, const unsigned char* message)
{
    if (FbIsNull(column, message))
        return {};
    const unsigned char* p = message + column.Offset;
    switch (column.SqlType) {
    case SQL_SHORT:
        if (column.SqlScale < 0)
            return Scaled(Read<qint16>(p), column.SqlScale);
        return static_cast<int>(Read<qint16>(p));
    case SQL_LONG:
        if (column.SqlScale < 0)
            return Scaled(Read<qint32>(p), column.SqlScale);
        return static_cast<int>(Read<qint32>(p));
    case SQL_INT64:
        if (column.SqlScale < 0)
            return Scaled(Read<qint64>(p), column.SqlScale);
        return static_cast<qlonglong>(Read<qint64>(p));
    case SQL_FLOAT:
        return static_cast<double>(Read<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Read<double>(p);
    case SQL_TIMESTAMP:
        return FbTimeStampToDateTime(Read<ISC_TIMESTAMP>(p));
    case SQL_TYPE_DATE:
        return FbDateToDateTime(Read<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return FbTimeToDateTime(Read<ISC_TIME>(p));
    case SQL_BOOLEAN:
        // BOOLEAN is one byte; any nonzero byte is true.
        return *p != 0;
    case SQL_TEXT:
    case SQL_VARYING: {
        const QByteArray raw = FbRawText(column, message);
        // OCTETS text stays bytes; everything else is decoded as UTF-8.
        if (column.DataType == ftBytes)
            return raw;
        return QString::fromUtf8(raw);
    }
    default:
        // SQL_BLOB and unknown types decode to an invalid QVariant; a blob is read through
        // FbBlobId instead.
        return {};
    }
}

QVariant FbBlobValue(TFieldType type, const QByteArray& data)
{
    if (type == ftMemo)
        return QString::fromUtf8(data);
    return data;
}
