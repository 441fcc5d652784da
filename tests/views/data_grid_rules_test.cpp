/*
 * Unit tests for the parsing and rule helpers behind the data grid view, run with Google Test over
 * small literal inputs. Each test calls static or free functions directly, without creating a grid
 * widget. The three Q_OBJECT classes exist only to give SettingsName real class names, and that is
 * why the moc output is included at the end.
 */
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/grid_column_settings.h"
#include "views/last_where.h"
#include "views/record_drag.h"

#include <QMimeData>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>

TEST(DataSetTranslatorLines, DefaultSectionCutsCommentsAndStopsAtTheFirstSection)
{
    // Leading spaces are trimmed and a trailing "//" comment or anything after ";" is cut. CRLF
    // and LF both end a line. Blank lines and lines starting with ";" are dropped, and the "[en]"
    // header ends the default section, so its Title line is never returned.
    const QString text = QStringLiteral("  Title,文档标题,50,left // the title\r\n"
                                        "\r\n"
                                        "; a whole comment line\n"
                                        "Flag,标记,5,center;trailing\n"
                                        "   \n"
                                        "[en]\n"
                                        "Title,Title,50,left\n");
    EXPECT_EQ(TDataSetTranslator::DefaultSectionLines(text),
              QStringList({QStringLiteral("Title,文档标题,50,left"), QStringLiteral("Flag,标记,5,center")}));
    // A section header on the first line means there is no default section, so the result is
    // empty.
    EXPECT_TRUE(TDataSetTranslator::DefaultSectionLines(QStringLiteral("[zh]\nTitle,a,1,left")).isEmpty());
}

TEST(DataSetTranslatorLines, LinesTable)
{
    struct Case {
        const char* line;
        bool valid;
        const char* field;
        const char* label;
        int width;
        Qt::Alignment alignment;
        const char* format;
        bool hidden;
    };
    // The alignment token is read case-insensitively or as a digit: "2" gives right, "1" center
    // and "0" left, while an unknown word falls back to left. Items after the alignment are joined
    // back with commas, so "#,##0.00" survives as one format. A leading "/" hides the field and is
    // stripped from its name. With no numeric item, Width stays -1. Only three items, or an empty
    // field name, make the line invalid.
    const Case cases[] = {
        {"Calc_CreationDateTime,创建时间,18,left", true, "Calc_CreationDateTime", "创建时间", 18, Qt::AlignLeft, "", false},
        // The third item decides which of the two is the width.
        {"Title,文档标题,center,50", true, "Title", "文档标题", 50, Qt::AlignHCenter, "", false},
        {"Money,金额,12,2,#,##0.00", true, "Money", "金额", 12, Qt::AlignRight, "#,##0.00", false},
        {"BusinessDateTime, 时间 ,11, CENTER ,yyyy-mm-dd", true, "BusinessDateTime", "时间", 11, Qt::AlignHCenter,
         "yyyy-mm-dd", false},
        {"/GroupID,分组,10,Right", true, "GroupID", "分组", 10, Qt::AlignRight, "", true},
        {"Flag,,5,1", true, "Flag", "", 5, Qt::AlignHCenter, "", false},
        {"Flag,标记,5,0", true, "Flag", "标记", 5, Qt::AlignLeft, "", false},
        {"Flag,标记,5,justify", true, "Flag", "标记", 5, Qt::AlignLeft, "", false},
        {"Flag,标记,left,wide", true, "Flag", "标记", -1, Qt::AlignLeft, "", false},
        {"Flag,标记,5", false, "", "", -1, Qt::AlignLeft, "", false},
        {",标记,5,left", false, "", "", -1, Qt::AlignLeft, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TTranslatorLine line;
        // ASSERT stops the whole test at the first row whose validity is wrong.
        ASSERT_EQ(TDataSetTranslator::ParseLine(QString::fromUtf8(c.line), line), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(line.FieldName, QString::fromUtf8(c.field));
        EXPECT_EQ(line.DisplayLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(line.Width, c.width);
        EXPECT_EQ(line.Alignment, c.alignment);
        EXPECT_EQ(line.DisplayFormat, QString::fromUtf8(c.format));
        EXPECT_EQ(line.Hidden, c.hidden);
    }
}

TEST(GridColumnSettings, WidthRules)
{
    // Too far out: more than 500 pixels over, or more than three times a designed width.
    EXPECT_FALSE(TGridColumnSettings::IsTooFarOut(300, 100));
    // 301 against 100 is just over three times the designed width.
    EXPECT_TRUE(TGridColumnSettings::IsTooFarOut(301, 100));
    EXPECT_TRUE(TGridColumnSettings::IsTooFarOut(400, 100));
    // 700 against 300 is 400 over and about 2.3 times, so neither limit is passed; 801 is 501
    // over.
    EXPECT_FALSE(TGridColumnSettings::IsTooFarOut(700, 300));
    EXPECT_TRUE(TGridColumnSettings::IsTooFarOut(801, 300));
    // With a designed width of 0 only the 500-pixel limit applies.
    EXPECT_FALSE(TGridColumnSettings::IsTooFarOut(500, 0));
    EXPECT_TRUE(TGridColumnSettings::IsTooFarOut(501, 0));

    const QString text = TGridColumnSettings::BuildWidthsText({
        {QStringLiteral("Title"), 104, 100},     // 4 px: the user did not mean it
        {QStringLiteral("Flag"), 46, 40},        // 6 px: a choice
        {QStringLiteral("GroupID"), 400, 100},   // 4x: a mistake
        {QStringLiteral("Remark"), 94, 100},
    });
    // Only Flag (6 px over) and Remark (6 px under) are kept, joined with CRLF and no trailing
    // line break.
    EXPECT_EQ(text, QStringLiteral("Flag=46\r\nRemark=94"));

    // Title=2, the line without "=" and "=5" are all expected to be dropped; spaces around "Remark
    // = 94 " are trimmed.
    const auto parsed = TGridColumnSettings::ParseWidthsText(QStringLiteral("Flag=46\r\nTitle=2\nbad\n=5\nRemark = 94 \n"));
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed[0].FieldName, QStringLiteral("Flag"));
    EXPECT_EQ(parsed[0].Width, 46);
    EXPECT_EQ(parsed[1].FieldName, QStringLiteral("Remark"));
    EXPECT_EQ(parsed[1].Width, 94);
    // Leading spaces, LF versus CRLF and a trailing newline do not count as differences.
    EXPECT_TRUE(TGridColumnSettings::SameWidthsText(QStringLiteral("A=1\r\nB=2"), QStringLiteral(" A=1\nB=2\n")));
    EXPECT_FALSE(TGridColumnSettings::SameWidthsText(QStringLiteral("A=1"), QStringLiteral("A=2")));
}

TEST(GridColumnSettings, OrderRules)
{
    const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Names match regardless of case; listed columns come first in the listed order, the rest keep
    // their original order after them.
    EXPECT_EQ(TGridColumnSettings::ApplyOrderText(columns, QStringLiteral("c,a")),
              QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    // Unknown names take no position.
    EXPECT_EQ(TGridColumnSettings::ApplyOrderText(columns, QStringLiteral("X,D, ,B")),
              QStringList({QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(TGridColumnSettings::ApplyOrderText(columns, QString()), columns);
    EXPECT_TRUE(TGridColumnSettings::SameOrderText(QStringLiteral(" title,FLAG "), QStringLiteral("Title,Flag")));
}

namespace {
class TQuilletMainForm : public QObject {
    Q_OBJECT
};
class TFrame007ArticleGrid : public QObject {
    Q_OBJECT
};
class Plain : public QObject {
    Q_OBJECT
};
} // namespace

TEST(GridColumnSettings, SettingsNameDropsTheLeadingT)
{
    TQuilletMainForm form;
    TFrame007ArticleGrid frame;
    Plain plain;
    // Class names are joined with dots before the grid name, with a leading T removed where
    // present, so Plain stays whole.
    EXPECT_EQ(TGridColumnSettings::SettingsName(&form, &frame, QStringLiteral("Grid1")),
              QStringLiteral("QuilletMainForm.Frame007ArticleGrid.Grid1"));
    EXPECT_EQ(TGridColumnSettings::SettingsName(&plain, &frame, QStringLiteral("Grid1")),
              QStringLiteral("Plain.Frame007ArticleGrid.Grid1"));
    // No form object means no settings name at all.
    EXPECT_TRUE(TGridColumnSettings::SettingsName(nullptr, &frame, QStringLiteral("Grid1")).isEmpty());
}

TEST(DataGridDragOut, ThresholdsOfDistanceAndTime)
{
    const QPoint press(100, 100);
    struct Case {
        QPoint pos;
        qint64 ms;
        bool drag;
    };
    // Each axis is compared on its own, so (107,108), about 10.6 px away in a straight line, is no
    // drag. The time limit is inclusive.
    const Case cases[] = {
        {{110, 100}, 50, false},    // exactly 10 pixels is not enough
        {{111, 100}, 50, true},
        {{100, 89}, 50, true},
        {{107, 108}, 50, false},    // diagonal: each direction on its own
        {{120, 120}, 2000, true},
        {{120, 120}, 2001, false},  // too late after the press
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x() << "," << c.pos.y() << " after " << c.ms);
        EXPECT_EQ(TDataGridView::IsDragOutMove(press, c.pos, c.ms), c.drag);
    }
}

TEST(RecordDrag, PayloadRoundTripAndForeignData)
{
    TRecordDragData data;
    data.TableName = QStringLiteral("t_007_Article");
    data.KeyFieldName = QStringLiteral("ArticleID");
    data.Ids = {3, 17};
    std::unique_ptr<QMimeData> mime(CreateRecordDragMimeData(data));
    TRecordDragData back;
    ASSERT_TRUE(ReadRecordDragMimeData(mime.get(), back));
    EXPECT_EQ(back.TableName, data.TableName);
    EXPECT_EQ(back.KeyFieldName, data.KeyFieldName);
    EXPECT_EQ(back.Ids, data.Ids);

    QMimeData text;
    text.setText(QStringLiteral("3"));
    // Plain text mime data without the record payload is rejected.
    EXPECT_FALSE(ReadRecordDragMimeData(&text, back));
    EXPECT_FALSE(UnpackRecordDrag("{\"ids\":[\"x\"]}", back));
    EXPECT_FALSE(UnpackRecordDrag("not json", back));
    // The ids left from the round trip are gone after the failing reads, so a failed read is
    // expected to leave no stale ids.
    EXPECT_TRUE(back.Ids.isEmpty());
}

TEST(LastWhere, KindsAndTheirIdentifiers)
{
    TLastWhere w;
    w.SetGroupID(5);
    EXPECT_EQ(w.F_Type, wtGroupID);
    EXPECT_EQ(w.GetGroupID(), 5);
    EXPECT_EQ(w.GetFriendID(), 0);
    // Switching kind resets the others: after SetFlag the id sits in F_ID and GetGroupID reads 0.
    w.SetFlag(2);
    EXPECT_EQ(w.F_Type, wtFlag);
    EXPECT_EQ(w.F_ID, 2);
    EXPECT_EQ(w.GetGroupID(), 0);
    w.F_Salesman = QStringLiteral("张三");
    // Setting a friend clears the F_Salesman set just before.
    w.SetFriendID(9);
    EXPECT_EQ(w.GetFriendID(), 9);
    EXPECT_TRUE(w.F_Salesman.isEmpty());
    // A date range takes no id, so F_ID drops to 0; the range end is kept in FDateTimeRange.EE.
    w.SetDateTimeRange(45000, 45001.5);
    EXPECT_EQ(w.F_Type, wtDateTimeRange);
    EXPECT_EQ(w.F_ID, 0);
    EXPECT_DOUBLE_EQ(w.FDateTimeRange.EE, 45001.5);
    w.SetAll();
    EXPECT_EQ(w.F_Type, wtAllRecords);
    w.Clear();
    EXPECT_EQ(w.F_Type, wtNoneOrOther);
}

#include "data_grid_rules_test.moc"
