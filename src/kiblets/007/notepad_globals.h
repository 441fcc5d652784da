#pragma once

// The notepad's program-wide objects: the flag list (filled), Dm007, the search index
// (NoteSearch, started by the hook once the database is open) and the drafts. Made at start-up before
// any form, registered with VarMan when there is one (it then frees them); without VarMan the
// caller frees them with FreeNotepadGlobals.
void CreateNotepadGlobals();
void FreeNotepadGlobals();
