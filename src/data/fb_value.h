#pragma once

#include "data/fb_column.h"

#include <QByteArray>
#include <QVariant>

#include <ibase.h>

// Reading one column out of a Firebird message buffer.
//
// Values come as the program holds them: SMALLINT / INTEGER as int, BIGINT as qlonglong,
// numerics and floats as double, DATE / TIME / TIMESTAMP as a TDateTime double, BOOLEAN as bool,
// text as QString (UTF-8 from the engine; CHAR without its trailing blanks), OCTETS as QByteArray.
// Blob columns give their blob id (FbBlobId); their content is read separately.

bool FbIsNull(const TFbColumn& column, const unsigned char* message);
QVariant FbDecodeValue(const TFbColumn& column, const unsigned char* message);
ISC_QUAD FbBlobId(const TFbColumn& column, const unsigned char* message);

// Text of a result column as raw bytes (without the length word), for the row store.
QByteArray FbRawText(const TFbColumn& column, const unsigned char* message);

// The column description of one entry of a message metadata (type, size, layout).
TFbColumn FbDescribeColumn(unsigned sqlType, int subType, int scale, unsigned length, unsigned charSet);

// Bytes per character of a Firebird character set id (UTF8 4, UNICODE_FSS 3, others 1).
int FbBytesPerChar(unsigned charSet);

// Canonical value of a blob's content: text for ftMemo (UTF-8 decoded), bytes otherwise.
QVariant FbBlobValue(TFieldType type, const QByteArray& data);
