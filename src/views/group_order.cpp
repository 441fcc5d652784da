/*
 * Reads, parses and merges the stored group display order. The merge is handed to the group store
 * as a function. The store can then apply it to the text it reads inside its own transaction, and
 * apply it again to whatever text another program left when a try has to be repeated.
 */
#include "views/group_order.h"

#include <QStringList>

#include "views/group_store.h"
#include "views/group_utils.h"
#include "util/number_text.h"
#include "util/tx_str.h"

namespace {

// Pieces of a comma-separated identifier text, trimmed; empty pieces carry nothing.
QStringList SplitIDs(const QString& AText)
{
    QStringList result;
    for (const QString& piece : AText.split(QLatin1Char(','))) {
        const QString s = xTrim(piece);
        if (!s.isEmpty())
            result.append(s);
    }
    return result;
}

} // namespace

QString TGroupOrderUtils::ReadGroupOrderText() { return TGroupUtils::Store().ReadOrderText(); }

QList<int> TGroupOrderUtils::ParseOrderIDs(const QString& AOrdersText)
{
    QList<int> ids;
    if (xTrim(AOrdersText).isEmpty())
        return ids;
    for (const QString& piece : AOrdersText.split(QLatin1Char(','))) {
        int id = 0;
        // A piece that is not a number becomes 0, so several such pieces collapse into a single 0
        // entry.
        if (!TryStrToInt(xTrim(piece), id))
            id = 0;
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString TGroupOrderUtils::MergeOrderText(const QString& AStoredText, const QString& APart)
{
    QStringList list;
    // Example: stored "3,1,3,2" and part "2,3" give "1,2,3". The stored list becomes 3,1,2, then 2
    // is moved to the end, then 3.
    for (const QString& id : SplitIDs(AStoredText)) {
        if (!list.contains(id))
            list.append(id);
    }
    for (const QString& id : SplitIDs(APart)) {
        list.removeAll(id);
        list.append(id);
    }
    return list.join(QLatin1Char(','));
}

bool TGroupOrderUtils::SaveGroupOrderText_MergePart(const QString& APart)
{
    // A part made only of commas and spaces writes nothing and reads as a failure.
    if (SplitIDs(APart).isEmpty())
        return false;
    // Read and written in one step: another program's order change is merged, never overwritten.
    return TGroupUtils::Store().MergeOrderText(
        [&APart](const QString& AStored) { return MergeOrderText(AStored, APart); });
}
