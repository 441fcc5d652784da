#pragma once

#include <QIcon>

class TImageList;

// The notepad's pictures, drawn rather than shipped as files.
class TxNotepadImages {
public:
    // Index 0 stays empty; 1 star ("收藏"), 2 to do ("待办"), 3 done ("已办").
    static void FillFlagImages(TImageList* AImages);
    // The tree menu's list: 1 documents, 2 recent, 5 sorting, 14 second-level group,
    // 15 to 17 the three flags, 18 the flag folder; the others are plain folders.
    static void FillTreeImages(TImageList* AImages);

    static QIcon Star();
    static QIcon ToDo();
    static QIcon Done();
    static QIcon Folder(const QColor& AColor);
    static QIcon Documents();
    static QIcon Clock();
    static QIcon FlagFolder();
};

// The tool-bar glyphs: the desktop's icon of that name where its theme has one, else our own
// drawing, so every button has one.
class Tx007Glyphs {
public:
    enum TGlyph {
        NewNote, Save, Undo, Edit, Delete, Flag, Properties, Refresh, Find, ClearSearch, Insert, Copy, CopyAll
    };
    static QIcon Icon(TGlyph AGlyph);
    // Our own drawing alone.
    static QIcon Drawn(TGlyph AGlyph);
};
