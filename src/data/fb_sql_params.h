#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An SQL text with its named parameters (":Name") turned into the "?" placeholders Firebird
// takes. Names are found outside string literals ('...', q'{...}'), quoted identifiers ("...")
// and comments (-- and /* */); the same name may occur several times.
struct TFbSqlText {
    QString Sql;               // the text for the engine
    QStringList ParamNames;    // one entry per "?", in order
    // Per "?": whether it gives a value to write (an INSERT or UPDATE before the first WHERE).
    // Only such values are cut to their column's length; a condition is never shortened, since
    // a cut condition could match other rows.
    QList<bool> ParamIsValue;
    QString Error;             // not empty when the text cannot be run as given
};

TFbSqlText ParseNamedParams(const QString& sql);
