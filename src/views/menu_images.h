#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

class QAction;

// An indexed list of images, shared by a menu and the trees built from it (the items and nodes
// refer to their images by index, as designed).
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* AParent = nullptr) : QObject(AParent) {}

    int Count() const { return static_cast<int>(FImages.size()); }
    QIcon Icon(int AIndex) const;   // null for an index out of range
    int Add(const QIcon& AIcon);
    void AddImages(const TImageList& AOther);
    void Clear() { FImages.clear(); }

private:
    QList<QIcon> FImages;
};

// Image lists of menus and trees and image indexes of menu items, kept as properties so any
// QMenu, QTreeWidget and QAction can carry them.
class TxMenuImages {
public:
    static void SetImageList(QObject* AMenuOrTree, TImageList* AImages);
    static TImageList* ImageList(const QObject* AMenuOrTree);
    // The image list of the menu an item belongs to (searched through its menus and owners).
    static TImageList* ImageListOfItem(const QAction* AMenuItem);

    static void SetImageIndex(QAction* AMenuItem, int AIndex);
    static int ImageIndex(const QAction* AMenuItem);   // -1 when the item has none
};
