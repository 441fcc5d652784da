#pragma once

#include "util/tdatetime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// The file formats a grid exports to.
enum TGridExportFormat { efXls, efTxt, efCsv, efHtm, efRtf };

struct TGridExportColumn {
    QString Title;
    Qt::Alignment Alignment = Qt::AlignLeft;
    int Width = 64;          // pixels on screen
};

struct TGridExportCell {
    QString Text;            // as the grid shows it
    QVariant Number;         // the value of a numeric field (invalid otherwise or when NULL)
};

// What is exported: the visible columns in display order and every row.
struct TGridExportTable {
    QString Caption;
    QList<TGridExportColumn> Columns;
    QList<QList<TGridExportCell>> Rows;
};

// The writers of the grid export. All texts are written as UTF-8 (with a byte-order mark for
// the plain-text kinds, so spreadsheet programs pick the right encoding), every value escaped
// for its format.
//
// "xls" is an XML Spreadsheet 2003 (SpreadsheetML) workbook: spreadsheet programs open it by its
// content; every cell is typed text except the values of numeric fields, so nothing typed into
// a record is ever taken for a formula.
class TGridExport {
public:
    // The save dialog's filters, one per format, ";;"-separated.
    static QString FilterText();
    // The format of the filter at that index (0-based); an unknown index gives xls.
    static TGridExportFormat FormatOfFilterIndex(int AIndex);
    static QString Extension(TGridExportFormat AFormat);   // "xls", "txt", "csv", "htm", "rtf"

    // "<module or 导出记录>_yyyymmdd_hhnnss.xls".
    static QString SuggestedFileName(const QString& AModuleName, TDateTime ANow);
    // The trimmed name, with "." and the extension appended unless it already ends with them
    // (letter case ignored).
    static QString FileNameWithExtension(const QString& AFileName, TGridExportFormat AFormat);
    // The question before an existing file is replaced.
    static QString ReplaceQuestion(const QString& AFileName);

    static QByteArray Render(const TGridExportTable& ATable, TGridExportFormat AFormat);
    // Writes the whole file (through a temporary file); false with the reason when it fails.
    static bool WriteFile(const QString& AFileName, const TGridExportTable& ATable, TGridExportFormat AFormat,
                          QString& AError);

    static QByteArray ToCsv(const TGridExportTable& ATable);
    static QByteArray ToText(const TGridExportTable& ATable);
    static QByteArray ToHtml(const TGridExportTable& ATable);
    static QByteArray ToRtf(const TGridExportTable& ATable);
    static QByteArray ToSpreadsheetXml(const TGridExportTable& ATable);

    // One CSV field (RFC 4180): quoted, with quotes doubled, when it holds a comma, a quote, a
    // line break or blanks at either end.
    static QString CsvField(const QString& AValue);
    static QString RtfEscape(const QString& AValue);
};
