/*
 * Hooks the notepad into the host: it registers the main form by class name, adds the history
 * options section, creates the program-wide objects through the program context and makes the hook
 * object.
 */
#include "kiblets/007/kiblet_007.h"

#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/007/article_flag.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/kiblet_hook_007.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_history_options.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/quillet_main_form.h"

namespace {
// These stay null until CreateObjects runs, and only this file can assign them.
TArticleFalgList* GArticleFlags = nullptr;
TDm007* GDm007 = nullptr;
T007NoteSearch* GNoteSearch = nullptr;
T007Drafts* GDrafts = nullptr;
} // namespace

// These are const references to the pointers above, so code elsewhere sees whatever value the
// pointers later hold but cannot reassign them.
TArticleFalgList* const& ArticleFlags = GArticleFlags;
TDm007* const& Dm007 = GDm007;
T007NoteSearch* const& NoteSearch = GNoteSearch;
T007Drafts* const& Drafts007 = GDrafts;

void TKibletModule_007::RegisterClasses()
{
    TFormClassRegistry::RegisterClass(QStringLiteral("TQuilletMainForm"),
                                      [](QWidget* parent) { return new TQuilletMainForm(parent); });
}

void TKibletModule_007::AddOptionSections(TOptions& AOptions)
{
    AOptions.AddSection(&HistoryOptions007());
}

void TKibletModule_007::CreateObjects(TProgramContext& AContext)
{
    // Only the flag list gets Init_List, called on what AddObject returns.
    AContext.AddObject(GArticleFlags, new TArticleFalgList)->Init_List();
    AContext.AddObject(GDm007, new TDm007);
    AContext.AddObject(GNoteSearch, new T007NoteSearch);
    AContext.AddObject(GDrafts, new T007Drafts);
}

std::unique_ptr<TKibletInterface> TKibletModule_007::CreateHook() const
{
    return std::make_unique<TKibletInterface_007_Quillet>();
}
