#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;

// One value of a note's flag: what FLAG holds, its caption and its picture.
class TArticleFlag {
public:
    int FlagID = 0;               // the stored FLAG value
    QString FlagName;
    int ImageIndex = -1;          // index into Dm007's ImageList_Flags; -1 for none
    bool IsAppendSeparator = false;   // a menu separator follows its item
};

// The flag vocabulary, in menu order; each flag's FlagID is its position in the list.
class TArticleFalgList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TArticleFlag* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }
    // "无标记", "收藏", "待办", "已办".
    void Init_List();
    // Null for a value that is no flag.
    const TArticleFlag* Find_ByFlagID(int AFlagID) const;

private:
    TArticleFlag* Add(const QString& AName, int AImageIndex, bool AIsAppendSeparator);

    std::vector<std::unique_ptr<TArticleFlag>> FItems;
};

// The running notepad's flags, made and filled by its module (kiblet_007.h).
extern TArticleFalgList* const& ArticleFlags;

class TArticleFlagUtils {
public:
    using TFlagClick = std::function<void(int AFlagID)>;

    // Replaces every item after the hidden template AModMenuItem in its menu by one item per
    // flag (a separator after those that ask for one): captioned with the flag's name, showing
    // its image, checked for ACurrentFlagID, carrying the FlagID as its data. A click runs
    // AOnClick with that FlagID.
    static void BuildMenuItems_After(QAction* AModMenuItem, int ACurrentFlagID, const TFlagClick& AOnClick);
};
