#pragma once

// The program's closing as the forms and dialogs it asks see it. The main window counts every
// request to close it (its close button, SIGTERM, a logout) and marks the stretch in which it is
// ending: open dialogs are then asked to give way, and a dialog that holds unsaved text keeps
// it (as a draft) and closes without asking.
class TxProgramClosing {
public:
    static void NoteRequest();
    static int Requests();
    // A close that arrived while the user was being asked something about closing means "end
    // anyway": the asking form compares the count before and after its question.
    static bool RequestedSince(int ARequests) { return Requests() > ARequests; }

    static bool Ending();
    static void SetEnding(bool AEnding);
};
