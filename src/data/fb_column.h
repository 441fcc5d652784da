#pragma once

#include <QString>

// What a column holds, as the program sees it.
enum TFieldType {
    ftUnknown,    // a type the program does not use (arrays); always reads as NULL
    ftSmallint,   // SMALLINT
    ftInteger,    // INTEGER
    ftLargeint,   // BIGINT
    ftBoolean,    // BOOLEAN
    ftFloat,      // DOUBLE PRECISION, FLOAT
    ftNumeric,    // NUMERIC / DECIMAL with decimals: read and written as double
    ftDate,       // DATE: whole TDateTime days
    ftTime,       // TIME: TDateTime fraction
    ftDateTime,   // TIMESTAMP: TDateTime
    ftString,     // CHAR / VARCHAR: text
    ftBytes,      // CHAR / VARCHAR CHARACTER SET OCTETS: bytes
    ftMemo,       // BLOB SUB_TYPE TEXT: text, read on demand
    ftBlob,       // other blobs: bytes, read on demand
};

bool IsBlobType(TFieldType type);
bool IsNumericType(TFieldType type);
bool IsDateTimeType(TFieldType type);
bool IsTextType(TFieldType type);   // ftString, ftMemo

// One column of a statement's result (or one parameter), with where it sits in a message.
struct TFbColumn {
    QString Name;        // as the result names it (unique within one result)
    QString FieldName;   // the table column it comes from; empty for an expression
    QString Relation;    // the table it comes from; empty for an expression
    TFieldType DataType = ftUnknown;
    int Size = 0;        // text: characters; bytes: bytes
    int Scale = 0;       // decimals of a numeric
    bool Fixed = false;  // CHAR (trailing blanks are dropped when read)

    // Message layout as the engine described it.
    unsigned SqlType = 0;
    int SubType = 0;
    int SqlScale = 0;
    unsigned Length = 0;
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
};
