/*
 * Tests where the program keeps its data. It checks the user folder derived from XDG_DATA_HOME or
 * the home folder, and the choice between a portable program folder and that user folder. It also
 * checks the file paths a TApp gives and that the folder is created for the owner only. Further
 * cases cover command-line parsing into run, help, version or wrong actions, and the icon and
 * desktop entry template each named program carries. TProgramFolder builds a throwaway
 * "<root>/bin" layout inside a temporary directory that is removed with it.
 */
#include "host/app_paths.h"
#include "host/command_line.h"
#include "host/program_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program folder "<root>/bin" as an installation or a portable copy lays it out.
struct TProgramFolder {
    // Owns the temporary root; when the fixture is destroyed, QTemporaryDir removes the whole
    // layout, bin and share included.
    QTemporaryDir Root;
    QString Bin() const { return Root.path() + QStringLiteral("/bin"); }
    TProgramFolder() { QDir().mkpath(Bin()); }
    void MarkInstalled() const
    {
        // The marker is "share/kiblets/installed" beside bin; the file is created empty, so the
        // tests rely on its presence, not its content.
        QDir().mkpath(Root.path() + QStringLiteral("/share/kiblets"));
        QFile f(Root.path() + QStringLiteral("/share/kiblets/installed"));
        // ASSERT_TRUE inside a void helper returns from this helper only, not from the test that
        // called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

// Gives the permission bits of the path, including setuid, setgid and sticky, or -1 when stat
// fails, so the result compares directly with 0700.
int ModeOf(const QString& APath)
{
    struct stat st {};
    return ::stat(QFile::encodeName(APath).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// A trailing slash on the XDG value is dropped, and an empty or relative value falls back to
// "<home>/.local/share". For example, "/x/data/" with "Quillet" gives "/x/data/Kiblets/Quillet".
TEST(DataFolder, UserDataFolderIsXdgDataHomeOrTheHomesLocalShare)
{
    struct Case {
        const char* Xdg;
        const char* Expected;
    } cases[] = {
        {"/x/data", "/x/data/Kiblets/Quillet"},
        {"/x/data/", "/x/data/Kiblets/Quillet"},
        {"", "/home/u/.local/share/Kiblets/Quillet"},
        {"relative/data", "/home/u/.local/share/Kiblets/Quillet"},  // invalid, ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(TApp::UserDataDir("Quillet", c.Xdg, "/home/u"), c.Expected) << c.Xdg;
}

// A writable bin without the installed marker counts as portable, and that bin is itself the data
// folder.
TEST(DataFolder, WritableUnmarkedFolderIsPortableElseTheUsersFolderIsUsed)
{
    TProgramFolder portable;
    EXPECT_TRUE(TApp::IsPortableFolder(portable.Bin()));
    EXPECT_EQ(TApp::ChooseDataDir(portable.Bin(), "Sum"), portable.Bin());

    // An installation marks its folder: the data goes to the user's folder even for a user
    // (root, or one who installed into a folder of their own) who could write beside it.
    TProgramFolder installed;
    installed.MarkInstalled();
    EXPECT_FALSE(TApp::IsPortableFolder(installed.Bin()));
    QTemporaryDir xdg;
    // XDG_DATA_HOME points at a fresh temporary folder so the expected path does not depend on the
    // real environment; it is unset again right after.
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
    EXPECT_EQ(TApp::ChooseDataDir(installed.Bin(), "Sum"), xdg.path() + "/Kiblets/Sum");
    qunsetenv("XDG_DATA_HOME");

    // A folder that does not exist is not portable either.
    EXPECT_FALSE(TApp::IsPortableFolder(portable.Root.path() + "/missing"));
    if (::geteuid() != 0) {  // root writes every folder
        TProgramFolder readOnly;
        // Owner read and execute without write makes bin unwritable for a non-root user. Write is
        // given back afterwards so the temporary directory can still be removed.
        QFile::setPermissions(readOnly.Bin(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(TApp::IsPortableFolder(readOnly.Bin()));
        QFile::setPermissions(readOnly.Bin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(DataFolder, FilesOfTheProgramLiveInTheDataFolder)
{
    // The data folder is passed with a trailing slash, yet the derived paths have a single
    // separator before "Options.ini" and "mini007.fdb". fdbFilePath is only set once
    // Init_FdbFilePath has run.
    TApp app("/usr/bin", "/home/u/.local/share/Kiblets/Quillet/");
    EXPECT_FALSE(app.GetIsPortable());
    EXPECT_EQ(app.GetExeDir(), "/usr/bin");
    EXPECT_EQ(app.GetOptionsIniFilePath(), "/home/u/.local/share/Kiblets/Quillet/Options.ini");
    app.Init_FdbFilePath();
    EXPECT_EQ(app.fdbFilePath, "/home/u/.local/share/Kiblets/Quillet/mini007.fdb");
    // Given only the program folder, TApp reports itself as portable.
    EXPECT_TRUE(TApp("/opt/notes").GetIsPortable());
}

// PrepareDataDir creates missing parents and leaves the folder at mode 0700, whether the folder is
// new or already existed with a wider mode. It refuses a path that is a symbolic link and fills
// the error text.
TEST(DataFolder, PreparedOwnerOnlyAndNeverThroughALink)
{
    QTemporaryDir home;
    const QString made = home.path() + "/share/Kiblets/Quillet";
    QString error;
    ASSERT_TRUE(TApp("/usr/bin", made).PrepareDataDir(&error)) << error.toStdString();
    EXPECT_EQ(ModeOf(made), 0700);

    // A folder made earlier with a wider mode is narrowed.
    ASSERT_TRUE(QFile::setPermissions(made, QFile::permissions(made) | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(TApp("/usr/bin", made).PrepareDataDir(&error));
    EXPECT_EQ(ModeOf(made), 0700);

    const QString link = home.path() + "/share/Kiblets/Sum";
    // "Sum" becomes a link to the folder already prepared, so the refusal comes from the link
    // itself and not from a missing target.
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_FALSE(TApp("/usr/bin", link).PrepareDataDir(&error));
    EXPECT_FALSE(error.isEmpty());
}

// "-platform" takes the next argument as its value even when it looks like "--help", and after
// "--" nothing is treated as an option. "--reverse" is accepted while "-reverse=1" and unknown
// options give Wrong, with the offending argument returned through the second parameter.
TEST(CommandLine, OptionsAreRecognised)
{
    using A = TCommandLine::TAction;
    struct Case {
        QStringList Args;
        A Expected;
    } cases[] = {
        {{}, A::Run},
        {{"MasterExeName=Quillet"}, A::Run},  // the update's installer run
        {{"-platform", "offscreen", "-style=fusion", "--reverse"}, A::Run},
        {{"-platform", "--help"}, A::Run},  // "--help" is the platform's name here
        {{"--help"}, A::Help},
        {{"-h"}, A::Help},
        {{"-platform", "xcb", "--version"}, A::Version},
        {{"-v"}, A::Version},
        {{"--frobnicate"}, A::Wrong},
        {{"-reverse=1"}, A::Wrong},
        {{"--", "--frobnicate"}, A::Run},
    };
    for (const Case& c : cases) {
        QString wrong;
        EXPECT_EQ(TCommandLine::Parse(c.Args, &wrong), c.Expected) << c.Args.join(' ').toStdString();
        if (c.Expected == A::Wrong) {
            EXPECT_TRUE(wrong.startsWith('-'));
        }
    }
    // The usage text starts with the program name it is given.
    EXPECT_TRUE(TCommandLine::Usage("Quillet").startsWith("Usage: Quillet [options]"));
}

TEST(ProgramIdentity, EveryProgramCarriesItsIconAndEntry)
{
    // Every name must have an icon with 16 and 256 pixel sizes. Its desktop entry template must
    // hold the @EXEC@ and @ICON@ placeholders and a StartupWMClass line equal to the name.
    for (const char* program : {"Quillet", "Sum", "SayMoney", "PrimarySchoolMath", "WxExpress", "RedPacket"}) {
        const QIcon icon = TProgramIdentity::Icon(program);
        ASSERT_FALSE(icon.isNull()) << program;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << program;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256))) << program;
        const QString entry = TProgramIdentity::DesktopEntryTemplate(program);
        EXPECT_TRUE(entry.contains(QStringLiteral("StartupWMClass=%1\n").arg(program))) << program;
        EXPECT_TRUE(entry.contains("Exec=@EXEC@\n") && entry.contains("Icon=@ICON@\n")) << program;
    }
    // An unknown name gives a null icon, not some default one.
    EXPECT_TRUE(TProgramIdentity::Icon("NoSuchProgram").isNull());
}
