#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAbstractButton;
class QAction;

// The notepad's keys, in one table: the main form binds them, and the menus and tool-tips show
// them from the same place.
enum class T007Key {
    NewNote,       // Ctrl+N
    Save,          // Ctrl+S
    Find,          // Ctrl+F: the search box (Enter searches, Esc clears it)
    Delete,        // Delete, in the list
    NextPart,      // F6, Ctrl+Tab: tree, list, title, text
    PreviousPart,  // Shift+F6, Ctrl+Shift+Tab
    RenameGroup,   // F2, in the tree
    Refresh,       // F5
    History,       // Ctrl+H: the current note's saved versions
};

struct T007KeyBinding {
    T007Key Key;
    const char* ActionName;   // object name of the action that carries it
    QString Caption;
    QList<QKeySequence> Sequences;
};

class Tx007Keys {
public:
    static const QList<T007KeyBinding>& Table();
    static const T007KeyBinding& Binding(T007Key AKey);
    // The first sequence as menus show it ("Ctrl+S").
    static QString Text(T007Key AKey);
    // "保存 (Ctrl+S)".
    static QString ToolTip(const QString& ACaption, T007Key AKey);
    // Shows the key beside a menu item without making the item a second owner of it.
    static void ShowInMenu(QAction* AItem, T007Key AKey);
};
