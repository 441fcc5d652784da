#pragma once

#include <QString>

// Secrets handed to the program in its environment (the team server's password). The first look
// takes the value and removes the variable, so that no program started later from the menus (a
// terminal, the browser, the updater) inherits it; the value stays with this process only.
class TxSecretEnvironment {
public:
    // The variable's value. When it is set now it is taken (replacing what was kept) and removed
    // from the environment; otherwise the value kept by an earlier look, or empty.
    static QString Take(const char* AName);
};
