#pragma once

#include <QByteArray>
#include <QString>

// The program's own resources (configuration INI, SQL scripts, rules, images), compiled in.
// Names are looked up without regard to letter case. Every resource type is kept in one place,
// so the type argument only documents what the caller expects ("RES").
class TxRes {
public:
    // The resource's text as lines, each ended by CR LF. A UTF-8 byte-order mark selects UTF-8
    // (and is dropped); text without one is read as UTF-8 too. Empty when missing.
    static QString ReadStringsFromRes(const QString& name, const QString& type = QStringLiteral("RES"));
    // Raw bytes; empty when missing.
    static QByteArray ReadBytes(const QString& name, const QString& type = QStringLiteral("RES"));
    static bool Exists(const QString& name, const QString& type = QStringLiteral("RES"));
    // Creates the folder when missing and writes the resource's bytes, through a temporary file.
    // Failures are answered, never raised.
    static bool SaveToFile(const QString& name, const QString& type, const QString& outPath);
    // Resource path (":/res/...") of the name, empty when there is none.
    static QString ResourcePath(const QString& name);
};
