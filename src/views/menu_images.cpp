/*
 * Keeps image lists and image indexes on Qt objects as dynamic properties. A menu or tree carries
 * a guarded pointer to a TImageList; a menu item carries an integer index into the list of the
 * menu it belongs to, which ImageListOfItem finds by walking the item's containers and their
 * parents.
 */
#include "views/menu_images.h"

#include <QAction>
#include <QPointer>
#include <QVariant>

namespace {
const char* const kImageListProperty = "kibImageList";
const char* const kImageIndexProperty = "kibImageIndex";
} // namespace

QIcon TImageList::Icon(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return QIcon();
    return FImages.at(AIndex);
}

int TImageList::Add(const QIcon& AIcon)
{
    FImages.append(AIcon);
    return Count() - 1;
}

void TImageList::AddImages(const TImageList& AOther)
{
    const QList<QIcon> images = AOther.FImages;   // AOther may be this list
    FImages.append(images);
}

void TxMenuImages::SetImageList(QObject* AMenuOrTree, TImageList* AImages)
{
    if (AMenuOrTree)
        AMenuOrTree->setProperty(kImageListProperty, QVariant::fromValue(QPointer<QObject>(AImages)));
}

TImageList* TxMenuImages::ImageList(const QObject* AMenuOrTree)
{
    if (!AMenuOrTree)
        return nullptr;
    const QVariant v = AMenuOrTree->property(kImageListProperty);
    if (!v.isValid())
        return nullptr;
    // qobject_cast also gives null when the stored object is not a TImageList.
    return qobject_cast<TImageList*>(v.value<QPointer<QObject>>().data());
}

TImageList* TxMenuImages::ImageListOfItem(const QAction* AMenuItem)
{
    if (!AMenuItem)
        return nullptr;
    // The widgets the item was added to are searched first, each up its parent chain; the item's
    // own parent chain is the fallback, and the first list found wins.
    for (QObject* o : AMenuItem->associatedObjects()) {
        for (const QObject* p = o; p; p = p->parent()) {
            if (TImageList* list = ImageList(p))
                return list;
        }
    }
    for (const QObject* p = AMenuItem->parent(); p; p = p->parent()) {
        if (TImageList* list = ImageList(p))
            return list;
    }
    return nullptr;
}

void TxMenuImages::SetImageIndex(QAction* AMenuItem, int AIndex)
{
    if (AMenuItem)
        AMenuItem->setProperty(kImageIndexProperty, AIndex);
}

int TxMenuImages::ImageIndex(const QAction* AMenuItem)
{
    if (!AMenuItem)
        return -1;
    const QVariant v = AMenuItem->property(kImageIndexProperty);
    return v.isValid() ? v.toInt() : -1;
}
