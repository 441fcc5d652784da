// Moving notes in and out at scale: 10,000 notes of about 2 KB (50 folders) read from a Markdown
// folder and a CherryTree .ctb, written into a fresh notebook in one transaction, and exported
// back to Markdown. Target: an import of 10,000 notes in under 10 s.

#include "bench_notebook.h"
#include "bench_notepad_tables.h"

#include "data/fb_connection.h"
#include "kiblets/007/import/note_export_markdown.h"
#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

using TBenchNotebook::TimeMs;

// Writes ANotes Markdown files, each a heading plus generated text, into folders 分组0 to 分组49
// chosen by i % kGroups.
bool MakeMarkdownFolder(const QString& AFolder, int ANotes)
{
    for (int i = 1; i <= ANotes; ++i) {
        const QString folder = QStringLiteral("%1/分组%2").arg(AFolder).arg(i % TBenchNotebook::kGroups);
        // Folders are made only while i is at most kGroups, because ids 1 to 50 already produce
        // every remainder from 0 to 49.
        if (i <= TBenchNotebook::kGroups && !QDir().mkpath(folder))
            return false;
        QFile f(QStringLiteral("%1/笔记%2.md").arg(folder).arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write((QStringLiteral("# 笔记 %1\n").arg(i) + TBenchNotebook::Content(i)).toUtf8());
    }
    return true;
}

bool MakeCtb(const QString& APath, int ANotes)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(APath).constData(), &db) != SQLITE_OK)
        return false;
    // Creates the .ctb table layout, then BEGIN opens one transaction for all inserts, which is
    // committed after the loop.
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE node (node_id INTEGER UNIQUE,name TEXT,txt TEXT,syntax TEXT,tags TEXT,is_ro INTEGER,"
                           "is_richtxt INTEGER,has_codebox INTEGER,has_table INTEGER,has_image INTEGER,level INTEGER,"
                           "ts_creation INTEGER,ts_lastsave INTEGER);"
                           "CREATE TABLE children (node_id INTEGER UNIQUE,father_id INTEGER,sequence INTEGER,master_id INTEGER);"
                           "CREATE TABLE codebox (node_id INTEGER,offset INTEGER,justification TEXT,txt TEXT,syntax TEXT,"
                           "width INTEGER,height INTEGER,is_width_pix INTEGER,do_highl_bra INTEGER,do_show_linenum INTEGER);"
                           "CREATE TABLE grid (node_id INTEGER,offset INTEGER,justification TEXT,txt TEXT,col_min INTEGER,"
                           "col_max INTEGER);"
                           "CREATE TABLE image (node_id INTEGER,offset INTEGER,justification TEXT,anchor TEXT,png BLOB,"
                           "filename TEXT,link TEXT,time INTEGER);BEGIN;",
                           nullptr, nullptr, nullptr)
        == SQLITE_OK;
    sqlite3_stmt* node = nullptr;
    sqlite3_stmt* child = nullptr;
    // Every node is stored as rich text with the same tags, flags and timestamps; only the id,
    // name and XML vary.
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO node VALUES(?,?,?,'custom-colors','',0,1,0,0,0,0,1700000000,1700000000)", -1, &node, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO children VALUES(?,?,?,0)", -1, &child, nullptr) == SQLITE_OK;
    // 50 top-level nodes, the notes below them.
    for (int i = 1; ok && i <= ANotes; ++i) {
        const QByteArray name = QStringLiteral("笔记 %1").arg(i).toUtf8();
        // The text is HTML-escaped so characters such as < and & stay valid inside the rich_text
        // element.
        QString text = TBenchNotebook::Content(i).toHtmlEscaped();
        const QByteArray xml = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><node><rich_text>%1</rich_text></node>").arg(text)).toUtf8();
        sqlite3_bind_int(node, 1, i);
        sqlite3_bind_text(node, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(node, 3, xml.constData(), -1, SQLITE_TRANSIENT);
        // ok feeds the loop condition, so the first failed step ends the loop and skips the
        // remaining inserts.
        ok = sqlite3_step(node) == SQLITE_DONE;
        sqlite3_reset(node);
        sqlite3_bind_int(child, 1, i);
        // Nodes 1 to 50 are top level (father 0). Every later node i hangs under node 1 + i % 50,
        // so node 51 goes under node 2 and node 100 under node 1.
        sqlite3_bind_int(child, 2, i <= TBenchNotebook::kGroups ? 0 : 1 + i % TBenchNotebook::kGroups);
        sqlite3_bind_int(child, 3, i);
        ok = ok && sqlite3_step(child) == SQLITE_DONE;
        sqlite3_reset(child);
    }
    // Statements are finalized and the file closed even after a failure. COMMIT runs only when
    // every step succeeded.
    sqlite3_finalize(node);
    sqlite3_finalize(child);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Each import gets a new database with the notepad tables, so the two imports never see each
// other's notes.
bool FreshNotebook(const QTemporaryDir& ADir, const QString& AName, TFbConnection& ADb)
{
    TFbConnectParams params;
    params.DatabasePath = ADir.filePath(AName);
    params.Password = QStringLiteral("bench");
    if (!ADb.CreateDatabase(params) || !MakeNotepadTables(ADb)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(ADb.LastError()));
        return false;
    }
    return true;
}

bool TimeImport(const char* AWhat, const QString& APath, TFbConnection& ADb, int ANotes)
{
    T007ImportDocument document;
    QString error;
    bool ok = true;
    // Reading and writing are timed apart. The write is skipped, and counted as 0, when reading
    // failed.
    const double read = TimeMs([&] { ok = TxNoteImport::Read(APath, document, error); });
    T007ImportStore::TWritten written;
    const double write = ok ? TimeMs([&] { ok = T007ImportStore(&ADb).Write(document, TxClock::Now(), written, error); }) : 0;
    // The import counts only if exactly every generated note was written.
    if (!ok || written.Notes != ANotes) {
        std::fprintf(stderr, "%s: %s (%d notes)\n", AWhat, qUtf8Printable(error), written.Notes);
        return false;
    }
    std::printf("import %-22s %6d notes   read %8.1f ms   write %8.1f ms   total %8.1f ms (target 10000 ms)\n", AWhat,
                ANotes, read, write, read + write);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An optional first argument sets the note count; a non-numeric one becomes 0.
    const int notes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("markdown"));
    const QString ctb = dir.filePath(QStringLiteral("notes.ctb"));
    if (!MakeMarkdownFolder(folder, notes) || !MakeCtb(ctb, notes)) {
        std::fprintf(stderr, "the documents could not be made\n");
        return 1;
    }
    TFbConnection first, second;
    if (!FreshNotebook(dir, QStringLiteral("a.fdb"), first) || !FreshNotebook(dir, QStringLiteral("b.fdb"), second))
        return 1;
    if (!TimeImport("Markdown folder", folder, first, notes) || !TimeImport("CherryTree .ctb", ctb, second, notes))
        return 1;
    std::vector<int> ids;
    QString error;
    TxNoteExportMarkdown::TResult result;
    // Only the notebook filled from the Markdown folder is exported. If its ids cannot be read, ok
    // is false and the export call is skipped.
    bool ok = T007ImportStore(&first).ReadNoteIDs(0, ids, error);
    const double exported = TimeMs([&] {
        ok = ok && TxNoteExportMarkdown::Export(&first, ids, dir.filePath(QStringLiteral("export")), result, error);
    });
    if (!ok) {
        std::fprintf(stderr, "export: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("export to Markdown             %6d notes   %8.1f ms\n", result.Notes, exported);
    return 0;
}
