#pragma once

// What the dataset's files share: the table a row is written to and small value helpers.

#include "data/dataset.h"

#include <QString>
#include <QVariant>

struct TDataSet::TUpdateTarget {
    bool Resolved = false;
    QString Error;      // why rows cannot be written at all
    QString Relation;   // the table as the engine names it
    QString TableSql;   // the table as statements name it
    int KeyColumn = -1;
    QString KeyError;   // why the key is unknown
};

namespace dataset_detail {

// Parameter names of the statements that write and re-read rows.
inline const QString kKeyParam = QStringLiteral("KEY_VALUE");
inline const QString kNewVersionParam = QStringLiteral("NEW_ROW_VERSION");
inline const QString kReadVersionParam = QStringLiteral("READ_ROW_VERSION");

// Letters, digits, "_" and "$", not starting with a digit: a name that needs no quotes.
bool IsPlainIdentifier(const QString& name);
QString Quote(const QString& name);
bool IsNullValue(const QVariant& v);
// Equal values, NULL equal only to NULL; numbers, text and bytes compared as such.
bool SameValue(const QVariant& a, const QVariant& b);
// A field value matches a Locate target.
bool Matches(TFieldType type, const QVariant& value, const QVariant& target, TLocateOptions options);

} // namespace dataset_detail
