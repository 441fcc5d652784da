#pragma once

#include "data/dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// One line of a field description, as read.
struct TTranslatorLine {
    QString FieldName;
    QString DisplayLabel;   // empty: keep the field's label
    int Width = -1;         // display width in characters; -1: keep
    Qt::Alignment Alignment = Qt::AlignLeft;
    QString DisplayFormat;  // empty: keep
    bool Hidden = false;    // the line began with "/"
};

// Sets up a dataset's fields from a short text description, one field a line:
//   "FieldName,DisplayLabel,Width,Alignment[,DisplayFormat]" or
//   "FieldName,DisplayLabel,Alignment,Width[,DisplayFormat]".
// The named fields become visible in the order of the lines; every other field is hidden. A line
// beginning with "/" sets a field up but leaves it hidden. Only the lines before the first
// "[section]" line count; "//" and ";" start comments.
class TDataSetTranslator : public QObject {
    Q_OBJECT
public:
    explicit TDataSetTranslator(QObject* AParent = nullptr);

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* ADataSet) { FDataSet = ADataSet; }
    QString LangStrings1;

    // Applies the description to the dataset's fields (those that exist; others are skipped).
    // Does nothing without a dataset or when the default section has no line.
    void TranslateDataSet();

    // The default section: the lines before the first one that begins with "[", with comments
    // cut off, trimmed, empty ones dropped.
    static QStringList DefaultSectionLines(const QString& AText);
    // One cleaned line; false when it has fewer than four items.
    static bool ParseLine(const QString& ALine, TTranslatorLine& ALineInfo);
    static Qt::Alignment ParseAlignment(const QString& AText);

private:
    QPointer<TDataSet> FDataSet;
};
