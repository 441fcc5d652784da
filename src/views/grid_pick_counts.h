/*
 * Counts how often each key occurs. AddOne either raises the count of the matching item or appends
 * a new item with count 1, so items stay in the order their keys first arrived. Lookup is a linear
 * scan with ==, so QString keys are case-sensitive.
 */
#pragma once

#include <QList>
#include <QString>

// How often each value of a column occurs, in the order the values were first met.
template <typename TKey>
class TWithCountList {
public:
    struct TItem {
        TKey Key{};
        int Count = 0;
    };

    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TItem& Items(int i) const { return FItems.at(i); }

    void AddOne(const TKey& AKey)
    {
        if (TItem* item = Find(AKey))
            ++item->Count;
        else
            FItems.append({AKey, 1});
    }
    const TItem* Find_ByKey(const TKey& AKey) const { return const_cast<TWithCountList*>(this)->Find(AKey); }

private:
    TItem* Find(const TKey& AKey)
    {
        for (auto& item : FItems) {
            if (item.Key == AKey)
                return &item;
        }
        return nullptr;
    }

    QList<TItem> FItems;
};

using TIntegerWithCountList = TWithCountList<int>;
using TStringWithCountList = TWithCountList<QString>;
