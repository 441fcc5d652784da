#pragma once

#include "data/db_error.h"
#include "kiblets/007/note_draft.h"

class QWidget;
class T007Drafts;
class T007NoteStore;

// Offers back, at start, the drafts a run left when it ended before its notes were saved: per
// draft (a note may have several, each is asked about, oldest first) the user restores it
// (written as an ordinary save, with a new UPDATEDATETIME), discards it, or leaves it for the
// next start. Nothing goes without the user's word except a draft equal to its stored note. A
// damaged draft file is reported, kept aside and never read; a draft folder refused (a link,
// another user's) is reported.
class T007DraftRecovery {
public:
    struct TResult {
        int Offered = 0;
        int Restored = 0;
        int Discarded = 0;
        int Kept = 0;
        int LastRestoredID = 0;   // the note to show afterwards
    };
    static TResult Run(QWidget* AOwner, T007Drafts& ADrafts, const T007NoteStore& AStore);

    // Writes the draft into its note, or into a new note (in AGroupForNew) when it has none or its
    // note is gone. AArticleID: the note written.
    static bool Restore(const T007NoteDraft& ADraft, const T007NoteStore& AStore, int AGroupForNew,
                        int& AArticleID, TDbError* AError = nullptr);
    // The draft's group when it still exists, else the first group as the group pickers list them.
    static int GroupForNewNote(int ADraftGroupID);
};
