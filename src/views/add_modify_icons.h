#pragma once

#include <QIcon>

// The two window icons of the add-or-modify dialogs: 0 adding (a green plus), 1 modifying (a
// pencil). Drawn at run time so the program carries no image files for them.
class TxAddModifyIcons {
public:
    static int Count() { return 2; }
    // A null icon for an index outside the list.
    static QIcon Icon(int AIndex);
};
