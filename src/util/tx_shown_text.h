#pragma once

#include <QString>

// Texts of the user, a file or the database put where Qt reads signs of its own into a caption:
// each comes back so that it is shown exactly as written.
class TxShownText {
public:
    // A menu item's, a button's or a tab's caption: '&' is shown as itself instead of underlining
    // the next letter as a shortcut, and a tab does not start a shortcut column (it becomes a
    // space).
    static QString Menu(const QString& AText);
    // A window title: "[*]" is shown as itself instead of being the place of the "modified" mark.
    static QString WindowTitle(const QString& AText);
};
