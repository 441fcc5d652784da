#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;
class QAction;
class QMenu;
class TImageList;

// The glyphs of the tools' bars, buttons and menu trees: the desktop's icon of that name where
// its theme has one, else our own drawing, so every button and tree row has one.
class TxToolGlyphs {
public:
    enum TGlyph {
        Add, Edit, Delete, Refresh, Find, ClearSearch, ToolsBox, Copy, Clear, Align, More, Demo, Save, View,
        Duplicate, Parcel, MoneyIn, MoneyOut, Person, People, Folder, Calendar, History, Help, Start, Records,
        Speed, Make, Review, Note, Back,
        GlyphCount
    };
    static QIcon Icon(TGlyph AGlyph);
    // Our own drawing alone.
    static QIcon Drawn(TGlyph AGlyph);

    // The glyph beside the button's caption, and what the button does as its tool-tip.
    static void Dress(QAbstractButton* AButton, TGlyph AGlyph, const QString& AToolTip);

    // Gives a menu every glyph as its image list (index = glyph), so its items, and the trees
    // built from it, can show them.
    static TImageList* GiveImages(QMenu* AMenu);
    // The item's glyph, in its menu and in the trees built from that menu.
    static void SetGlyph(QAction* AItem, TGlyph AGlyph);
};
