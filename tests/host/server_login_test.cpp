// The [Database] section and the password of a notebook on a server.

#include "host/options.h"
#include "host/server_login.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes AText over any earlier content and then sets the exact permission bits with chmod,
// because the file's mode would otherwise depend on the process umask, and the password tests turn
// on modes such as 0600 against 0640; a failed ASSERT here returns from this helper only, so the
// test is marked failed but the caller goes on.
void WriteFile(const QString& APath, const QByteArray& AText, int AMode)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AText);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(APath).constData(), AMode), 0);
}

// A file that cannot be opened reads as an empty array, so a missing file shows up as a failed
// comparison rather than stopping the test here.
QByteArray ReadFile(const QString& APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets an environment variable for one test and puts back what was there.
class TEnvironmentValue {
public:
    // The earlier state is captured before anything changes. A null AValue unsets the variable; a
    // literal "" becomes a non-null empty array, so it sets the variable to the empty string,
    // which the second MakeParams block relies on.
    TEnvironmentValue(const char* AName, const QByteArray& AValue)
        : FName(AName)
        , FHad(qEnvironmentVariableIsSet(AName))
        , FOld(qgetenv(AName))
    {
        if (AValue.isNull())
            qunsetenv(AName);
        else
            qputenv(AName, AValue);
    }
    // Puts FOld back only if the variable existed before, otherwise unsets it, so the process
    // environment is left as found even when the code under test removed the variable meanwhile.
    ~TEnvironmentValue()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals passed in
    // this file do.
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

} // namespace

// The section uses CR LF endings, spaces around one "=", a trailing space and a comment line; each
// field must parse, and a later save must leave the whole section untouched.
TEST(DatabaseOptions, TheSectionSwitchesToTheServerAndASaveLeavesItByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Options.ini"));
    const QByteArray section = "[Database]\r\nServer = 192.168.1.20 \r\nPort=3051\r\nDatabase=quillet\r\n"
                               "User=ZHANG\r\n; the password is not here\r\nPasswordFile=secret/pw\r\n";
    WriteFile(path, section, 0600);
    TOptions options(7);
    options.LoadFromFile(path);
    EXPECT_TRUE(options.Database->IsServer());
    // The Server value was written with surrounding spaces, so this equality shows the value is
    // trimmed.
    EXPECT_EQ(options.Database->Server, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(options.Database->Port, 3051);
    EXPECT_EQ(options.Database->Database, QStringLiteral("quillet"));
    EXPECT_EQ(options.Database->User, QStringLiteral("ZHANG"));
    EXPECT_EQ(options.Database->PasswordFile, QStringLiteral("secret/pw"));
    // Changing a field in another section gives the save something to write, so the check below
    // shows the [Database] text, comment line included, is copied through rather than rebuilt.
    options.Main->LaunchCount = 3;
    ASSERT_TRUE(options.SaveToFile(path));
    // startsWith and not equality, because the saved file goes on with the other sections after
    // this one; on failure the whole file is printed.
    EXPECT_TRUE(ReadFile(path).startsWith(section)) << ReadFile(path).constData();
    // ReadFromFile reads the section straight from the saved file, a second route to the same
    // values.
    EXPECT_EQ(TOptions_Database::ReadFromFile(path).Server, QStringLiteral("192.168.1.20"));

    // Without the section (or with an empty server) nothing changes: the file beside the program.
    for (const QByteArray& text : {QByteArray(), QByteArray("[Database]\r\nServer=\r\nDatabase=x\r\n")}) {
        // The first text writes an empty file; the second has a section whose Server is empty.
        // Neither may switch to the server.
        WriteFile(path, text, 0600);
        TOptions local(7);
        local.LoadFromFile(path);
        EXPECT_FALSE(local.Database->IsServer()) << text.constData();
        // With no usable section the port stays at 3050, unlike the 3051 read from the file above.
        EXPECT_EQ(local.Database->Port, 3050);
    }
}

// Every case writes the same path with new text and mode, then checks the result, the password
// read and the error text.
TEST(ServerLogin, APasswordFileIsReadOnlyWhenNobodyElseCanReadIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pw"));
    struct TCase {
        const char* Name;
        QByteArray Text;
        int Mode;
        bool Accepted;
        QString Password;
    };
    // Only the owner's permission bits may be set: 0600 and 0400 are accepted, while 0640, 0604
    // and 0620 each give group or others a read or write bit and are refused. The password is the
    // first line without its CR or LF, and an empty first line is refused even when later lines
    // hold text.
    const TCase cases[] = {
        {"private", "s3cret pass\n", 0600, true, QStringLiteral("s3cret pass")},
        {"read-only, CR LF, second line ignored", "密码\r\nother\r\n", 0400, true, QStringLiteral("密码")},
        {"group can read", "s3cret\n", 0640, false, QString()},
        {"others can read", "s3cret\n", 0604, false, QString()},
        {"group can write", "s3cret\n", 0620, false, QString()},
        {"empty first line", "\nsecond\n", 0600, false, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(file, c.Text, c.Mode);
        QString password;
        QString error;
        EXPECT_EQ(TServerLogin::ReadPasswordFile(file, password, &error), c.Accepted) << qPrintable(error);
        EXPECT_EQ(password, c.Password);
        if (!c.Accepted) {
            // A refusal names the file so the user can find it, and must never repeat the file's
            // content.
            EXPECT_TRUE(error.contains(file)) << qPrintable(error);
            EXPECT_FALSE(error.contains(QStringLiteral("s3cret")));
        }
    }
    // A link to a private file is not taken (whoever made the link chose the file), nor a
    // missing file.
    QString password;
    QString error;
    // A fresh 0600 file and a symbolic link to it: the link is refused although the same file read
    // directly would pass.
    WriteFile(file, "s3cret\n", 0600);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_FALSE(TServerLogin::ReadPasswordFile(link, password, &error));
    EXPECT_FALSE(TServerLogin::ReadPasswordFile(dir.filePath(QStringLiteral("missing")), password, &error));
    // Neither refused call filled password.
    EXPECT_TRUE(password.isEmpty());
}

TEST(ServerLogin, TheParametersTakeThePasswordFromTheFileOrTheEnvironmentNeverFromTheOptions)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("pw")), "from-file\n", 0600);
    TOptions_Database d;
    d.Server = QStringLiteral("10.0.0.5");
    d.Port = 3051;
    d.Database = QStringLiteral("team");
    d.User = QStringLiteral("TEAM");

    {
        TEnvironmentValue env("KIBLET_FDB_PASSWORD", "from-environment");
        TFbConnectParams p;
        ASSERT_TRUE(TServerLogin::MakeParams(d, dir.path(), p));
        EXPECT_EQ(p.Password, QStringLiteral("from-environment"));
        // Taken out of the environment: no program started from here on inherits it.
        EXPECT_FALSE(qEnvironmentVariableIsSet("KIBLET_FDB_PASSWORD"));
        // The same p is passed again after the variable has gone and still holds the environment's
        // password.
        ASSERT_TRUE(TServerLogin::MakeParams(d, dir.path(), p));
        EXPECT_EQ(p.Password, QStringLiteral("from-environment"));
        // AttachString joins server, port and database as server/port:database.
        EXPECT_EQ(p.AttachString(), QStringLiteral("10.0.0.5/3051:team"));
        EXPECT_EQ(p.UserName, QStringLiteral("TEAM"));
        // A file named in the section is the administrator's choice: it wins.
        d.PasswordFile = QStringLiteral("pw");
        ASSERT_TRUE(TServerLogin::MakeParams(d, dir.path(), p));
        EXPECT_EQ(p.Password, QStringLiteral("from-file"));
    }
    {
        // An empty variable counts as no password at all, and the error names the variable to set.
        TEnvironmentValue env("KIBLET_FDB_PASSWORD", "");
        d.PasswordFile.clear();
        TFbConnectParams p;
        QString error;
        EXPECT_FALSE(TServerLogin::MakeParams(d, dir.path(), p, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("KIBLET_FDB_PASSWORD"))) << qPrintable(error);
        EXPECT_TRUE(p.Password.isEmpty());
        // An incomplete section says what is missing.
        TEnvironmentValue set("KIBLET_FDB_PASSWORD", "x");
        d.Database.clear();
        // With a password now available, the cleared Database field alone makes the call fail, and
        // the error names it.
        EXPECT_FALSE(TServerLogin::MakeParams(d, dir.path(), p, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Database"))) << qPrintable(error);
    }
}
