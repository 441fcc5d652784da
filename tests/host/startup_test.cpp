/*
 * Covers the start-up helpers: the numeric code and single-instance name made from a folder path,
 * recognising the updater's own run and the master name it is handed, the five-line
 * missing-library message, developer-folder detection and default paths, the program context that
 * owns and frees the global objects, and loading Qt's own translations. Each test stands alone and
 * touches no shared state apart from the program context's globals.
 */
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/program_context.h"
#include "host/qt_translations.h"
#include "host/startup.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>
#include <gtest/gtest.h>

TEST(Startup, MutexCodes)
{
    EXPECT_EQ(TCommonUtils::MakeMutexCode(""), "34223");
    EXPECT_EQ(TCommonUtils::MakeMutexCode("abc"), "268139");
    // Leading and trailing spaces and tabs are trimmed and case is ignored before the code is
    // made, so "abc" and "  ABC \t" share one code.
    EXPECT_EQ(TCommonUtils::MakeMutexCode("  ABC \t"), "268139");
    EXPECT_EQ(TCommonUtils::MakeMutexCode("C:\\Tools\\Notes"), "1260623");
    // The single-instance name joins a fixed prefix, the folder's code and the program identifier
    // with underscores.
    EXPECT_EQ(TStartupCode::MakeSingleMutexName("C:\\Tools\\Notes", "007_Quillet"), "Kiblets_1260623_007_Quillet");
    // Two different folders must give two different codes, so each install gets its own
    // single-instance name.
    EXPECT_NE(TCommonUtils::MakeMutexCode("/opt/a"), TCommonUtils::MakeMutexCode("/opt/b"));
}

TEST(Startup, InstallerRunIsRecognised)
{
    struct Case { const char* path; bool installer; };
    // Only a path whose last two parts are _TempUpdate and _Main counts, compared without case; a
    // longer last name, or _Main in another folder, does not.
    const Case cases[] = {
        {"/home/u/Notes/_TempUpdate/_Main", true},
        {"/home/u/Notes/_tempupdate/_MAIN", true},
        {"/home/u/Notes/_TempUpdate/_Main2", false},
        {"/home/u/Notes/_Main", false},
        {"/home/u/Notes/Quillet", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxFlashUpdateForCommon::Is_MainExe(c.path), c.installer) << c.path;
}

TEST(Startup, MasterFileNameIsAPlainName)
{
    struct Case { const char* arg; const char* name; };
    // The key is found without regard to case and even with a character before it, so it is
    // searched for inside the argument rather than at its start. The value is kept only as a bare
    // name: one with a slash or backslash, or "..", gives an empty string, as does an argument
    // without the key.
    const Case cases[] = {
        {"MasterExeName=Quillet", "Quillet"},
        {"masterexename=Quillet", "Quillet"},
        {"xMasterExeName=Quillet", "Quillet"},
        {"MasterExeName=", ""},
        {"", ""},
        {"Quillet", ""},
        {"MasterExeName=../Quillet", ""},
        {"MasterExeName=/usr/bin/x", ""},
        {"MasterExeName=a\\b", ""},
        {"MasterExeName=..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxFlashUpdateForMain::GetMasterFileName(c.arg), c.name) << c.arg;
}

TEST(Startup, MissingLibraryMessageHasFiveLines)
{
    // The site address passed in is appended to the last line; the second and fourth lines are
    // blank separators.
    const QStringList lines = TStartupCode::MissingDllsMessage("https://w.example/").split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QString::fromUtf8("Zanbu软件文件夹中缺少dll组件，Zanbu软件无法工作！"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], QString::fromUtf8("2、重新下载安装Zanbu软件，Zanbu官网 https://w.example/"));
}

TEST(AppPaths, DeveloperFolderAndFileNames)
{
    // Only a path ending in Version\Bin on drive E counts, in any case and with or without a
    // trailing backslash; the same folders on another drive or in Unix form do not.
    EXPECT_TRUE(TApp::IsVersionBinFolder("E:\\Build\\Version\\Bin"));
    EXPECT_TRUE(TApp::IsVersionBinFolder("e:\\build\\version\\bin\\"));
    EXPECT_FALSE(TApp::IsVersionBinFolder("D:\\Version\\Bin"));
    EXPECT_FALSE(TApp::IsVersionBinFolder("/home/u/Version/Bin"));
    // The folder is given with its trailing slash, which is kept, and Options.ini sits directly
    // inside it.
    TApp app("/opt/notes/");
    EXPECT_EQ(app.GetExeDirWithSlant(), "/opt/notes/");
    EXPECT_EQ(app.GetOptionsIniFilePath(), "/opt/notes/Options.ini");
    // Init_FdbFilePath must run before fdbFilePath is read; for this folder it chooses the working
    // database file in the program folder and sets IsWorkFdb.
    app.Init_FdbFilePath();
    EXPECT_TRUE(app.IsWorkFdb);
    EXPECT_EQ(app.fdbFilePath, "/opt/notes/mini007.fdb");
}

namespace {
// Appends its id to the shared log when destroyed, so the log records the order in which the
// context freed its objects.
struct TCounted {
    explicit TCounted(std::vector<int>& log, int id) : FLog(log), FId(id) {}
    ~TCounted() { FLog.push_back(FId); }
    std::vector<int>& FLog;
    int FId;
};
} // namespace

TEST(ProgramContext, FreesInReverseOrderAndClearsTheNames)
{
    std::vector<int> freed;
    TCounted* a = nullptr;
    TCounted* b = nullptr;
    TApp borrowed(QStringLiteral("/opt/notes/"));
    {
        // Constructing a context makes it the running one; leaving the block destroys it and
        // clears that again.
        TProgramContext context;
        EXPECT_EQ(TProgramContext::Running(), &context);
        // AddObject fills the given pointer and takes ownership; Use only points the App global at
        // an object the test owns; AddRelease queues a function. All four calls count as entries.
        context.AddObject(a, new TCounted(freed, 1));
        context.Use(&TProgramObjects::App, &borrowed);
        context.AddRelease([&] { freed.push_back(3); });
        context.AddObject(b, new TCounted(freed, 2));
        EXPECT_EQ(App, &borrowed);
        EXPECT_EQ(context.Count(), 4);
    }
    EXPECT_EQ(TProgramContext::Running(), nullptr);
    // Release runs newest first: b (2), then the queued function (3), then a (1); the Use entry
    // frees nothing.
    EXPECT_EQ(freed, (std::vector<int>{2, 3, 1}));
    // Each pointer the context filled is reset to null, so nothing is left pointing at a freed
    // object.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    // What the context only used is not its to free.
    EXPECT_EQ(App, nullptr);
    // The borrowed object still works, showing the context did not delete it.
    EXPECT_EQ(borrowed.GetOptionsIniFilePath(), "/opt/notes/Options.ini");
}

// The standard buttons speak the program's language once Qt's translations are loaded; without
// them the program starts all the same.
TEST(Startup, QtsOwnTextsAreTranslatedWhenTheTranslationsAreThere)
{
    QTemporaryDir empty;
    // An empty folder holds no translation files, so Install returns null and the texts stay in
    // English.
    EXPECT_EQ(TxQtTranslations::Install(nullptr, empty.path()), nullptr);
    // A new button box on each call, so the text reflects whichever translators are installed at
    // that moment.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    EXPECT_TRUE(cancelText().contains(QStringLiteral("Cancel"))) << cancelText().toStdString();

    // Without a folder Install looks in Qt's own translations folder; the unique_ptr deletes the
    // translator at the end, and a deleted QTranslator removes itself from the application.
    std::unique_ptr<QTranslator> translator(TxQtTranslations::Install(nullptr));
    // Missing system translations skip the rest of the test instead of failing it.
    if (!translator)
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    EXPECT_TRUE(cancelText().contains(QStringLiteral("取消"))) << cancelText().toStdString();
}
