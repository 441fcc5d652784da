/*
 * Holds the configured group categories as heap entries in an owning vector, so pointers returned
 * by Add and Find_ByCategoryID stay valid until Clear. ReadFromConfigStrings turns lines into
 * entries, and the lookups scan the list in order.
 */
#include "views/group_category.h"

#include "util/number_text.h"
#include "util/tx_str.h"

TGroupCategoryConfig* TGroupCategoryConfigList::Add()
{
    FItems.push_back(std::make_unique<TGroupCategoryConfig>());
    return FItems.back().get();
}

void TGroupCategoryConfigList::ReadFromConfigStrings(const QStringList& ALines)
{
    for (const QString& raw : ALines) {
        // Only the identifier piece is trimmed again. For example, "2, t_a,Name" gives identifier
        // 2 and table " t_a". Pieces after the third are ignored, and missing pieces come back
        // empty from value().
        const QString line = xTrim(QString(raw).remove(QLatin1Char('?')));
        if (line.isEmpty())
            continue;
        const QStringList pieces = line.split(QLatin1Char(','));
        TGroupCategoryConfig* config = Add();
        int id = 0;
        if (!TryStrToInt(xTrim(pieces.value(0)), id))
            id = 0;
        config->CategoryID = id;
        config->TableName = pieces.value(1);
        config->CategoryName = pieces.value(2);
    }
}

TGroupCategoryConfig* TGroupCategoryConfigList::Find_ByCategoryID(int ACategoryID) const
{
    for (const auto& item : FItems) {
        // When identifiers are duplicated, the entry from the earlier line wins.
        if (item->CategoryID == ACategoryID)
            return item.get();
    }
    return nullptr;
}

QString TGroupCategoryConfigList::GetCategoryName_ByCategoryID(int ACategoryID) const
{
    const TGroupCategoryConfig* c = Find_ByCategoryID(ACategoryID);
    return c ? c->CategoryName : QString();
}

QString TGroupCategoryConfigList::GetTableName_ByCategoryID(int ACategoryID) const
{
    const TGroupCategoryConfig* c = Find_ByCategoryID(ACategoryID);
    return c ? c->TableName : QString();
}
