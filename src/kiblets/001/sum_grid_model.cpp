/*
 * Holds the grid's cells as one string list per row, one slot per column. Column 0 is never
 * written; the number it shows is the row position plus one. Kind 3 makes the money grid (name,
 * quantity, unit price, amount), and any other kind makes the single-value grid. Edits go through
 * SetCellText, which strips line breaks and reports the whole row as changed, and setData
 * additionally emits CellCommitted. DoSum, the input-text save and restore, the description and
 * the copy text all read the same cells, and invalid numeric cells show through InvalidRole and a
 * yellow background.
 */
#include "kiblets/001/sum_grid_model.h"

#include "util/number_text.h"
#include "util/tx_align_string.h"
#include "util/tx_str.h"

#include <QColor>
#include <QHash>

namespace {

// A stored row count beyond this is not a grid anybody typed.
constexpr int kMaxDataRows = 10000;
constexpr int kFirstDataRows = 9;   // 10 rows with the header row

const QString kRowCountKey = QStringLiteral("RowCount");

// TryStrToFloat is the same test DoSum applies, so highlighting and summing agree on which cells
// are numbers.
bool IsValidNumberText(const QString& AText)
{
    double value = 0;
    return TryStrToFloat(AText, value);
}

// Blank or unparsable text counts as 0, as in the money product and the quantity total.
double NumberOf(const QString& AText)
{
    return xStrToFloatDef(xTrim(AText), 0);
}

QString FirstChars(const QString& AText, int ACount)
{
    return AText.left(ACount);
}

} // namespace

// Any kind other than 3 becomes 2, so FKind is only ever 2 or 3. FCaptions and FFieldNames run in
// parallel, one entry per column, and column 0 has no field name.
TSumGridModel::TSumGridModel(int AKind, QObject* AParent) : QAbstractTableModel(AParent), FKind(AKind == 3 ? 3 : 2)
{
    if (IsMoney()) {
        FCaptions = {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单价"),
                     QStringLiteral("金额")};
        FFieldNames = {QString(), QStringLiteral("GoodsName"), QStringLiteral("Qty"), QStringLiteral("Price"),
                       QStringLiteral("Money")};
    } else {
        FCaptions = {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("数值")};
        FFieldNames = {QString(), QStringLiteral("Name"), QStringLiteral("Value")};
    }
    GrowDataRows(kFirstDataRows);
}

// Cells are single-line: "a\r\nb" becomes "a b" with one space per pair, and a lone \r or \n also
// becomes a space. The early return avoids copying text that has no breaks.
QString TSumGridModel::CellWithoutLineBreaks(const QString& AText)
{
    if (!AText.contains(QLatin1Char('\n')) && !AText.contains(QLatin1Char('\r')))
        return AText;
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// ---- cells ----

void TSumGridModel::GrowDataRows(int ACount)
{
    // Clamped to kMaxDataRows, so a stored count of 50000 yields 10000 rows. The grid only grows
    // here; a smaller ACount does nothing.
    ACount = qMin(ACount, kMaxDataRows);
    if (ACount <= DataRowCount())
        return;
    // The view must be told before the list changes; new rows go from DataRowCount() to ACount - 1
    // inclusive.
    beginInsertRows(QModelIndex(), DataRowCount(), ACount - 1);
    while (DataRowCount() < ACount) {
        QStringList row;
        // Every row gets a slot for every column, the number column included, so column indexes
        // match FCaptions.
        for (int c = 0; c < FCaptions.size(); ++c)
            row << QString();
        FCells.append(row);
    }
    endInsertRows();
}

QString TSumGridModel::CellText(int ARow, int ACol) const
{
    // Out-of-range rows and column 0 read as empty, so callers such as RowHasContent can probe any
    // row.
    if (ARow < 0 || ARow >= DataRowCount() || ACol < 1 || ACol >= FCaptions.size())
        return QString();
    return FCells.at(ARow).at(ACol);
}

void TSumGridModel::SetCellText(int ARow, int ACol, const QString& AText)
{
    if (ARow < 0 || ARow >= DataRowCount() || ACol < 1 || ACol >= FCaptions.size())
        return;
    const QString text = CellWithoutLineBreaks(AText);
    // Unchanged text emits no dataChanged.
    if (FCells[ARow][ACol] == text)
        return;
    FCells[ARow][ACol] = text;
    EmitRowChanged(ARow);
}

void TSumGridModel::ClearAllCells()
{
    for (QStringList& row : FCells) {
        // Keeps the row count and clears only columns from 1 on, then one dataChanged covers the
        // whole grid.
        for (int c = 1; c < row.size(); ++c)
            row[c].clear();
    }
    if (DataRowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(DataRowCount() - 1, columnCount() - 1));
}

void TSumGridModel::DeleteRow(int ARow)
{
    if (ARow < 0 || ARow >= DataRowCount())
        return;
    // The removal signals move the other cells along with their rows. Column 0 is derived from
    // position, so the rows below are then reported as changed in that column only.
    beginRemoveRows(QModelIndex(), ARow, ARow);
    FCells.removeAt(ARow);
    endRemoveRows();
    // The numbers below it moved up.
    if (ARow < DataRowCount())
        Q_EMIT dataChanged(index(ARow, 0), index(DataRowCount() - 1, 0));
}

bool TSumGridModel::RowHasContent(int ARow) const
{
    // Starts at column 1 because column 0 never holds text.
    for (int c = 1; c < FCaptions.size(); ++c) {
        if (!CellText(ARow, c).isEmpty())
            return true;
    }
    return false;
}

bool TSumGridModel::IsAllEmpty() const
{
    return LastContentRow() < 0;
}

int TSumGridModel::LastContentRow() const
{
    for (int r = DataRowCount() - 1; r >= 0; --r) {
        if (RowHasContent(r))
            return r;
    }
    // -1 when every cell is empty, which IsAllEmpty and EnsureEmptyRowsBelowContent rely on.
    return -1;
}

void TSumGridModel::EnsureRowsBelow(int ARow, int ACount)
{
    // Makes ACount rows exist after ARow: ARow 5 with ACount 2 needs 8 rows, that is indices 6 and
    // 7.
    GrowDataRows(ARow + 1 + ACount);
}

void TSumGridModel::EnsureEmptyRowsBelowContent(int ACount)
{
    // With content last in row 4 and ACount 2 this needs 7 rows. An empty grid asks for -1 + 1 + 2
    // = 2, below the nine already there, so nothing changes.
    GrowDataRows(LastContentRow() + 1 + ACount);
}

bool TSumGridModel::IsNumericColumn(int ACol) const
{
    // In the money grid every column from colQty to colMoney is numeric; otherwise only colValue
    // is.
    return IsMoney() ? ACol >= colQty && ACol <= colMoney : ACol == colValue;
}

bool TSumGridModel::IsCellInvalid(int ARow, int ACol) const
{
    if (!IsNumericColumn(ACol))
        return false;
    const QString text = xTrim(CellText(ARow, ACol));
    // Blank cells and non-numeric columns are never invalid; only non-empty numeric text that
    // fails to parse is.
    return !text.isEmpty() && !IsValidNumberText(text);
}

bool TSumGridModel::IsRowInvalid(int ARow) const
{
    for (int c = 1; c < FCaptions.size(); ++c) {
        if (IsCellInvalid(ARow, c))
            return true;
    }
    return false;
}

// ---- the money rule ----

void TSumGridModel::ApplyMoneyCellRule(int ARow, int ACol, bool AAsEmptied)
{
    // Out-of-range rows and the single-value grid are ignored.
    if (!IsMoney() || ARow < 0 || ARow >= DataRowCount())
        return;
    const auto product = [&] {
        return FloatToStrGeneral(NumberOf(CellText(ARow, colQty)) * NumberOf(CellText(ARow, colPrice)));
    };
    // AAsEmptied forces the cleared branch even when the cell still holds text.
    const bool typed = !AAsEmptied && !xTrim(CellText(ARow, ACol)).isEmpty();
    switch (ACol) {
    case colQty:
        // Quantity 3 with an empty price sets the price to 0 and the amount to 0; with price 2.5
        // the amount becomes 7.5.
        if (typed) {
            if (xTrim(CellText(ARow, colPrice)).isEmpty())
                SetCellText(ARow, colPrice, QStringLiteral("0"));
            SetCellText(ARow, colMoney, product());
        } else {
            // Clearing the quantity also clears price and amount, so no stale amount is left in
            // the row.
            SetCellText(ARow, colPrice, QString());
            SetCellText(ARow, colMoney, QString());
        }
        break;
    case colPrice:
        if (typed) {
            // A price alone assumes quantity 1, so a price of 4 gives an amount of 4.
            if (xTrim(CellText(ARow, colQty)).isEmpty())
                SetCellText(ARow, colQty, QStringLiteral("1"));
            SetCellText(ARow, colMoney, product());
        } else {
            SetCellText(ARow, colQty, QString());
            SetCellText(ARow, colMoney, QString());
        }
        break;
    // This branch ignores whether the amount was typed or cleared, so clearing the amount also
    // empties quantity and price.
    case colMoney:
        // A typed amount stands alone.
        SetCellText(ARow, colQty, QString());
        SetCellText(ARow, colPrice, QString());
        break;
    default:
        break;
    }
}

// ---- results and texts ----

void TSumGridModel::DoSum(TMySumResult& AResult) const
{
    // Starts from a fresh result so repeated calls do not accumulate.
    AResult.Reset();
    for (int r = 0; r < DataRowCount(); ++r) {
        // Single-value grid: each non-blank Value counts once, and an unparsable one adds its
        // one-based row to ErrorRows and stays out of the sum.
        if (!IsMoney()) {
            const QString value = xTrim(CellText(r, colValue));
            if (value.isEmpty())
                continue;
            double v = 0;
            if (!TryStrToFloat(value, v)) {
                AResult.AddErrorRow(r + 1);
                continue;
            }
            AResult.NumberCount += 1;
            AResult.SumValue += v;
            continue;
        }
        // A money row with any unparsable numeric cell is an error row even if its amount parses,
        // and no part of it is summed.
        if (IsRowInvalid(r)) {
            AResult.AddErrorRow(r + 1);
            continue;
        }
        const QString money = xTrim(CellText(r, colMoney));
        // Rows without an amount are skipped even when their quantity holds a number, so the
        // quantity total only covers rows that carry money.
        if (money.isEmpty())
            continue;
        AResult.NumberCount += 1;
        AResult.SumQty += NumberOf(CellText(r, colQty));
        AResult.SumValue += NumberOf(money);
    }
}

QString TSumGridModel::GetInputValuesText() const
{
    QStringList lines;
    // On restore, SetInputValuesText reads this count back and grows the grid to one row fewer.
    lines << QStringLiteral("%1=%2").arg(kRowCountKey).arg(GridRowCount());
    for (int r = 0; r < DataRowCount(); ++r) {
        for (int c = 1; c < FFieldNames.size(); ++c) {
            const QString text = CellText(r, c);
            // Only non-empty cells are saved, as "row@Field=text", for example "3@Qty=2". The
            // value runs to the end of the line, which is safe because cells hold no line breaks.
            if (!text.isEmpty())
                lines << QStringLiteral("%1@%2=").arg(r + 1).arg(FFieldNames.at(c)) + text;
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TSumGridModel::SetInputValuesText(const QString& AText)
{
    // Whitespace-only text changes nothing.
    if (xTrim(AText).isEmpty())
        return;
    // Keys without regard to case; the first line of a key counts; the value is all after "=".
    QHash<QString, QString> values;
    for (const QString& line : TxStr::SplitLines(AText)) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // A line with no "=", or with "=" first, has no key and is ignored.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).toLower();
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1));
    }
    // Only the money grid is cleared first. The single-value grid writes every cell of every
    // current row below, and a missing key writes an empty value.
    if (IsMoney())
        ClearAllCells();
    int storedRows = 0;
    // A RowCount of 12 grows the grid to 11 data rows; smaller counts never shrink it.
    const bool hasCount = TryStrToInt(values.value(kRowCountKey.toLower()), storedRows);
    if (hasCount)
        GrowDataRows(storedRows - 1);
    // The money grid fills only the stored rows, and having been cleared, leaves the rest empty;
    // otherwise every current row is written.
    const int last = IsMoney() && hasCount ? qMin(DataRowCount(), storedRows - 1) : DataRowCount();
    for (int r = 0; r < last; ++r) {
        for (int c = 1; c < FFieldNames.size(); ++c) {
            // Built lower-cased like the stored keys, so "3@qty" and "3@Qty" match.
            const QString key = QStringLiteral("%1@%2").arg(r + 1).arg(FFieldNames.at(c)).toLower();
            SetCellText(r, c, values.value(key));
        }
    }
}

QString TSumGridModel::GetInputValuesDesc() const
{
    QStringList parts;
    for (int r = 0; r < DataRowCount(); ++r) {
        const QString name = xTrim(CellText(r, colName));
        if (!IsMoney()) {
            const QString value = xTrim(CellText(r, colValue));
            // The single-value grid joins name and value with nothing between them, so "tea" and
            // "5" give "tea5". Rows empty in both are skipped.
            if (!name.isEmpty() || !value.isEmpty())
                parts << name + value;
            continue;
        }
        const QString qty = xTrim(CellText(r, colQty));
        // The money grid describes a row by its name and quantity; the price and amount never
        // appear.
        if (!name.isEmpty() || !qty.isEmpty())
            parts << xJoinNonEmpty(name, qty, QStringLiteral("*"));
    }
    // Cut after joining, so the last part may be broken mid-way.
    return FirstChars(parts.join(QStringLiteral("，")), 200);
}

// Builds a plain-text table. The number column is 5 wide, names are left-aligned and at least 15
// wide, and other columns are right-aligned and at least 10 wide, each widened to its longest cell
// by GetAnsiLength. The last column also fits ATotalText. A caption line comes first, then one
// "[n]" line per row, then a total line.
QString TSumGridModel::GetCopyText(const QString& ATotalText) const
{
    const QString gap = QStringLiteral("   ");
    int nameWidth = 15;
    QVector<int> widths(FCaptions.size(), 10);
    for (int r = 0; r < DataRowCount(); ++r) {
        // Widths come from the stored text, not the display text, so a price shows as typed
        // ("2.5", not "2.50").
        nameWidth = qMax(nameWidth, TxAlignString::GetAnsiLength(CellText(r, colName)));
        for (int c = colName + 1; c < FCaptions.size(); ++c)
            widths[c] = qMax(widths[c], TxAlignString::GetAnsiLength(CellText(r, c)));
    }
    const int last = int(FCaptions.size()) - 1;
    widths[last] = qMax(widths[last], TxAlignString::GetAnsiLength(ATotalText));
    const auto line = [&](const QString& AFirst, const QStringList& ACells) {
        QString text = TxAlignString::AlignLeft(AFirst, 5) + gap
                       + TxAlignString::AlignLeft(ACells.at(colName), nameWidth);
        for (int c = colName + 1; c < FCaptions.size(); ++c)
            text += gap + TxAlignString::AlignRight(ACells.at(c), widths[c]);
        return text;
    };
    QStringList lines;
    lines << line(QStringLiteral("序号"), FCaptions);
    // Every data row is listed, blank ones included.
    for (int r = 0; r < DataRowCount(); ++r)
        lines << line(QStringLiteral("[%1]").arg(r + 1), FCells.at(r));
    QStringList total;
    for (int c = 0; c < FCaptions.size(); ++c)
        total << QString();
    total[last] = ATotalText;
    lines << line(QStringLiteral("合计"), total);
    return lines.join(QLatin1Char('\n'));
}

// ---- QAbstractTableModel ----

int TSumGridModel::rowCount(const QModelIndex& AParent) const
{
    // A flat table: a valid parent has no children.
    return AParent.isValid() ? 0 : DataRowCount();
}

int TSumGridModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FCaptions.size());
}

QString TSumGridModel::DisplayText(int ARow, int ACol) const
{
    const QString text = CellText(ARow, ACol);
    // Unit prices and amounts read as money; what is stored stays as typed.
    if (IsMoney() && (ACol == colPrice || ACol == colMoney)) {
        double v = 0;
        const QString trimmed = xTrim(text);
        if (!trimmed.isEmpty() && TryStrToFloat(trimmed, v))
            return FormatFixed(v, 2);
    }
    return text;
}

QVariant TSumGridModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    const int r = AIndex.row();
    const int c = AIndex.column();
    switch (ARole) {
    case Qt::DisplayRole:
        // Column 0 shows the row position, so it stays right after deletions without storing
        // anything.
        return c == colNo ? QString::number(r + 1) : DisplayText(r, c);
    case Qt::EditRole:
        // The editor gets the raw stored text, not the formatted amount.
        return c == colNo ? QString::number(r + 1) : CellText(r, c);
    case Qt::TextAlignmentRole: {
        // Money names are left-aligned, while single-grid names are centred. Money price and
        // amount and the single value are right-aligned; quantity and the number column are
        // centred.
        Qt::Alignment h = Qt::AlignHCenter;
        if (c == colName)
            h = IsMoney() ? Qt::AlignLeft : Qt::AlignHCenter;
        else if (IsMoney() ? (c == colPrice || c == colMoney) : c == colValue)
            h = Qt::AlignRight;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case InvalidRole:
        // The number cell flags the whole row when any cell in it is invalid.
        return c == colNo ? IsRowInvalid(r) : IsCellInvalid(r, c);
    case Qt::BackgroundRole:
        if (c == colNo ? IsRowInvalid(r) : IsCellInvalid(r, c))
            return QColor(Qt::yellow);
        return QVariant();
    default:
        return QVariant();
    }
}

bool TSumGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    // Column 0 and non-edit roles are refused, so the number column can't be typed into.
    if (!AIndex.isValid() || ARole != Qt::EditRole || AIndex.column() == colNo)
        return false;
    SetCellText(AIndex.row(), AIndex.column(), AValue.toString());
    // Emitted even when SetCellText found the text unchanged, so listeners see every commit.
    Q_EMIT CellCommitted(AIndex.row(), AIndex.column());
    return true;
}

QVariant TSumGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal) {
        if (ARole == Qt::DisplayRole)
            return FCaptions.value(ASection);
        if (ARole == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
    } else if (ARole == Qt::DisplayRole) {
        // The vertical header numbers rows from 1, like column 0.
        return ASection + 1;
    }
    return QVariant();
}

Qt::ItemFlags TSumGridModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    // The number column is selectable but not editable, matching setData's refusal.
    if (AIndex.column() == colNo)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void TSumGridModel::EmitRowChanged(int ARow)
{
    // The whole row is reported because one cell change can flip the row's invalid flag in column
    // 0 and how other cells display.
    Q_EMIT dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
}
