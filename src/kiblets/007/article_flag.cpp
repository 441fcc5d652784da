/*
 * Holds the vocabulary of note flags and turns it into checkable menu items. Add numbers each flag
 * by its position, so the call order in Init_List fixes which stored FLAG value means what.
 * BuildMenuItems_After reads the shared ArticleFlags list and Dm007's flag images. It rebuilds the
 * items that follow a hidden template action in that action's menu.
 */
#include "kiblets/007/article_flag.h"

#include "kiblets/007/dm_007.h"
#include "views/menu_images.h"

#include <QAction>
#include <QMenu>

TArticleFlag* TArticleFalgList::Add(const QString& AName, int AImageIndex, bool AIsAppendSeparator)
{
    auto flag = std::make_unique<TArticleFlag>();
    // The count before insertion becomes the ID, so successive calls give 0, 1, 2 and so on. Clear
    // resets the numbering.
    flag->FlagID = Count();
    flag->FlagName = AName;
    flag->ImageIndex = AImageIndex;
    flag->IsAppendSeparator = AIsAppendSeparator;
    FItems.push_back(std::move(flag));
    return FItems.back().get();
}

void TArticleFalgList::Init_List()
{
    // Clearing first keeps each ID equal to its position when Init_List runs again.
    Clear();
    // The order is the meaning: this entry becomes FlagID 0 and the next ones 1, 2 and 3.
    // Reordering these calls would reinterpret FLAG values already stored.
    Add(QStringLiteral("无标记"), -1, true);
    Add(QStringLiteral("收藏"), 1, true);
    Add(QStringLiteral("待办"), 2, false);
    Add(QStringLiteral("已办"), 3, false);
}

const TArticleFlag* TArticleFalgList::Find_ByFlagID(int AFlagID) const
{
    // This is a linear search over at most the handful of entries Init_List adds.
    for (const auto& f : FItems) {
        if (f->FlagID == AFlagID)
            return f.get();
    }
    return nullptr;
}

namespace {

QMenu* MenuOf(QAction* AItem)
{
    // A QAction placed in a menu lists that menu among its associated objects. The first menu
    // found is taken.
    for (QObject* o : AItem->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu;
    }
    return nullptr;
}

} // namespace

void TArticleFlagUtils::BuildMenuItems_After(QAction* AModMenuItem, int ACurrentFlagID, const TFlagClick& AOnClick)
{
    QMenu* menu = AModMenuItem ? MenuOf(AModMenuItem) : nullptr;
    if (!menu)
        return;
    // The action list is copied before anything is removed, so the indexes stay valid while the
    // loop removes items.
    const QList<QAction*> items = menu->actions();
    // indexOf gives -1 only when the template is not among the menu's actions, and then the loop
    // removes every action.
    const int at = items.indexOf(AModMenuItem);
    for (int i = at + 1; i < items.size(); ++i) {
        menu->removeAction(items.at(i));
        // The actions are deleted later through the event loop, not at once.
        items.at(i)->deleteLater();
    }
    AModMenuItem->setVisible(false);
    // Without a flag list, the old items are still gone and the menu ends at the hidden template.
    if (!ArticleFlags)
        return;

    // Flag images are offset by the template's own image index, which is clamped to 0 when it has
    // none. For example, a template at index 10 and a flag image of 2 give 12.
    const int baseImage = qMax(0, TxMenuImages::ImageIndex(AModMenuItem));
    for (int i = 0; i < ArticleFlags->Count(); ++i) {
        const TArticleFlag* flag = ArticleFlags->Items(i);
        auto* item = new QAction(flag->FlagName, menu);
        item->setObjectName(QStringLiteral("popFlag%1").arg(flag->FlagID));
        item->setData(flag->FlagID);
        item->setCheckable(true);
        item->setChecked(flag->FlagID == ACurrentFlagID);
        const int image = flag->ImageIndex < 0 ? -1 : flag->ImageIndex + baseImage;
        TxMenuImages::SetImageIndex(item, image);
        if (image >= 0 && Dm007)
            item->setIcon(Dm007->ImageList_Flags->Icon(image));
        const int flagID = flag->FlagID;
        // The handler captures a copy of AOnClick and the FlagID by value, so it does not depend
        // on the flag list or on the caller's function object after building. The menu as context
        // ends the connection when the menu goes away.
        QObject::connect(item, &QAction::triggered, menu, [AOnClick, flagID] {
            if (AOnClick)
                AOnClick(flagID);
        });
        menu->addAction(item);
        if (flag->IsAppendSeparator)
            menu->addSeparator();
    }
}
