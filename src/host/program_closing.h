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

    // A close nobody attends (a signal, a logout): the program ends whatever is open. From now
    // on every question takes its safe answer at once (see TxUserPrompt), and every modal dialog,
    // open now or opened later, is closed as cancelled through its own reject(), so that it
    // keeps what it holds the way it does on Esc (a note's text as a draft) and a dialog that
    // would ask first knows not to (Unattended()). Also marks the program as ending.
    static void BeginUnattended();
    static bool Unattended();
    // Closes the modal dialogs open now as cancelled, the innermost first; answers how many
    // were closed.
    static int RejectOpenDialogs();
    // Back to a program that is not closing (tests).
    static void Reset();
};
