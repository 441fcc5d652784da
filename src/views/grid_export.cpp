/*
 * Turns a grid's captured table into the bytes of one of five file formats and writes them to
 * disk. kFormats ties each format to its suffix, save-dialog filter and writer function, and
 * FilterText, FormatOfFilterIndex, Extension and Render all read it, so a filter's index in the
 * dialog is its index in the table. Each writer builds the whole document in memory as a QString
 * with CR LF line ends and encodes it at the end. WriteFile renders the bytes first, then hands
 * them to TxSafeFile::WriteAtomic in one call.
 */
#include "views/grid_export.h"

#include "util/tx_safe_file.h"

#include "util/number_text.h"
#include "util/tx_date_time.h"
#include "util/tx_markup.h"

#include <QStringList>

namespace {

// One row of kFormats; Writer takes the table and returns the finished file bytes.
struct TFormatInfo {
    TGridExportFormat Format;
    const char* Suffix;
    const char* Filter;
    QByteArray (*Writer)(const TGridExportTable&);
};

// Every format once, in the order of the save dialog's filters; the first is the default.
const TFormatInfo kFormats[] = {
    {efXls, "xls", "Excel 文件 (*.xls)", &TGridExport::ToSpreadsheetXml},
    {efTxt, "txt", "纯文本文件(*.txt)", &TGridExport::ToText},
    {efCsv, "csv", "纯文本表格文件 (*.csv *.CSV)", &TGridExport::ToCsv},
    {efHtm, "htm", "HTML网页格式文件(*.htm)", &TGridExport::ToHtml},
    {efRtf, "rtf", "Word格式文件(*.rtf)", &TGridExport::ToRtf},
};
// Derived from the array itself, so the filter index bounds follow any change to the table.
constexpr int kFormatCount = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);

const TFormatInfo& Info(TGridExportFormat AFormat)
{
    // A format value not in the table falls back to the first row, the xls writer.
    for (const auto& f : kFormats)
        if (f.Format == AFormat)
            return f;
    return kFormats[0];
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

QByteArray WithBom(const QString& AText)
{
    // Used only by the CSV and text writers. HTML and the spreadsheet XML name UTF-8 inside the
    // document, and RTF holds only escaped ASCII.
    return QByteArray(kUtf8Bom) + AText.toUtf8();
}

QString AlignName(Qt::Alignment AAlignment)
{
    // Center is tested before right, so an alignment with both flags gives center; anything else,
    // justify included, gives left.
    if (AAlignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (AAlignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString HtmlText(const QString& AValue)
{
    // Line breaks in a value become <br>, so they show inside the cell.
    return TxMarkup::Escape(AValue, QLatin1String("<br>"));
}

// Line breaks stay inside the cell.
QString XmlText(const QString& AValue)
{
    return TxMarkup::Escape(AValue, QLatin1String("&#10;"));
}

} // namespace

QString TGridExport::FilterText()
{
    QStringList filters;
    for (const auto& f : kFormats)
        filters << QString::fromUtf8(f.Filter);
    return filters.join(QLatin1String(";;"));
}

TGridExportFormat TGridExport::FormatOfFilterIndex(int AIndex)
{
    // Any index outside 0..kFormatCount-1 maps to row 0, xls.
    return kFormats[AIndex >= 0 && AIndex < kFormatCount ? AIndex : 0].Format;
}

QString TGridExport::Extension(TGridExportFormat AFormat)
{
    return QString::fromLatin1(Info(AFormat).Suffix);
}

QString TGridExport::SuggestedFileName(const QString& AModuleName, TDateTime ANow)
{
    // An empty module name is replaced by a fixed default. The suffix always comes from
    // kFormats[0], whatever format is chosen later.
    const QString module = AModuleName.isEmpty() ? QStringLiteral("导出记录") : AModuleName;
    return QStringLiteral("%1_%2.%3")
        .arg(module, TxDateTime::FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), ANow),
             QString::fromLatin1(kFormats[0].Suffix));
}

QString TGridExport::ReplaceQuestion(const QString& AFileName)
{
    return QStringLiteral("%1 已存在。\n要替换它吗？").arg(AFileName);
}

QString TGridExport::FileNameWithExtension(const QString& AFileName, TGridExportFormat AFormat)
{
    const QString name = AFileName.trimmed();
    const QString suffix = u'.' + Extension(AFormat);
    // The whole ".ext" is compared without regard to case: "report.XLS" stays as is for xls, while
    // "report.csv" becomes "report.csv.xls".
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        return name;
    return name + suffix;
}

QString TGridExport::CsvField(const QString& AValue)
{
    // Leading or trailing whitespace also forces quotes, so it survives readers that trim unquoted
    // fields. For example, a,b is written quoted, and a quote inside the value is doubled; an
    // empty value stays empty and unquoted.
    const bool quote = AValue.contains(u',') || AValue.contains(u'"') || AValue.contains(u'\r') ||
                       AValue.contains(u'\n') ||
                       (!AValue.isEmpty() && (AValue.front().isSpace() || AValue.back().isSpace()));
    if (!quote)
        return AValue;
    QString v = AValue;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + v + u'"';
}

QString TGridExport::RtfEscape(const QString& AValue)
{
    QString out;
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const char16_t c = AValue.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += QChar(c);
        } else if (c == u'\r') {
            // A CR LF pair is consumed together, so it yields one \line rather than two.
            if (i + 1 < AValue.size() && AValue.at(i + 1) == u'\n')
                ++i;
            // The trailing space ends the control word, so the text after it is not read as part
            // of it.
            out += QLatin1String("\\line ");
        } else if (c == u'\n') {
            out += QLatin1String("\\line ");
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (c < 0x20) {
            // other control characters have no place in a cell
        } else if (c < 0x80) {
            out += QChar(c);
        } else {
            // RTF wants signed 16-bit numbers; "?" is what readers without Unicode show.
            out += QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<qint16>(c)));
        }
    }
    return out;
}

QByteArray TGridExport::ToCsv(const TGridExportTable& ATable)
{
    QString text;
    QStringList fields;
    // A header line from the titles comes first, then one line per row. Each row is written with
    // however many cells it holds, even when that differs from the column count, and every line,
    // the last included, ends in CR LF.
    for (const auto& c : ATable.Columns)
        fields << CsvField(c.Title);
    text += fields.join(u',') + QLatin1String("\r\n");
    for (const auto& row : ATable.Rows) {
        fields.clear();
        for (const auto& cell : row)
            fields << CsvField(cell.Text);
        text += fields.join(u',') + QLatin1String("\r\n");
    }
    return WithBom(text);
}

QByteArray TGridExport::ToText(const TGridExportTable& ATable)
{
    // Tab-separated lines; a tab or line break inside a value would start a new cell or row.
    auto clean = [](QString v) {
        // CR LF is replaced first, so it becomes one space rather than two.
        v.replace(QLatin1String("\r\n"), QLatin1String(" "));
        v.replace(u'\r', u' ');
        v.replace(u'\n', u' ');
        v.replace(u'\t', u' ');
        return v;
    };
    QString text;
    QStringList fields;
    for (const auto& c : ATable.Columns)
        fields << clean(c.Title);
    text += fields.join(u'\t') + QLatin1String("\r\n");
    for (const auto& row : ATable.Rows) {
        fields.clear();
        for (const auto& cell : row)
            fields << clean(cell.Text);
        text += fields.join(u'\t') + QLatin1String("\r\n");
    }
    return WithBom(text);
}

QByteArray TGridExport::ToHtml(const TGridExportTable& ATable)
{
    QString html;
    html += QLatin1String("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>");
    html += HtmlText(ATable.Caption);
    html += QLatin1String("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (const auto& c : ATable.Columns)
        html += QStringLiteral("<th>%1</th>").arg(HtmlText(c.Title));
    html += QLatin1String("</tr>\r\n");
    for (const auto& row : ATable.Rows) {
        html += QLatin1String("<tr>");
        for (int i = 0; i < row.size(); ++i) {
            // Cells beyond the column list fall back to left alignment.
            const Qt::Alignment a = i < ATable.Columns.size() ? ATable.Columns.at(i).Alignment : Qt::AlignLeft;
            html += QStringLiteral("<td align=\"%1\">%2</td>").arg(AlignName(a), HtmlText(row.at(i).Text));
        }
        html += QLatin1String("</tr>\r\n");
    }
    html += QLatin1String("</table>\r\n</body>\r\n</html>\r\n");
    // Plain UTF-8 without a byte-order mark; the meta charset tag names the encoding.
    return html.toUtf8();
}

QByteArray TGridExport::ToRtf(const TGridExportTable& ATable)
{
    QString rtf;
    rtf += QLatin1String("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n\\f0\\fs18\r\n");
    // Built once and repeated before every row, since an RTF table defines its cells row by row.
    QString rowDef = QLatin1String("\\trowd\\trgaph60");
    int right = 0;
    for (const auto& c : ATable.Columns) {
        // Right edges add up, with each column at least 20 pixels: widths 64 and 10 give
        // \cellx960, then \cellx1260.
        right += qMax(c.Width, 20) * 15;   // pixels to twips at 96 dpi
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    auto cellAlign = [](Qt::Alignment a) {
        if (a & Qt::AlignHCenter)
            return QStringLiteral("\\qc");
        if (a & Qt::AlignRight)
            return QStringLiteral("\\qr");
        return QStringLiteral("\\ql");
    };
    auto writeRow = [&](const QStringList& texts, bool bold) {
        rtf += rowDef + QLatin1String("\r\n");
        // Exactly one cell per column: missing texts become empty cells, and extra cells in a row
        // are dropped.
        for (int i = 0; i < ATable.Columns.size(); ++i) {
            const QString text = i < texts.size() ? texts.at(i) : QString();
            // The header row's text sits between \b and \b0, so the bold does not carry into the
            // next cell.
            rtf += QLatin1String("\\pard\\intbl") + cellAlign(ATable.Columns.at(i).Alignment) +
                   (bold ? QLatin1String("\\b ") : QLatin1String(" ")) + RtfEscape(text) +
                   (bold ? QLatin1String("\\b0") : QLatin1String("")) + QLatin1String("\\cell\r\n");
        }
        rtf += QLatin1String("\\row\r\n");
    };
    QStringList titles;
    for (const auto& c : ATable.Columns)
        titles << c.Title;
    writeRow(titles, true);
    for (const auto& row : ATable.Rows) {
        QStringList texts;
        for (const auto& cell : row)
            texts << cell.Text;
        writeRow(texts, false);
    }
    rtf += QLatin1String("\\pard\r\n}\r\n");
    return rtf.toLatin1();   // every non-ASCII character is escaped above
}

QByteArray TGridExport::ToSpreadsheetXml(const TGridExportTable& ATable)
{
    QString x;
    x += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                       " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                       " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
                       " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
                       " <Styles>\r\n"
                       "  <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Center\"/></Style>\r\n"
                       "  <Style ss:ID=\"title\"><Font ss:Bold=\"1\"/><Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/></Style>\r\n"
                       "  <Style ss:ID=\"left\"><Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Center\" ss:WrapText=\"1\"/></Style>\r\n"
                       "  <Style ss:ID=\"center\"><Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\" ss:WrapText=\"1\"/></Style>\r\n"
                       "  <Style ss:ID=\"right\"><Alignment ss:Horizontal=\"Right\" ss:Vertical=\"Center\" ss:WrapText=\"1\"/></Style>\r\n"
                       " </Styles>\r\n"
                       " <Worksheet ss:Name=\"Sheet1\">\r\n"
                       "  <Table>\r\n");
    // Integer math with a 20-pixel floor: a 64-pixel column gives 48 points, and a 10-pixel one
    // gives 15.
    for (const auto& c : ATable.Columns)
        x += QStringLiteral("   <Column ss:Width=\"%1\"/>\r\n").arg(qMax(c.Width, 20) * 3 / 4);   // pixels to points
    x += QLatin1String("   <Row>");
    for (const auto& c : ATable.Columns)
        x += QStringLiteral("<Cell ss:StyleID=\"title\"><Data ss:Type=\"String\">%1</Data></Cell>").arg(XmlText(c.Title));
    x += QLatin1String("</Row>\r\n");
    for (const auto& row : ATable.Rows) {
        x += QLatin1String("   <Row>");
        for (int i = 0; i < row.size(); ++i) {
            const Qt::Alignment a = i < ATable.Columns.size() ? ATable.Columns.at(i).Alignment : Qt::AlignLeft;
            const TGridExportCell& cell = row.at(i);
            bool ok = false;
            // A cell is written as a Number only when Number is valid, converts to double and is
            // finite. NaN, infinity and non-numeric fields fall back to the displayed text as a
            // String.
            const double number = cell.Number.isValid() ? cell.Number.toDouble(&ok) : 0.0;
            if (ok && qIsFinite(number))
                x += QStringLiteral("<Cell ss:StyleID=\"%1\"><Data ss:Type=\"Number\">%2</Data></Cell>")
                         .arg(AlignName(a), FloatToStrGeneral(number));
            else
                x += QStringLiteral("<Cell ss:StyleID=\"%1\"><Data ss:Type=\"String\">%2</Data></Cell>")
                         .arg(AlignName(a), XmlText(cell.Text));
        }
        x += QLatin1String("</Row>\r\n");
    }
    x += QLatin1String("  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n");
    // The XML declaration above names UTF-8, so no byte-order mark is added.
    return x.toUtf8();
}

QByteArray TGridExport::Render(const TGridExportTable& ATable, TGridExportFormat AFormat)
{
    // Through Info's fallback, an unknown format gets the xls writer.
    return Info(AFormat).Writer(ATable);
}

bool TGridExport::WriteFile(const QString& AFileName, const TGridExportTable& ATable, TGridExportFormat AFormat,
                            QString& AError)
{
    AError.clear();
    // Whole or not at all, every write checked (QSaveFile renames even after a failed last write).
    return TxSafeFile::WriteAtomic(AFileName, Render(ATable, AFormat), &AError, 0600);
}
