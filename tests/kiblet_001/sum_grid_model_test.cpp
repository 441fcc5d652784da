/*
 * Checks the summing grid model for both layouts: kind 2 has a name and a value column, and kind 3
 * has name, quantity, unit price and amount. Cells are written through SetCellText or setData, and
 * the money rule is applied as a separate step. Results are then read back through DoSum, data
 * roles, the stored text, the summary and the copy text. The helpers below address data cells from
 * column 1 on, so each cell list starts with the name.
 */
#include "kiblets/001/sum_grid_model.h"

#include <gtest/gtest.h>

#include <ostream>

// Gives GoogleTest a readable, quoted form of QString values, so failing EXPECT_EQ messages show
// text instead of raw bytes.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using M = TSumGridModel;

// ACells[0] lands in column 1, so a list for kind 3 is name, quantity, price, amount; column 0 is
// never written here.
void SetRow(TSumGridModel& AModel, int ARow, const QStringList& ACells)
{
    for (int c = 0; c < ACells.size(); ++c)
        AModel.SetCellText(ARow, c + 1, ACells.at(c));
}

// Reads columns 1 to columnCount()-1, which gives two cells for kind 2 and four for kind 3,
// matching what SetRow writes.
QStringList Row(const TSumGridModel& AModel, int ARow)
{
    QStringList cells;
    for (int c = 1; c < AModel.columnCount(); ++c)
        cells << AModel.CellText(ARow, c);
    return cells;
}

// Each case writes a cell, then applies the money rule to that column and compares quantity, price
// and amount.
TEST(SumGridModel, MoneyCellRules)
{
    // For example, typing 5 as the price of an empty row fills quantity 1 and amount 5, while
    // typing an amount empties quantity and price. The case with 0.1 × 3 expects "0.3", so the
    // product is shown without float noise.
    const struct {
        QStringList Before;   // qty, price, amount
        int Column;
        QString Typed;
        QStringList After;
    } cases[] = {
        {{"", "", ""}, M::colPrice, "5", {"1", "5", "5"}},
        {{"2", "3", "6"}, M::colMoney, "7", {"", "", "7"}},
        {{"", "", ""}, M::colQty, "3", {"3", "0", "0"}},
        {{"2", "3", "6"}, M::colQty, "4", {"4", "3", "12"}},
        {{"2", "1.1", "2.2"}, M::colQty, "3", {"3", "1.1", "3.3"}},
        {{"2", "3", "6"}, M::colQty, "", {"", "", ""}},
        {{"2", "3", "6"}, M::colPrice, "  ", {"", "  ", ""}},
        {{"abc", "", ""}, M::colPrice, "2", {"abc", "2", "0"}},
        {{"2", "3", "6"}, M::colName, "苹果", {"2", "3", "6"}},
        {{"0.1", "3", ""}, M::colPrice, "3", {"0.1", "3", "0.3"}},
    };
    for (const auto& c : cases) {
        // A fresh model per case keeps cells from one case from leaking into the next.
        TSumGridModel model(3);
        // Before lists only the money cells, so an empty name is put in front to line up with
        // column 1.
        SetRow(model, 0, QStringList{QString()} + c.Before);
        model.SetCellText(0, c.Column, c.Typed);
        // Writing a cell does not by itself apply the rule, so the rule is called explicitly, as
        // the editor does after an edit.
        model.ApplyMoneyCellRule(0, c.Column);
        // mid(1) drops the name column, which the rule never changes except through the colName
        // case, where the money cells must stay as they were.
        EXPECT_EQ(Row(model, 0).mid(1), c.After) << "column " << c.Column << " typed " << qPrintable(c.Typed);
    }
    // Delete outside the editor: the rule as if the cell had been emptied.
    TSumGridModel model(3);
    SetRow(model, 0, {"a", "2", "3", "6"});
    // With the flag set, quantity still holds "2", yet price and amount are cleared exactly as if
    // the quantity cell had been emptied.
    model.ApplyMoneyCellRule(0, M::colQty, true);
    EXPECT_EQ(Row(model, 0), (QStringList{"a", "2", "", ""}));
}

TEST(SumGridModel, SumsAndErrorRows)
{
    TSumGridModel money(3);
    // A row with only a name is neither an error nor counted.
    SetRow(money, 0, {"只有名称", "", "", ""});
    SetRow(money, 1, {"苹果", "2", "3", "6"});
    SetRow(money, 2, {"梨", "x", "3", "6"});
    SetRow(money, 3, {"", "", "", "7"});
    SetRow(money, 4, {"", "1", "2", ""});
    SetRow(money, 6, {"", "", "", "1e"});
    TMySumResult result;
    // Only rows with an amount count: row 2 (6) and row 4 (7) give NumberCount 2 and SumValue 13.
    // SumQty 2 comes only from row 2, so the amountless row {1, 2} adds nothing.
    money.DoSum(result);
    EXPECT_FALSE(result.IsSuccess);
    // Error rows are reported by their 1-based row number and joined with "、": "x" in row 3 and
    // "1e" in row 7.
    EXPECT_EQ(result.ErrorRows, QStringLiteral("3、7"));
    EXPECT_EQ(result.NumberCount, 2);
    EXPECT_DOUBLE_EQ(result.SumQty, 2);
    EXPECT_DOUBLE_EQ(result.SumValue, 13);
    // InvalidRole marks the bad cell and the row's number cell, but not the valid price cell or
    // the number cell of a good row.
    EXPECT_TRUE(money.data(money.index(2, M::colQty), M::InvalidRole).toBool());
    EXPECT_FALSE(money.data(money.index(2, M::colPrice), M::InvalidRole).toBool());
    EXPECT_TRUE(money.data(money.index(2, M::colNo), M::InvalidRole).toBool());
    EXPECT_FALSE(money.data(money.index(1, M::colNo), M::InvalidRole).toBool());
    // Unit prices and amounts show two decimals; the cell keeps what was typed.
    EXPECT_EQ(money.data(money.index(1, M::colMoney)).toString(), QStringLiteral("6.00"));
    EXPECT_EQ(money.data(money.index(1, M::colQty)).toString(), QStringLiteral("2"));
    EXPECT_EQ(money.CellText(1, M::colMoney), QStringLiteral("6"));

    // For kind 2, blanks are skipped, " 2.5 " is trimmed and counted, and "abc" in row 3 is the
    // only error, giving 1 + 2.5 = 3.5.
    TSumGridModel single(2);
    SetRow(single, 0, {"a", "1"});
    SetRow(single, 1, {"b", ""});
    SetRow(single, 2, {"c", "abc"});
    SetRow(single, 3, {"", " 2.5 "});
    single.DoSum(result);
    EXPECT_EQ(result.ErrorRows, QStringLiteral("3"));
    EXPECT_EQ(result.NumberCount, 2);
    EXPECT_DOUBLE_EQ(result.SumValue, 3.5);
    // The same result object is reused, so DoSum must reset the error rows and success flag rather
    // than add to them.
    single.SetCellText(2, M::colValue, QString());
    single.DoSum(result);
    EXPECT_TRUE(result.IsSuccess);
    EXPECT_TRUE(result.ErrorRows.isEmpty());
}

TEST(SumGridModel, StoredTextRoundTripsAwkwardCells)
{
    // These texts imitate the stored format itself ("=", "RowCount=", "n@Value=") and include
    // tabs, padding and lone blanks, which must survive unchanged.
    const QStringList awkward = {"a=b",      "  padded  ", "RowCount=99", "3@Value=5", "中文名称", "=",
                                 "1@Name=x", "x\ty",       "50%",         "'; drop",   " "};
    for (int kind : {2, 3}) {
        TSumGridModel source(kind);
        int row = 0;
        for (const QString& text : awkward) {
            for (int c = 1; c < source.columnCount(); ++c)
                source.SetCellText(row, c, QStringLiteral("%1|%2").arg(text).arg(c));
            // Eleven texts exceed the default ten rows, so the grid is grown before each next row.
            source.EnsureRowsBelow(row);
            ++row;
        }
        // A cell far below the others makes the stored row count cover rows that are empty in
        // between.
        source.SetCellText(row + 5, M::colName, QStringLiteral("far down"));
        const QString stored = source.GetInputValuesText();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("RowCount=%1\r\n").arg(source.GridRowCount()))) << kind;

        TSumGridModel loaded(kind);
        loaded.SetInputValuesText(stored);
        EXPECT_EQ(loaded.DataRowCount(), source.DataRowCount()) << kind;
        for (int r = 0; r < source.DataRowCount(); ++r)
            EXPECT_EQ(Row(loaded, r), Row(source, r)) << "kind " << kind << " row " << r;
        // Writing the loaded grid again must reproduce the same text byte for byte.
        EXPECT_EQ(loaded.GetInputValuesText(), stored);
    }
}

TEST(SumGridModel, LineBreaksNeverReachTheStoredText)
{
    TSumGridModel model(2);
    // CR LF, LF and CR each become one space, so "2@Value=999" can never become a stored line of
    // its own.
    EXPECT_TRUE(model.setData(model.index(0, M::colName), QStringLiteral("first\r\n2@Value=999\nthird\rend")));
    EXPECT_EQ(model.CellText(0, M::colName), QStringLiteral("first 2@Value=999 third end"));
    model.SetCellText(0, M::colValue, QStringLiteral("1\n"));
    TSumGridModel loaded(2);
    loaded.SetInputValuesText(model.GetInputValuesText());
    EXPECT_EQ(loaded.CellText(0, M::colName), QStringLiteral("first 2@Value=999 third end"));
    // The embedded key was not read back as a cell of row 2.
    EXPECT_EQ(loaded.CellText(1, M::colValue), QString());
    // SetCellText goes through the same cleaning, and the trailing space from the removed line
    // break is kept.
    EXPECT_EQ(loaded.CellText(0, M::colValue), QStringLiteral("1 "));
}

TEST(SumGridModel, ReadingStoredText)
{
    // Keys without regard to case; missing keys empty the cell; a blank text changes nothing.
    TSumGridModel single(2);
    SetRow(single, 0, {"old", "1"});
    // A text of only blanks and a line break leaves the existing cells untouched.
    single.SetInputValuesText(QStringLiteral("   \r\n"));
    EXPECT_EQ(Row(single, 0), (QStringList{"old", "1"}));
    // Keys match regardless of case, and only the first "=" splits, so the value "2=2" is kept.
    // Lines without a row key are skipped. A stored RowCount of 15 yields 14 data rows, and row 1,
    // having no keys, is emptied.
    single.SetInputValuesText(QStringLiteral("rowcount=15\n2@NAME=Two\n2@value=2=2\nnonsense\n=x\n14@Value=14"));
    EXPECT_EQ(single.DataRowCount(), 14);
    EXPECT_EQ(Row(single, 0), (QStringList{"", ""}));
    EXPECT_EQ(Row(single, 1), (QStringList{"Two", "2=2"}));
    EXPECT_EQ(single.CellText(13, M::colValue), QStringLiteral("14"));
    // A smaller stored count never shrinks the grid.
    single.SetInputValuesText(QStringLiteral("RowCount=3\n1@Value=5"));
    EXPECT_EQ(single.DataRowCount(), 14);

    // The money grid empties every cell first and fills only the stored rows.
    TSumGridModel money(3);
    SetRow(money, 5, {"stale", "1", "1", "1"});
    // Row 6 lies beyond the stored count of 3, so its quantity is not loaded, and the stale row 6
    // stays empty.
    money.SetInputValuesText(QStringLiteral("RowCount=3\n1@GoodsName=a\n1@Money=5\n6@Qty=9"));
    EXPECT_EQ(Row(money, 0), (QStringList{"a", "", "", "5"}));
    EXPECT_EQ(Row(money, 5), (QStringList{"", "", "", ""}));
    // A count no grid ever had is not followed.
    TSumGridModel huge(2);
    huge.SetInputValuesText(QStringLiteral("RowCount=999999999\n1@Value=1"));
    // The grid is capped at 10000 data rows, whatever count the text asks for.
    EXPECT_LE(huge.DataRowCount(), 10000);
}

TEST(SumGridModel, RowsGrowAndRenumber)
{
    TSumGridModel model(2);
    EXPECT_EQ(model.GridRowCount(), 10);
    // Asking for rows below row index 8 keeps two rows past it, giving 11 data rows.
    model.EnsureRowsBelow(8);
    EXPECT_EQ(model.DataRowCount(), 11);
    model.SetCellText(10, M::colName, QStringLiteral("last"));
    // Content in row index 10 needs two empty rows after it, giving 13; a second call adds
    // nothing.
    model.EnsureEmptyRowsBelowContent();
    EXPECT_EQ(model.DataRowCount(), 13);
    model.EnsureEmptyRowsBelowContent();
    EXPECT_EQ(model.DataRowCount(), 13);
    model.SetCellText(3, M::colValue, QStringLiteral("4"));
    // Deleting shifts later rows up, so the value 4 moves to row index 2, the number column
    // renumbers to "3", and "last" moves up to row index 9.
    model.DeleteRow(2);
    EXPECT_EQ(model.CellText(2, M::colValue), QStringLiteral("4"));
    EXPECT_EQ(model.data(model.index(2, M::colNo)).toString(), QStringLiteral("3"));
    EXPECT_EQ(model.DataRowCount(), 12);
    EXPECT_EQ(model.LastContentRow(), 9);
    // Clearing empties the cells but keeps all 12 rows.
    model.ClearAllCells();
    EXPECT_TRUE(model.IsAllEmpty());
    EXPECT_EQ(model.DataRowCount(), 12);
}

TEST(SumGridModel, SummaryAndCopyText)
{
    TSumGridModel single(2);
    // Texts are trimmed, the name and value are joined directly, empty rows are skipped, and rows
    // are joined with "，".
    SetRow(single, 0, {" 房租 ", " 3000 "});
    SetRow(single, 2, {"", "5"});
    SetRow(single, 3, {"水费", ""});
    EXPECT_EQ(single.GetInputValuesDesc(), QStringLiteral("房租3000，5，水费"));
    TSumGridModel money(3);
    SetRow(money, 0, {"苹果", "2", "3", "6"});
    SetRow(money, 1, {"", "4", "", ""});
    SetRow(money, 2, {"梨", "", "", "5"});
    SetRow(money, 3, {"", "", "", "9"});
    // In money rows the name is followed by "*quantity". A row with only an amount is left out of
    // the summary.
    EXPECT_EQ(money.GetInputValuesDesc(), QStringLiteral("苹果*2，4，梨"));
    TSumGridModel longDesc(2);
    longDesc.EnsureRowsBelow(100);
    for (int r = 0; r < 100; ++r)
        longDesc.SetCellText(r, M::colValue, QStringLiteral("123"));
    // A hundred values would make 399 characters, and the summary is cut to 200.
    EXPECT_EQ(longDesc.GetInputValuesDesc().size(), 200);

    TSumGridModel copy(3);
    SetRow(copy, 0, {"苹果", "2", "3", "6"});
    SetRow(copy, 1, {"a very long goods name", "1", "12345678901", "12345678901"});
    // The total is passed in as ready text and printed as given at the end of the last line.
    const QStringList lines = copy.GetCopyText(QStringLiteral("12345678907.00")).split(QLatin1Char('\n'));
    // One header line, one line per data row including empty rows, and one total line.
    ASSERT_EQ(lines.size(), 1 + copy.DataRowCount() + 1);
    EXPECT_EQ(lines.at(0), QStringLiteral("序号    名称                           数量          单价             金额"));
    EXPECT_EQ(lines.at(1), QStringLiteral("[1]     苹果                              2             3                6"));
    EXPECT_EQ(lines.at(2),
              QStringLiteral("[2]     a very long goods name            1   12345678901      12345678901"));
    // An empty row still gets its "[n]" and is padded to the full line width.
    EXPECT_EQ(lines.at(3), QStringLiteral("[3]") + QString(71, QLatin1Char(' ')));
    EXPECT_EQ(lines.last(),
              QStringLiteral("合计") + QString(56, QLatin1Char(' ')) + QStringLiteral("12345678907.00"));
}

} // namespace
