#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One kind of record a Kiblet files into groups, from a "GroupCategoryID=1,t_007_Article,记事文档"
// line of its configuration: the record table whose GROUPID column points at the groups, and the
// word for those records used in captions and messages.
class TGroupCategoryConfig {
public:
    int CategoryID = 0;
    QString TableName;
    QString CategoryName;
};

// The running Kiblet's group categories (owning; the program-wide one is GroupCategories).
class TGroupCategoryConfigList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TGroupCategoryConfig* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    TGroupCategoryConfig* Add();
    void Clear() { FItems.clear(); }

    // Appends one entry per usable line ("?" characters removed, trimmed, empty lines dropped):
    // identifier (0 when not a number), table and name, split at ",". Entries with an identifier
    // that is not positive are kept too.
    void ReadFromConfigStrings(const QStringList& ALines);

    TGroupCategoryConfig* Find_ByCategoryID(int ACategoryID) const;
    QString GetCategoryName_ByCategoryID(int ACategoryID) const;   // empty when unknown
    QString GetTableName_ByCategoryID(int ACategoryID) const;      // empty when unknown

private:
    std::vector<std::unique_ptr<TGroupCategoryConfig>> FItems;
};
