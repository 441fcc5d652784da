#pragma once

#include "views/group_store.h"

#include <QList>
#include <QString>

// The display order of the groups: one text of comma-separated group identifiers kept in row 1
// of the Kiblet's large-text table. Identifiers missing from it sort after all that are in it.
class TGroupOrderUtils {
public:
    static constexpr int GroupOrderLargeID = TGroupStore::GroupOrderLargeID;
    static QString GroupOrderLargeName() { return TGroupStore::GroupOrderLargeName(); }

    // The stored text; empty when the row is missing.
    static QString ReadGroupOrderText();
    // Merges the part into the stored text and writes it back (see MergeOrderText). False for an
    // empty part or when the text could not be written.
    static bool SaveGroupOrderText_MergePart(const QString& APart);

    // The order list of a text: each piece read as an integer (0 when not a number), each value
    // once, first occurrence kept. An empty text gives an empty list.
    static QList<int> ParseOrderIDs(const QString& AOrdersText);
    // The stored text without repeated entries, then every identifier of the part, in order,
    // taken out wherever it stands and appended at the end; joined with ",".
    static QString MergeOrderText(const QString& AStoredText, const QString& APart);
};
