/*
 * Tests TGridExport, which renders a caption, columns and rows as xls (spreadsheet XML), txt, csv,
 * htm or rtf bytes and writes them to files. SampleTable holds cells that stress each format:
 * commas and quotes, a CR LF inside a cell, markup-like text and formula-like text. The file names
 * and filters are checked first, then each writer's escaping, then WriteFile's success and
 * failure.
 */
#include "views/grid_export.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TGridExportTable SampleTable()
{
    TGridExportTable t;
    t.Caption = QStringLiteral("记事 <本>");
    // Each column is a caption, an alignment and a width. Each cell is a display text and an
    // optional value; only 1,234.50 carries one (1234.5).
    t.Columns = {{QStringLiteral("标题"), Qt::AlignLeft, 120}, {QStringLiteral("金额"), Qt::AlignRight, 60}};
    t.Rows = {
        {{QStringLiteral("a,b \"c\""), {}}, {QStringLiteral("1,234.50"), 1234.5}},
        {{QStringLiteral("第一行\r\n第二行"), {}}, {QString(), {}}},
        {{QStringLiteral("<script>&'x'"), {}}, {QStringLiteral("=1+2"), {}}},
    };
    return t;
}

} // namespace

TEST(GridExportNames, SuggestedNameAndExtensions)
{
    const TDateTime at = EncodeDateTime(2024, 5, 1, 9, 3, 7);
    // The name is the caption, or a default prefix when it is empty, followed by the time as
    // yyyyMMdd_hhmmss and .xls: 2024-05-01 09:03:07 gives 20240501_090307.
    EXPECT_EQ(TGridExport::SuggestedFileName(QString(), at), QStringLiteral("导出记录_20240501_090307.xls"));
    EXPECT_EQ(TGridExport::SuggestedFileName(QStringLiteral("记事"), at), QStringLiteral("记事_20240501_090307.xls"));

    // The filter chosen gives the format; the extension is appended unless already there.
    EXPECT_EQ(TGridExport::FormatOfFilterIndex(2), efCsv);
    EXPECT_EQ(TGridExport::FileNameWithExtension(QStringLiteral("report"), efCsv), QStringLiteral("report.csv"));
    // The name is trimmed, and the suffix check ignores case. The check needs the dot, so
    // "reportcsv" still gets one, and another format's suffix is kept with the new one appended.
    EXPECT_EQ(TGridExport::FileNameWithExtension(QStringLiteral(" report.CSV "), efCsv), QStringLiteral("report.CSV"));
    EXPECT_EQ(TGridExport::FileNameWithExtension(QStringLiteral("report.csv"), efXls), QStringLiteral("report.csv.xls"));
    EXPECT_EQ(TGridExport::FileNameWithExtension(QStringLiteral("reportcsv"), efCsv), QStringLiteral("reportcsv.csv"));
    const QStringList filters = TGridExport::FilterText().split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 5);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Excel 文件")));
    EXPECT_TRUE(filters[4].contains(QStringLiteral("*.rtf")));
    // Indexes outside 0 to 4 fall back to xls.
    EXPECT_EQ(TGridExport::FormatOfFilterIndex(-1), efXls);
    EXPECT_EQ(TGridExport::FormatOfFilterIndex(5), efXls);

    // Each filter names the suffix of the format it gives, and that format's writer runs.
    const struct {
        const char* suffix;
        QByteArray start;
    } expected[] = {{"xls", "<?xml"}, {"txt", "\xEF\xBB\xBF" "标题\t金额"}, {"csv", "\xEF\xBB\xBF" "标题,金额"},
                    {"htm", "<!DOCTYPE html>"}, {"rtf", "{\\rtf1"}};
    for (int i = 0; i < filters.size(); ++i) {
        const TGridExportFormat format = TGridExport::FormatOfFilterIndex(i);
        EXPECT_EQ(TGridExport::Extension(format), QLatin1String(expected[i].suffix)) << i;
        EXPECT_TRUE(filters[i].contains(QStringLiteral("*.") + QLatin1String(expected[i].suffix))) << i;
        EXPECT_TRUE(TGridExport::Render(SampleTable(), format).startsWith(expected[i].start)) << i;
    }
}

TEST(GridExportCsv, QuotesCommasQuotesAndLineBreaks)
{
    EXPECT_EQ(TGridExport::CsvField(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(TGridExport::CsvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    EXPECT_EQ(TGridExport::CsvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(TGridExport::CsvField(QStringLiteral("x\ny")), QStringLiteral("\"x\ny\""));
    // A leading space also forces quoting, and quotes inside a field are doubled.
    EXPECT_EQ(TGridExport::CsvField(QStringLiteral(" pad")), QStringLiteral("\" pad\""));

    const QByteArray csv = TGridExport::ToCsv(SampleTable());
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Rows end in CR LF, and an empty cell becomes an empty field; markup-like and formula-like
    // text is written unquoted.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
              QStringLiteral("标题,金额\r\n"
                             "\"a,b \"\"c\"\"\",\"1,234.50\"\r\n"
                             "\"第一行\r\n第二行\",\r\n"
                             "<script>&'x',=1+2\r\n"));
}

TEST(GridExportHtml, EveryValueIsEscaped)
{
    const QString html = QString::fromUtf8(TGridExport::ToHtml(SampleTable()));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>记事 &lt;本&gt;</title>")));
    // A left-aligned column gives align="left", and &, <, > and ' are all escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"left\">&lt;script&gt;&amp;&#39;x&#39;</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("第一行<br>第二行")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">1,234.50</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
}

TEST(GridExportOtherFormats, TextRtfAndSpreadsheet)
{
    const QString text = QString::fromUtf8(TGridExport::ToText(SampleTable()).mid(3));
    // The text writer turns a line break inside a cell into a space. Piece 2 is the second data
    // row, with the header at 0, and it ends in a tab before the empty amount.
    EXPECT_EQ(text.split(QStringLiteral("\r\n"))[2], QStringLiteral("第一行 第二行\t"));

    const QByteArray rtf = TGridExport::ToRtf(SampleTable());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\u26631?"));   // 标 as a signed 16-bit code
    // RTF leaves markup characters alone; only braces and backslashes are escaped, as RtfEscape
    // shows.
    EXPECT_TRUE(rtf.contains("<script>&'x'"));
    EXPECT_EQ(TGridExport::RtfEscape(QStringLiteral("{a\\b}")), QStringLiteral("\\{a\\\\b\\}"));

    const QString xml = QString::fromUtf8(TGridExport::ToSpreadsheetXml(SampleTable()));
    EXPECT_TRUE(xml.contains(QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>")));
    // The cell that has a value is typed Number and written from the value, not from its display
    // text.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"Number\">1234.5</Data>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"String\">&lt;script&gt;&amp;&#39;x&#39;</Data>")));
    // A value that looks like a formula stays text.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"String\">=1+2</Data>")));
    // A line break inside a cell is written as &#10;.
    EXPECT_TRUE(xml.contains(QStringLiteral("第一行&#10;第二行")));
}

TEST(GridExportFile, WritesAndReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QString path = dir.filePath(QStringLiteral("report.htm"));
    ASSERT_TRUE(TGridExport::WriteFile(path, SampleTable(), efHtm, error)) << qPrintable(error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes that ToHtml renders.
    EXPECT_EQ(f.readAll(), TGridExport::ToHtml(SampleTable()));

    // A path inside a missing subdirectory cannot be written, so the call answers false and fills
    // error.
    EXPECT_FALSE(TGridExport::WriteFile(dir.filePath(QStringLiteral("missing/report.csv")), SampleTable(), efCsv, error));
    EXPECT_FALSE(error.isEmpty());
}
