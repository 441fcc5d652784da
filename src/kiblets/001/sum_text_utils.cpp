/*
 * Whole-text layouts for the sum calculator. Each splits the text with TxStr::SplitLines, rewrites
 * or filters the lines, and joins them with LF through JoinLines.
 */
#include "kiblets/001/sum_text_utils.h"

#include "kiblets/001/number_list.h"
#include "util/tx_align_string.h"
#include "util/tx_str.h"

#include <QStringList>

namespace {

QString JoinLines(const QStringList& ALines)
{
    return ALines.join(QLatin1Char('\n'));
}

} // namespace

QString TMyUtils::GetText_AlignLeft(const QString& AText)
{
    QStringList lines = TxStr::SplitLines(AText);
    for (QString& line : lines) {
        line = xTrim(line);
        if (!line.isEmpty())
            line = QStringLiteral("  ") + line;
    }
    return JoinLines(lines);
}

QString TMyUtils::GetText_AlignRight(const QString& AText)
{
    QStringList lines = TxStr::SplitLines(AText);
    int width = 0;
    for (QString& line : lines) {
        // Widths are measured after the question marks are removed. For the lines "12" and "345",
        // the width is 3 + 2 = 5, so "12" becomes "   12".
        line.remove(QLatin1Char('?'));
        line = xTrim(line);
        width = qMax(width, TxAlignString::GetAnsiLength(line));
    }
    width += 2;
    for (QString& line : lines) {
        // Empty lines stay empty instead of being padded with blanks.
        if (!line.isEmpty())
            line = TxAlignString::AlignRight(line, width);
    }
    return JoinLines(lines);
}

QString TMyUtils::GetText_AlignToggle(const QString& AText)
{
    const QString right = GetText_AlignRight(AText);
    // Trailing blanks are ignored in the comparison. If right-aligning changes nothing, the text
    // counts as already right-aligned and is left-aligned instead.
    if (xTrimRight(right) != xTrimRight(AText))
        return right;
    return GetText_AlignLeft(AText);
}

QString TMyUtils::GetText_GroupN(const QString& AText, int N)
{
    QStringList lines;
    for (const QString& line : TxStr::SplitLines(AText)) {
        if (!line.isEmpty())
            lines << line;
    }
    if (N <= 1)
        return JoinLines(lines);
    QStringList grouped;
    int count = 0;
    for (const QString& line : lines) {
        // Lines of blanks only still advance the count but are not copied. With N = 2, the lines
        // a, b and c give a, b, two empty lines, then c.
        ++count;
        if (!xTrim(line).isEmpty())
            grouped << line;
        if (count % N == 0)
            grouped << QString() << QString();
    }
    return JoinLines(grouped);
}

QString TMyUtils::GetText_Sorted(const QString& AText, bool AAscending)
{
    TNumberList list;
    // Parsing, sorting and writing one number per line all happen in TNumberList.
    list.DoStat_ByMemoText(AText);
    if (AAscending)
        list.Sort_ASC();
    else
        list.Sort_DESC();
    return list.GetLineStringsText();
}
