// Figures for a notebook shared on a Firebird server beside the same notebook in the local file:
// the real main form, offscreen, on 100,000 notes (contents of about 1 KB, 50 groups of 2,000),
// opening a 2,000-note group and saving an edit of a note, each beside the bare statements that
// do the same, and the exit backup of the whole notebook. The server is the test's own, started on a loopback port with forced writes on
// and the same page cache as the embedded engine, so the difference is the network and the
// server's round trips. Usage: bench_team [note count]

#include "bench_notebook.h"
#include "bench_notepad_tables.h"
#include "data/any_db.h"
#include "data/database_backup.h"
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
#include "kiblets/007/kiblet_007.h"
#include "kiblets/007/quillet_main_form.h"
#include "kiblets/007/schema_007.h"
#include "platform/user_prompt.h"
#include "support/fb_test_server.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using TBenchNotebook::TimeMs;
using TBenchNotebook::WaitFor;

constexpr int kRepeats = 5;

// The median of a few runs: one slow run (the other builds on the machine) does not decide.
double MedianMs(const std::function<void()>& AWork)
{
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i)
        runs.push_back(TimeMs(AWork));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

bool Fill(TFbConnection& db, int ANotes)
{
    if (!MakeNotepadTables(db))
        return false;
    if (!TBenchNotebook::Fill(db, ANotes))
        return false;
    // The generator starts above the notes made here, as a database that grew by the program.
    return TBenchNotebook::Exec(db, QStringLiteral("alter sequence G_007_ARTICLE_ID restart with %1").arg(ANotes + 1));
}

int BareCount(TFbConnection& db, const QString& sql, const TFbParams& params = {})
{
    TFbRows rows;
    if (!db.Select(sql, params, rows))
        std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
    return rows.Rows.size();
}

struct TFigures {
    int GroupRows = 0;
    double Group = 0;
    double BareGroup = 0;
    double Save = 0;
    double BareSave = 0;
    bool Saved = true;
    double Backup = 0;     // one backup as the program makes it on closing, validated
    bool BackedUp = false;
};

// The form on a database already filled: AParams says where (a file, or a server).
bool Measure(const TFbConnectParams& AParams, const QString& AFolder, TFigures& AOut)
{
    TScopedPrompt prompt;
    TFbConnection connection;
    TAnyDB_Firedac_Firebird anyDB;
    anyDB.BindConnection(&connection);
    if (AParams.IsRemote())
        anyDB.SetConnectionParams_Remote(AParams.Server, AParams.Port, AParams.DatabasePath, AParams.UserName,
                                         AParams.Password, QStringLiteral("UTF8"));
    else
        anyDB.SetConnectionParams_Local_UTF8(AParams.DatabasePath);
    if (!anyDB.OpenConnection()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(anyDB.LastError().Text));
        return false;
    }
    // The bare statements on an attachment of their own, as a second program would.
    TFbConnection bare;
    if (!bare.Attach(connection.Params())) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(bare.LastError()));
        return false;
    }
    // The program's objects as the notepad's start makes them, on the benchmark's database.
    TProgramContext context;
    context.Use(&TProgramObjects::AnyDB, &anyDB);
    context.Add(&TProgramObjects::App, new TApp(AFolder));
    CreateGroupGlobals(context);
    GroupCategories->ReadFromConfigStrings({QStringLiteral("1,t_007_Article,记事文档")});
    Groups->LoadRecords_All();
    TKibletModule_007 notepad;
    notepad.CreateObjects(context);
    {
        TChildFormHost host;
        host.resize(1200, 640);
        host.show();
        auto* form = qobject_cast<TQuilletMainForm*>(host.ShowMdiChildForm(QStringLiteral("TQuilletMainForm")));
        TFrame007ArticleRichEdit* pane = form->frmDetail;
        TFrame007ArticleGrid* grid = form->frmGrid;
        WaitFor([pane] { return pane->ShowsNote(); });

        const QString listColumns = QStringLiteral(
            "select ArticleID, GroupID, Title, Flag, CreationDateTime, UpdateDateTime from t_007_Article ");
        AOut.Group = MedianMs([&] { grid->LoadRecords_ByGroupID_SecondLevel(7); });
        AOut.GroupRows = grid->QueryArticle->RecordCount();
        AOut.BareGroup = MedianMs([&] {
            BareCount(bare, listColumns + QStringLiteral("where GroupID=:GroupID order by ArticleID"),
                      TFbParams{{QStringLiteral("GroupID"), 7}});
        });

        // An edit in the pane, written when the list leaves the row (the checked save).
        std::vector<double> saves;
        for (int i = 0; i < kRepeats; ++i) {
            WaitFor([pane, grid] { return pane->DisplayedArticleID() == grid->GetCurrentArticleID(); });
            pane->FRichEdit->textCursor().insertText(QStringLiteral("新的一行\n"));
            saves.push_back(TimeMs([&] {
                if (i % 2 == 0)
                    grid->QueryArticle->Prior();
                else
                    grid->QueryArticle->Next();
            }));
            AOut.Saved = AOut.Saved && grid->QueryArticle->State() == dsBrowse;
            WaitFor([pane, grid] { return pane->DisplayedArticleID() == grid->GetCurrentArticleID(); });
        }
        std::sort(saves.begin(), saves.end());
        AOut.Save = saves[saves.size() / 2];
        int n = 0;
        AOut.BareSave = MedianMs([&] {
            TBenchNotebook::Exec(bare,
                 QStringLiteral("update t_007_Article set Content=:C, UpdateDateTime=:U, "
                                "EditVersion=coalesce(EditVersion, 0) + 1 where ArticleID=:ID"),
                 TFbParams{{QStringLiteral("C"), TBenchNotebook::Content(7) + QString::number(++n)},
                           {QStringLiteral("U"), TxClock::Now()},
                           {QStringLiteral("ID"), 7}});
        });
    }
    context.Release();
    bare.Detach();
    anyDB.CloseConnection();
    return true;
}

void Row(const char* ATask, const TFigures& ALocal, const TFigures& AServer, double TFigures::*AForm,
         double TFigures::*ABare)
{
    std::printf("%-34s local file: form %8.1f ms  bare %8.1f ms   server: form %8.1f ms  bare %8.1f ms\n", ATask,
                ALocal.*AForm, ALocal.*ABare, AServer.*AForm, AServer.*ABare);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFormClassRegistry::RegisterClass(QStringLiteral("TQuilletMainForm"),
                                      [](QWidget* p) { return new TQuilletMainForm(p); });
    const int notes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QString why;
    TFbTestServer server;
    server.CachePages = 2048;
    if (!server.Start(&why)) {
        std::fprintf(stderr, "no server: %s\n", qUtf8Printable(why));
        return 1;
    }
    QTemporaryDir dir;
    TFbConnectParams local;
    local.DatabasePath = dir.filePath(QStringLiteral("bench_team.fdb"));
    TFbConnectParams remote = server.Params(server.DataFolder() + QStringLiteral("/bench_team.fdb"));
    remote.ForcedWrites = true;

    TFigures figures[2];
    const TFbConnectParams* where[2] = {&local, &remote};
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer fill;
        fill.start();
        TFbConnection db;
        if (!db.CreateDatabase(*where[i]) || !Fill(db, notes)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
            return 1;
        }
        db.Detach();
        std::printf("-- %s: %d notes filled in %.1f s\n", i == 0 ? "local file" : "loopback server", notes,
                    fill.elapsed() / 1000.0);
        if (!Measure(*where[i], dir.path(), figures[i]))
            return 1;
        // The exit backup: a copy of the file, or the server's stream restored here.
        auto& context = TDatabaseBackupUtils::Context();
        context = TDatabaseBackupUtils::TContext();
        if (where[i]->IsRemote())
            context.Server = *where[i];
        else
            context.DatabasePath = where[i]->DatabasePath;
        const QString target = dir.filePath(QStringLiteral("backup-%1.bak").arg(i));
        QString error;
        figures[i].Backup = TimeMs([&] { figures[i].BackedUp = TDatabaseBackupUtils::BackupFile(target, &error); });
        if (!figures[i].BackedUp)
            std::fprintf(stderr, "backup: %s\n", qUtf8Printable(error));
        context = TDatabaseBackupUtils::TContext();
    }
    std::printf("%d notes, median of %d runs\n", notes, kRepeats);
    char label[80];
    std::snprintf(label, sizeof label, "open a group (%d / %d notes)", figures[0].GroupRows, figures[1].GroupRows);
    Row(label, figures[0], figures[1], &TFigures::Group, &TFigures::BareGroup);
    Row(figures[0].Saved && figures[1].Saved ? "save an edit on leaving the row" : "save an edit (FAILED)", figures[0],
        figures[1], &TFigures::Save, &TFigures::BareSave);
    std::printf("%-34s local file: copy %8.1f ms%s            server: stream, restore %8.1f ms%s\n",
                "exit backup, validated", figures[0].Backup, figures[0].BackedUp ? "" : " (FAILED)", figures[1].Backup,
                figures[1].BackedUp ? "" : " (FAILED)");
    return 0;
}
