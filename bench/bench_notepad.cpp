// Figures for the notepad as a user meets it: the real main form, offscreen, on databases of
// 1,000, 10,000 and 100,000 notes (contents of about 2 KB, 50 groups). For each task the form's
// time is printed beside the bare statements that fetch the same data, and the resident memory
// once the first list is shown. The 100 ms pauses the list makes on purpose before reloading
// are left out of the group figure. Usage: bench_notepad [largest note count]

#include "bench_notebook.h"
#include "bench_notepad_tables.h"
#include "data/any_db.h"
#include "data/database_file.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "host/app_paths.h"
#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/tab_modules.h"
#include "host/program_context.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/frame_007_article_rich_edit.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/kiblet_007.h"
#include "kiblets/007/quillet_main_form.h"
#include "kiblets/007/schema_007.h"
#include "platform/user_prompt.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

using TBenchNotebook::TimeMs;
using TBenchNotebook::WaitFor;

// The phrase Fill puts in every hundredth note, which the searches below look for.
const QString kMarker = QStringLiteral("蓝鲸计划");

// Returns the number after AKey in /proc/self/status, in kB, or -1 when the file or key is
// missing. VmRSS is the current resident size and VmHWM its peak.
long StatusKb(const char* AKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key(AKey);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long ResidentKb()
{
    return StatusKb("VmRSS:");
}

bool MakeDatabase(TFbConnection& db, int ANotes)
{
    if (!MakeNotepadTables(db))
        return false;
    return TBenchNotebook::Fill(db, ANotes, kMarker);
}

// On failure the error is printed and the size of whatever rows holds is returned.
int BareCount(TFbConnection& db, const QString& sql, const TFbParams& params = {})
{
    TFbRows rows;
    if (!db.Select(sql, params, rows))
        std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
    return rows.Rows.size();
}

void Row(const char* ATask, int ANotes, double AForm, double ABare)
{
    std::printf("%-38s %8d   form %9.1f ms   bare statements %9.1f ms\n", ATask, ANotes, AForm, ABare);
}

// Fills a new database of ANotes notes in a temporary folder, sets up the program objects the
// notepad reads, opens its main form, and prints one line per task.
bool RunOne(int ANotes)
{
    QTemporaryDir dir;
    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = dir.filePath(QStringLiteral("bench_notepad.fdb"));
    params.Password = QStringLiteral("bench");
    QElapsedTimer fill;
    fill.start();
    if (!db.CreateDatabase(params) || !MakeDatabase(db, ANotes)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
        return false;
    }
    std::printf("-- %d notes (filled in %.1f s)\n", ANotes, fill.elapsed() / 1000.0);

    TScopedPrompt prompt;
    TAnyDB_Firedac_Firebird anyDB;
    // The parameters a search without the index attaches with, on a connection of its own.
    anyDB.SetConnectionParams_Local_UTF8(params.DatabasePath);
    anyDB.BindConnection(&db);
    // The program's objects as the notepad's start makes them, on the benchmark's database.
    TProgramContext context;
    // The stack-owned anyDB is given with Use, while a new TApp is given with Add.
    context.Use(&TProgramObjects::AnyDB, &anyDB);
    context.Add(&TProgramObjects::App, new TApp(dir.path()));
    CreateGroupGlobals(context);
    // A single category, id 1, points at the notes table, matching the CategoryID 1 that Fill
    // gives every group.
    GroupCategories->ReadFromConfigStrings({QStringLiteral("1,t_007_Article,记事文档")});
    Groups->LoadRecords_All();
    TKibletModule_007 notepad;
    notepad.CreateObjects(context);
    const long rssBefore = ResidentKb();

    {
        TChildFormHost host;
        host.resize(1200, 640);
        host.show();
        TQuilletMainForm* form = nullptr;
        TFrame007ArticleRichEdit* pane = nullptr;
        double listShown = 0;
        QElapsedTimer start;
        start.start();
        // listShown ends when the form is back with its list. startup also waits for the detail
        // pane to show a note.
        form = qobject_cast<TQuilletMainForm*>(host.ShowMdiChildForm(QStringLiteral("TQuilletMainForm")));
        listShown = start.nsecsElapsed() / 1e6;
        pane = form->frmDetail;
        WaitFor([pane] { return pane->ShowsNote(); });
        const double startup = start.nsecsElapsed() / 1e6;
        const QString listColumns =
            QStringLiteral("select ArticleID, GroupID, Title, Flag, CreationDateTime, UpdateDateTime from t_007_Article ");
        // The bare start-up reads the list's columns without Content, plus the content of note
        // ANotes.
        const double bareStart = TimeMs([&] {
            BareCount(db, listColumns + QStringLiteral("order by ArticleID"));
            BareCount(db, QStringLiteral("select Content from t_007_Article where ArticleID=:ID"),
                      TFbParams{{QStringLiteral("ID"), ANotes}});
        });
        Row("start-up to the first list", ANotes, listShown, bareStart);
        Row("  ... and the pane filled (100 ms delay)", ANotes, startup, bareStart);
        const long rss = ResidentKb();

        TFrame007ArticleGrid* grid = form->frmGrid;
        grid->QueryArticle->Close();
        QCoreApplication::processEvents();
        // Group 7 holds the ids with id % 50 == 6, which is 20 rows for 1,000 notes. The load is
        // called directly, so the list's reload pause is not included.
        const double group = TimeMs([&] { grid->LoadRecords_ByGroupID_SecondLevel(7); });
        const int groupRows = grid->QueryArticle->RecordCount();
        const double bareGroup = TimeMs([&] {
            BareCount(db, listColumns + QStringLiteral("where GroupID=:GroupID order by ArticleID"),
                      TFbParams{{QStringLiteral("GroupID"), 7}});
        });
        char label[80];
        std::snprintf(label, sizeof label, "open a group (%d notes)", groupRows);
        Row(label, ANotes, group, bareGroup);

        // Without the index (not started yet): the statement, run on a connection of its own.
        const double search = TimeMs([&] {
            grid->LoadRecords_ByKey(kMarker);
            WaitFor([&] { return !grid->IsSearching(); });
        });
        const int found = grid->QueryArticle->RecordCount();
        const double bareSearch = TimeMs([&] {
            // The bare search matches the upper-cased title or content against %phrase% and reads
            // every note.
            BareCount(db,
                      listColumns + QStringLiteral("where 1=1 and ((Upper(Title) Like :Key0) or (Upper(Content) Like :Key1)) "
                                                   "order by ArticleID"),
                      TFbParams{{QStringLiteral("Key0"), QStringLiteral("%") + kMarker + u'%'},
                                {QStringLiteral("Key1"), QStringLiteral("%") + kMarker + u'%'}});
        });
        std::snprintf(label, sizeof label, "search a phrase, no index (%d found)", found);
        Row(label, ANotes, search, bareSearch);

        // An edit in the pane, written when the list leaves the row.
        grid->LoadRecords_All();
        // Waits until the pane shows the list's current row, so the typed line lands in that note.
        WaitFor([pane, grid] { return pane->DisplayedArticleID() == grid->GetCurrentArticleID(); });
        pane->FRichEdit->textCursor().insertText(QStringLiteral("新的一行\n"));
        // Leaving the row is what writes the edit, so moving to the prior row is timed. Being back
        // in dsBrowse afterwards is taken as a completed save.
        const double save = TimeMs([&] { grid->QueryArticle->Prior(); });
        const bool saved = grid->QueryArticle->State() == dsBrowse;
        const double bareSave = TimeMs([&] {
            // The bare save writes note ANotes' content with one extra character, plus a new
            // update time.
            TBenchNotebook::Exec(db, QStringLiteral("update t_007_Article set Content=:C, UpdateDateTime=:U where ArticleID=:ID"),
                 TFbParams{{QStringLiteral("C"), TBenchNotebook::Content(ANotes, kMarker) + QStringLiteral("x")},
                           {QStringLiteral("U"), TxClock::Now()},
                           {QStringLiteral("ID"), ANotes}});
        });
        Row(saved ? "save an edit on leaving the row" : "save an edit on leaving the row (FAILED)", ANotes, save,
            bareSave);
        std::printf("%-38s %8d   resident %.1f MB (+%.1f MB for the form and its first list)\n", "memory", ANotes,
                    rss / 1024.0, (rss - rssBefore) / 1024.0);

        // The search index: a first build in the background, then searches through it. The peak
        // memory counts from here (writing 5 to clear_refs resets it).
        if (QFile refs(QStringLiteral("/proc/self/clear_refs")); refs.open(QIODevice::WriteOnly))
            refs.write("5");
        // The old index is removed, so Start has to build it from scratch.
        QFile::remove(T007NoteSearch::IndexPathFor(params.DatabasePath));
        const QString indexPath = T007NoteSearch::IndexPathFor(params.DatabasePath);
        QElapsedTimer build;
        build.start();
        NoteSearch->Start(&anyDB, params, indexPath);
        // The first wait gives up after 20 s. The loop then keeps waiting while the state is still
        // Building, for up to 600 s from the start.
        WaitFor([] { return NoteSearch->State() != T007NoteSearch::TState::Building
                            && NoteSearch->State() != T007NoteSearch::TState::Checking; });
        while (NoteSearch->State() == T007NoteSearch::TState::Building && build.elapsed() < 600000)
            WaitFor([] { return NoteSearch->State() != T007NoteSearch::TState::Building; });
        const double buildSeconds = build.elapsed() / 1000.0;
        std::printf("%-38s %8d   %s in %.1f s, %.1f MB on disk\n", "search index first build", ANotes,
                    NoteSearch->IsReady() ? "built" : "FAILED", buildSeconds,
                    QFileInfo(indexPath).size() / 1048576.0);
        // The phrases cover a rare phrase, a rare and a common single character, and a phrase that
        // no note contains.
        const struct {
            const char* Label;
            QString Phrase;
        } phrases[] = {
            {"phrase in 1% of the notes", kMarker},
            {"one Chinese character, 1% of the notes", QStringLiteral("鲸")},
            {"one Chinese character, every note", QStringLiteral("条")},
            {"absent phrase", QStringLiteral("虎鲸迁徙")},
        };
        // The index's answer alone and the list the user sees (answer and rows); the peak memory
        // is the program's, before the statements beside them read every note.
        struct TTimes {
            double Lookup = 0, Shown = 0;
            int Rows = 0;
        };
        std::vector<TTimes> times;
        for (const auto& p : phrases) {
            TTimes t;
            std::vector<int> found, all;
            // Lookup times the index's answer alone. Shown times the list reload until it stops
            // searching, and Rows is what the list then holds.
            t.Lookup = TimeMs([&] {
                TAnyDB_Firedac statement = T007NoteStore(&anyDB).List_ByKey(p.Phrase);
                NoteSearch->Find(statement, found, all);
            });
            t.Shown = TimeMs([&] {
                grid->LoadRecords_ByKey(p.Phrase);
                WaitFor([&] { return !grid->IsSearching(); });
            });
            t.Rows = grid->QueryArticle->RecordCount();
            times.push_back(t);
        }
        std::printf("%-38s %8d   resident %.1f MB now, peak %.1f MB\n", "memory with the index", ANotes,
                    ResidentKb() / 1024.0, StatusKb("VmHWM:") / 1024.0);
        // The bare statements run after the memory line, so their reads do not raise the printed
        // peak.
        for (size_t i = 0; i < std::size(phrases); ++i) {
            const auto& p = phrases[i];
            const double bare = TimeMs([&] {
                BareCount(db,
                          listColumns + QStringLiteral("where 1=1 and ((Upper(Title) Like :Key0) or (Upper(Content) Like "
                                                       ":Key1)) order by ArticleID"),
                          TFbParams{{QStringLiteral("Key0"), QStringLiteral("%") + p.Phrase + u'%'},
                                    {QStringLiteral("Key1"), QStringLiteral("%") + p.Phrase + u'%'}});
            });
            std::snprintf(label, sizeof label, "search: %s (%d)", p.Label, times[i].Rows);
            std::printf("%-50s %8d   index %7.1f ms   list shown %8.1f ms   statement %8.1f ms\n", label, ANotes,
                        times[i].Lookup, times[i].Shown, bare);
        }

        // A save with the index, which appends the note and leaves its old text in the file; then
        // the compaction that takes that text out on its own thread, with a save and a search
        // while it runs.
        if (NoteSearch->IsReady()) {
            // A one-hour delay keeps compaction from starting by itself, so CompactNow begins it
            // at a known moment.
            NoteSearch->CompactDelayMs = 3600 * 1000;   // started by hand below
            const T007NoteStore store(&anyDB);
            int edits = 0;
            // Each edit rewrites note ANotes - 1 with a rising counter appended, so every save
            // changes the text.
            const auto edit = [&] {
                store.WriteText(ANotes - 1, QStringLiteral("Content"),
                                TBenchNotebook::Content(ANotes - 1, kMarker) + QString::number(++edits), TxClock::Now());
            };
            const double indexedSave = TimeMs(edit);
            QElapsedTimer compaction;
            compaction.start();
            NoteSearch->CompactNow();
            // This is read right after CompactNow; if compaction is not running then, the line
            // reports NOT STARTED.
            const bool running = NoteSearch->IsCompacting();
            const double saveDuring = TimeMs(edit);
            std::vector<int> found, all;
            const double searchDuring = TimeMs([&] {
                TAnyDB_Firedac statement = store.List_ByKey(kMarker);
                NoteSearch->Find(statement, found, all);
            });
            // WaitFor gives up after 20 s, so compactSeconds can be that limit and not the full
            // compaction.
            WaitFor([] { return !NoteSearch->IsCompacting(); });
            const double compactSeconds = compaction.elapsed() / 1000.0;
            std::printf("%-38s %8d   %.1f ms, %.1f ms while the index is compacted\n", "save a note, index kept in step",
                        ANotes, indexedSave, saveDuring);
            std::printf("%-38s %8d   %.1f ms while the index is compacted (%d found)\n", "search by the index", ANotes,
                        searchDuring, int(found.size()));
            std::printf("%-38s %8d   %s in %.1f s on its own thread, %.1f MB on disk\n", "search index compaction",
                        ANotes, running ? "done" : "NOT STARTED", compactSeconds,
                        QFileInfo(indexPath).size() / 1048576.0);
        }
        // Start is called with no database, no parameters and no path before the host and the form
        // are torn down.
        NoteSearch->Start(nullptr, {}, QString());
    }

    // The context is released after the form's block has closed, and the database is detached
    // last.
    context.Release();
    db.Detach();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Unless a platform is chosen, Qt runs offscreen, so the form needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the notepad's main form is registered, the one class ShowMdiChildForm asks for by name.
    TFormClassRegistry::RegisterClass(QStringLiteral("TQuilletMainForm"),
                                      [](QWidget* p) { return new TQuilletMainForm(p); });
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // Sizes above the argument are skipped, so an argument of 10000 runs only the 1,000 and 10,000
    // databases.
    for (int notes : {1000, 10000, 100000}) {
        if (notes > largest)
            break;
        if (!RunOne(notes))
            return 1;
    }
    return 0;
}
