/*
 * Runs the notepad's import and Markdown export from the command line, without a window. Run
 * checks the arguments, then Import or Export opens the notebook through OpenNotebook, which
 * attaches to the local file or to a server as the options file says and brings the tables up to
 * date first. Import reads and checks the document before the notebook is touched, and refuses a
 * source imported before unless --again is given. Every outcome is reported as one line through
 * Say and an exit code from T007CommandLine.
 */
#include "kiblets/007/import/note_command_line.h"

#include "data/database_file.h"
#include "data/fb_client.h"
#include "data/fb_connection.h"
#include "host/app_paths.h"
#include "host/kiblet_config.h"
#include "host/options.h"
#include "host/server_login.h"
#include "kiblets/007/import/note_export_markdown.h"
#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_store.h"
#include "kiblets/007/schema_007.h"
#include "platform/utf8_locale.h"
#include "util/tdatetime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kImport = QStringLiteral("--import");
const QString kExport = QStringLiteral("--export-markdown");
const QString kAgain = QStringLiteral("--again");

// Writes the text as one UTF-8 line and flushes at once, so each message has reached its stream
// before the next step runs.
void Say(FILE* AStream, const QString& AText)
{
    std::fputs(qUtf8Printable(AText + u'\n'), AStream);
    std::fflush(AStream);
}

// Attaches to the notebook the program would open, its tables brought to the latest version.
bool OpenNotebook(TFbConnection& ADb, QString& AError)
{
    // The steps run in a fixed order: lock folder, kiblet config, options, connection parameters,
    // attach, schema update. The first failure stops the run with AError set.
    if (!TFbClient::PrepareLockFolder(&AError))
        return false;
    TKibletConfigList configs;
    configs.LoadFromRes();
    // The config for app 7 supplies the resource name for the database file; when it is not
    // listed, an empty name is passed.
    const TKibletConfig* kiblet = configs.Find_ByAppID(7);
    TApp paths;
    paths.Init_FdbFilePath();
    const TOptions_Database options = TOptions_Database::ReadFromFile(paths.GetOptionsIniFilePath());
    TFbConnectParams params;
    if (options.IsServer()) {
        if (!TServerLogin::MakeParams(options, paths.GetExeDir(), params, &AError))
            return false;
    } else {
        // A failure that leaves AError empty still gets a message that names the file path.
        if (!TDatabaseFileUtils::TryCreateFdbFile(paths.fdbFilePath, kiblet ? kiblet->FdbResName : QString(), &AError)) {
            if (AError.isEmpty())
                AError = QStringLiteral("无法建立数据文件：%1").arg(paths.fdbFilePath);
            return false;
        }
        params.DatabasePath = paths.fdbFilePath;
    }
    if (!ADb.Attach(params)) {
        AError = ADb.LastError();
        return false;
    }
    TDbError schemaError;
    // AlterStruct_All answers whether it changed the structure. Its errors come back separately,
    // in schemaError.
    const bool changed = T007DatabaseUpdate::AlterStruct_All(&ADb, schemaError);
    if (schemaError.IsError()) {
        AError = schemaError.Text;
        return false;
    }
    // After a structure change the connection is detached and attached again with the same
    // parameters. A failure in either step is reported from the connection's last error.
    if (changed && (!ADb.Detach() || !ADb.Attach(params))) {
        AError = ADb.LastError();
        return false;
    }
    return true;
}

// The document is read before the notebook is opened, so a bad document exits with kBadDocument
// and the notebook is never attached.
int Import(const QString& APath, bool AAgain)
{
    T007ImportDocument document;
    QString error;
    if (!TxNoteImport::Read(APath, document, error)) {
        Say(stderr, error);
        return T007CommandLine::kBadDocument;
    }
    TFbConnection db;
    if (!OpenNotebook(db, error)) {
        Say(stderr, QStringLiteral("cannot open the notebook: %1").arg(error));
        return T007CommandLine::kFailed;
    }
    const T007ImportStore store(&db);
    T007ImportStore::TPrevious previous;
    // An earlier import is looked up by the document's source path and content hash. A failed
    // lookup stops the run before anything is written.
    if (!store.FindPrevious(document.SourcePath, document.ContentHash, previous, error)) {
        Say(stderr, error);
        return T007CommandLine::kFailed;
    }
    // Example: a document imported earlier with 12 notes, run without --again, exits with
    // kAlreadyImported. The message gives the earlier time and the count, and nothing is written.
    if (previous.Found && !AAgain) {
        Say(stderr, QStringLiteral("%1 was imported before (%2, %3 notes); nothing was imported. Add %4 to import it again.")
                        .arg(document.SourcePath,
                             TDateTimeToQDateTime(previous.When).toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                        .arg(previous.NoteCount)
                        .arg(kAgain));
        return T007CommandLine::kAlreadyImported;
    }
    T007ImportStore::TWritten written;
    // The import is stamped with the current time from TxClock.
    if (!store.Write(document, TxClock::Now(), written, error)) {
        Say(stderr, QStringLiteral("nothing was imported: %1").arg(error));
        return T007CommandLine::kFailed;
    }
    Say(stdout, QStringLiteral("imported %1 notes into %2 groups").arg(written.Notes).arg(written.Groups));
    return 0;
}

int Export(const QString& AFolder)
{
    TFbConnection db;
    QString error;
    if (!OpenNotebook(db, error)) {
        Say(stderr, QStringLiteral("cannot open the notebook: %1").arg(error));
        return T007CommandLine::kFailed;
    }
    std::vector<int> ids;
    TxNoteExportMarkdown::TResult result;
    // The folder is made absolute and cleaned, so the success line names the real place even when
    // a relative path was given.
    const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
    // The || stops at the first failure, and that step's error goes to standard error.
    if (!T007ImportStore(&db).ReadNoteIDs(0, ids, error)
        || !TxNoteExportMarkdown::Export(&db, ids, folder, result, error)) {
        Say(stderr, error);
        return T007CommandLine::kFailed;
    }
    Say(stdout, QStringLiteral("exported %1 notes into %2").arg(result.Notes).arg(folder));
    return 0;
}

} // namespace

namespace T007CommandLine {

QString OptionsUsage()
{
    return QStringLiteral("  --import PATH [--again]      import a CherryTree document, a Zim notebook or a\n"
                          "                               Markdown folder into the notebook, then exit\n"
                          "  --export-markdown FOLDER     write every note into a Markdown folder, then exit\n");
}

bool Wants(const QStringList& AArguments)
{
    return AArguments.contains(kImport) || AArguments.contains(kExport);
}

// Skips argv[0], the program path, and decodes the rest in the local 8-bit encoding before looking
// for the two options.
bool Wants(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return Wants(arguments);
}

int Run(int argc, char** argv)
{
    // The application object is made first, because QCoreApplication::arguments reads from it.
    QCoreApplication app(argc, argv);
    TxUtf8Locale::Ensure();
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool again = args.contains(kAgain);
    const qsizetype import = args.indexOf(kImport);
    const qsizetype exportAt = args.indexOf(kExport);
    // Gives the argument that follows position AAt. The answer is empty when AAt is -1 or AAt is
    // the last argument.
    const auto valueAfter = [&args](qsizetype AAt) { return AAt >= 0 && AAt + 1 < args.size() ? args.at(AAt + 1) : QString(); };
    // Exactly one of the two options must be present, with a value after it. Example: giving both
    // --import and --export-markdown, or ending the line with --import, exits with kUsage.
    if ((import >= 0) == (exportAt >= 0) || valueAfter(import >= 0 ? import : exportAt).isEmpty()) {
        Say(stderr, QStringLiteral("usage: %1 --import PATH [--again] | --export-markdown FOLDER")
                        .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        return kUsage;
    }
    // --again only matters for an import; with --export-markdown it is ignored.
    return import >= 0 ? Import(valueAfter(import), again) : Export(valueAfter(exportAt));
}

} // namespace T007CommandLine
