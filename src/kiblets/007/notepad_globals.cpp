/*
 * Creates the notepad's four program-wide objects when they do not exist yet, each one registered
 * with VarMan when there is one and otherwise stored straight into its global. GOwnedHere records
 * the second case, so FreeNotepadGlobals deletes only objects that no VarMan holds.
 */
#include "kiblets/007/notepad_globals.h"

#include "host/globals.h"
#include "host/var_man.h"
#include "kiblets/007/article_flag.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/note_drafts.h"

namespace {
// True only after a create that ran without VarMan, and false again once everything is freed.
bool GOwnedHere = false;
}

void CreateNotepadGlobals()
{
    if (!ArticleFlags) {
        auto* flags = new TArticleFalgList;
        flags->Init_List();
        if (VarMan)
            VarMan->AddObject(flags, ArticleFlags);
        else
            ArticleFlags = flags;
    }
    if (!Dm007) {
        if (VarMan)
            VarMan->AddObject(new TDm007, Dm007);
        else
            Dm007 = new TDm007;
    }
    if (!NoteSearch) {
        if (VarMan)
            VarMan->AddObject(new T007NoteSearch, NoteSearch);
        else
            NoteSearch = new T007NoteSearch;
    }
    if (!Drafts007) {
        if (VarMan)
            VarMan->AddObject(new T007Drafts, Drafts007);
        else
            Drafts007 = new T007Drafts;
    }
    GOwnedHere = !VarMan;
}

void FreeNotepadGlobals()
{
    // Objects registered with VarMan belong to it, so nothing is deleted here.
    if (!GOwnedHere)
        return;
    // Each pointer is cleared after its delete, so a later CreateNotepadGlobals builds a new
    // object instead of keeping a dangling one.
    delete NoteSearch;
    NoteSearch = nullptr;
    delete Drafts007;
    Drafts007 = nullptr;
    delete Dm007;
    Dm007 = nullptr;
    delete ArticleFlags;
    ArticleFlags = nullptr;
    GOwnedHere = false;
}
