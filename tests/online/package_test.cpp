// The safe forms of the update package: the detached Ed25519 signature, the unpacking rules
// (no absolute paths, "..", backslashes or links; execute bits) and the signing tool.

#include "host/startup.h"
#include "online/my_ini_utils.h"
#include "online/package_signature.h"
#include "online/update_flash.h"
#include "online/update_unzip.h"
#include "platform/user_prompt.h"
#include "update_test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

TEST(PackageSignature, VerifiesOnlyTheSignedBytesUnderTheKey)
{
    // One shared key pair. 32 and 64 bytes are the sizes of an Ed25519 public key and secret key.
    const TTestKeys& keys = TTestKeys::Get();
    ASSERT_EQ(keys.Public.size(), 32);
    ASSERT_EQ(keys.Secret.size(), 64);
    const QByteArray data = MakeZip({{QStringLiteral("_Main"), "main"}});
    const QString sig = keys.SignBase64(data);
    // SignatureLine turns the raw signature bytes back into the "Signature=" plus base64 line that
    // an information file carries.
    EXPECT_EQ(TPackageSignature::SignatureLine(QByteArray::fromBase64(sig.toLatin1())), QStringLiteral("Signature=") + sig);

    QString error;
    EXPECT_TRUE(TPackageSignature::Verify(data, sig, keys.Public, &error)) << error.toStdString();
    // Spaces around the base64 text are tolerated.
    EXPECT_TRUE(TPackageSignature::Verify(data, QStringLiteral("  ") + sig + QStringLiteral(" "), keys.Public));

    QByteArray changed = data;
    // Flipping the lowest bit of a single middle byte is enough to make verification fail.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 1);
    EXPECT_FALSE(TPackageSignature::Verify(changed, sig, keys.Public, &error));
    EXPECT_FALSE(TPackageSignature::Verify(data + "x", sig, keys.Public));
    EXPECT_FALSE(TPackageSignature::Verify(data, QString(), keys.Public));           // missing
    EXPECT_FALSE(TPackageSignature::Verify(data, QStringLiteral("abc"), keys.Public)); // malformed
    // Dropping the last four base64 characters removes three signature bytes, so the signature is
    // the wrong length.
    EXPECT_FALSE(TPackageSignature::Verify(data, sig.left(sig.size() - 4), keys.Public));
    // The test key differs from the built-in key, so the default key must refuse this signature.
    EXPECT_FALSE(TPackageSignature::Verify(data, sig, TPackageSignature::DefaultPublicKey()));  // another key
    EXPECT_FALSE(TPackageSignature::Verify(data, sig, QByteArray()));
    QByteArray otherPublic, otherSecret;
    TPackageSignature::Keygen(otherPublic, otherSecret);
    EXPECT_FALSE(TPackageSignature::Verify(data, QString::fromLatin1(TPackageSignature::Sign(data, otherSecret).toBase64()),
                                           keys.Public));
    // With a secret key of the wrong length, Sign returns an empty result and makes no signature.
    EXPECT_TRUE(TPackageSignature::Sign(data, QByteArray("short")).isEmpty());
}

TEST(PackageManifest, ReadsOnlyWhatTheToolWrites)
{
    const QByteArray zip = "zip bytes";
    // Make writes Program, Version, Size and SHA256 lines for the given bytes. Parse must accept
    // exactly that output.
    const QByteArray text = TPackageManifest::Make(QStringLiteral("007_Quillet"), QStringLiteral("1.02"), zip);
    TPackageManifest m;
    ASSERT_TRUE(TPackageManifest::Parse(text, m));
    EXPECT_EQ(m.Size, zip.size());
    EXPECT_TRUE(m.Describes(zip));
    // Takes the 64 hex digits after "SHA256=". The hand-made manifests below reuse them with
    // Size=9, which is the length of "zip bytes", so each one breaks exactly one rule.
    const QByteArray hash = text.mid(text.indexOf("SHA256=") + 7, 64);
    // The rows break the rules in this order: no final line end, an unknown key, a repeated key, a
    // version not above zero, a version with two dots, a negative size, a size with a leading
    // zero, a hash two digits short and an empty program name.
    const QByteArray bad[] = {
        text.chopped(1),                                                     // no final line end
        text + "Extra=1\n",                                                 // unknown key
        "Program=007_Quillet\nProgram=007_Quillet\nVersion=1.02\nSize=9\nSHA256=" + hash + "\n",
        "Program=007_Quillet\nVersion=0\nSize=9\nSHA256=" + hash + "\n",     // version not above 0
        "Program=007_Quillet\nVersion=1.0.2\nSize=9\nSHA256=" + hash + "\n",
        "Program=007_Quillet\nVersion=1.02\nSize=-9\nSHA256=" + hash + "\n",
        "Program=007_Quillet\nVersion=1.02\nSize=09\nSHA256=" + hash + "\n",
        "Program=007_Quillet\nVersion=1.02\nSize=9\nSHA256=" + hash.left(62) + "\n",
        "Program=\nVersion=1.02\nSize=9\nSHA256=" + hash + "\n",
    };
    for (const QByteArray& b : bad)
        EXPECT_FALSE(TPackageManifest::Parse(b, m)) << b.toStdString();
}

TEST(PackageSignature, DefaultKeyIsValid)
{
    // The built-in key must have the 32-byte length of an Ed25519 public key.
    EXPECT_EQ(TPackageSignature::DefaultPublicKey().size(), 32);
}

TEST(UnZip, EntryNameRules)
{
    struct Row {
        const char* name;
        bool safe;
    };
    // By these rows, a name passes only as a relative path with forward slashes and no empty, "."
    // or ".." segment. "a..b" passes because ".." counts only as a whole segment, and a trailing
    // slash marks a folder. Any backslash or drive prefix such as "C:" is refused.
    const Row rows[] = {
        {"_Main", true},
        {"_libfoo.so_", true},
        {"sub/dir/file.txt", true},
        {"sub/", true},
        {"a..b", true},
        {"/etc/passwd", false},
        {"../outside", false},
        {"sub/../../outside", false},
        {"sub/..", false},
        {"..", false},
        {"./x", false},
        {"a\\b", false},
        {"..\\outside", false},
        {"C:x", false},
        {"C:/Windows/x", false},
        {"a//b", false},
        {"", false},
        {"/", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TxVclZip::IsSafeEntryName(QString::fromUtf8(row.name)), row.safe) << row.name;
}

TEST(UnZip, UnpacksWithFoldersPasswordAndExecuteBits)
{
    QTemporaryDir dir;
    const QString main = TxFlashUpdateForCommon::MainExeName();
    // Both AES-256 and traditional PKWARE encryption must unpack with the same password.
    for (const zip_uint16_t method : {zip_uint16_t(ZIP_EM_AES_256), zip_uint16_t(ZIP_EM_TRAD_PKWARE)}) {
        // The modes are octal Unix file modes: 0100644 is a plain file, 0100755 an executable file
        // and 040755 a folder.
        const QByteArray zip = MakeZip({{main, "new main", 0100644},
                                        {QStringLiteral("_tool_"), "tool", 0100755},
                                        {QStringLiteral("_data.txt_"), "data", 0100644},
                                        {QStringLiteral("sub/"), {}, 040755},
                                        {QStringLiteral("sub/deep/readme.txt"), "readme", 0100644}},
                                       QStringLiteral("Secret"), method);
        ASSERT_FALSE(zip.isEmpty());
        const QString out = dir.filePath(QStringLiteral("out%1").arg(method));
        const TxVclZip::TResult r = TxVclZip::UnZipBufferToDir(zip, out, QStringLiteral("Secret"));
        ASSERT_TRUE(r.Ok) << r.ErrorText.toStdString();
        // There are five entries but only four files written, because "sub/" is a folder.
        EXPECT_EQ(r.EntryCount, 5);
        EXPECT_EQ(r.FilesWritten, 4);
        EXPECT_EQ(ReadFile(out + u'/' + main), QByteArray("new main"));
        EXPECT_EQ(ReadFile(out + QStringLiteral("/sub/deep/readme.txt")), QByteArray("readme"));
        // The main program must end up executable even though its mode in the archive is 0100644.
        EXPECT_TRUE(QFileInfo(out + u'/' + main).isExecutable());  // the installer always
        EXPECT_TRUE(QFileInfo(out + QStringLiteral("/_tool_")).isExecutable());
        EXPECT_FALSE(QFileInfo(out + QStringLiteral("/_data.txt_")).isExecutable());

        // A wrong password unpacks nothing usable.
        const TxVclZip::TResult wrong = TxVclZip::UnZipBufferToDir(zip, dir.filePath(QStringLiteral("wrong")),
                                                                   QStringLiteral("Other"));
        EXPECT_FALSE(wrong.Ok);
        // The error text must not echo the password.
        EXPECT_FALSE(wrong.ErrorText.contains(QStringLiteral("Secret")));
    }
}

TEST(UnZip, RefusesDangerousArchivesWholly)
{
    QTemporaryDir dir;
    const QString main = TxFlashUpdateForCommon::MainExeName();
    struct Row {
        const char* why;
        std::vector<TZipEntry> entries;
    };
    // Each archive puts a harmless main file first and a bad entry after it. The modes are 0120777
    // for a symbolic link and 0020644 for a character device.
    const std::vector<Row> rows = {
        {"zip slip", {{main, "m"}, {QStringLiteral("../evil.txt"), "evil"}}},
        {"deep zip slip", {{main, "m"}, {QStringLiteral("sub/../../evil.txt"), "evil"}}},
        {"absolute", {{main, "m"}, {QStringLiteral("/tmp/kiblets-evil.txt"), "evil"}}},
        {"backslash", {{main, "m"}, {QStringLiteral("..\\evil.txt"), "evil"}}},
        {"drive", {{main, "m"}, {QStringLiteral("C:evil.txt"), "evil"}}},
        {"symlink", {{main, "m"}, {QStringLiteral("link"), "/etc/passwd", 0120777}}},
        {"device", {{main, "m"}, {QStringLiteral("dev"), "", 0020644}}},
    };
    for (const Row& row : rows) {
        // Unpacking into "out/inner" means "../evil.txt" would land in "out", which the checks
        // below look at. "out" is cleared every round so one row's leftovers cannot hide another
        // row's result.
        const QString out = dir.filePath(QStringLiteral("out/inner"));
        QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
        const QByteArray zip = MakeZip(row.entries, QStringLiteral("pw"));
        ASSERT_FALSE(zip.isEmpty()) << row.why;
        const TxVclZip::TResult r = TxVclZip::UnZipBufferToDir(zip, out, QStringLiteral("pw"));
        EXPECT_FALSE(r.Ok) << row.why;
        EXPECT_EQ(r.FilesWritten, 0) << row.why;
        // The main file comes first in each archive, so its absence shows that every entry is
        // checked before any file is written.
        EXPECT_FALSE(QFileInfo::exists(out + u'/' + main)) << row.why;  // nothing at all was written
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/evil.txt")))) << row.why;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kiblets-evil.txt"))) << row.why;
    }
    // Empty bytes and non-ZIP bytes must fail rather than count as an empty archive unpacked.
    EXPECT_FALSE(TxVclZip::UnZipBufferToDir(QByteArray(), dir.path(), QString()).Ok);
    EXPECT_FALSE(TxVclZip::UnZipBufferToDir("not a zip at all", dir.path(), QString()).Ok);
}

namespace {

QString ToolPath()
{
    // The tool is looked for in a "bin" folder beside the test program's own folder.
    // KeygenSignVerify skips when the tool is not there.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/sign_update_package");
}

// Waits up to 30 seconds and returns the trimmed standard output. The exit code is set to -1 when
// the process did not exit normally.
QString RunTool(const QStringList& AArgs, int* AExitCode = nullptr)
{
    QProcess p;
    p.start(ToolPath(), AArgs);
    p.waitForFinished(30000);
    if (AExitCode)
        *AExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(SignTool, KeygenSignVerify)
{
    if (!QFileInfo(ToolPath()).isExecutable())
        GTEST_SKIP() << "sign_update_package not built";
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("update.secret"));
    const QString pub = dir.filePath(QStringLiteral("update.public"));
    int rc = -1;
    const QString keyLine = RunTool({QStringLiteral("keygen"), secret, pub}, &rc);
    ASSERT_EQ(rc, 0);
    // keygen must leave the secret key unreadable to group and others.
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    const QByteArray publicKey = TPackageSignature::DecodePublicKey(QString::fromLatin1(ReadFile(pub)).trimmed());
    ASSERT_EQ(publicKey.size(), 32);
    // keygen prints the public key as one "KIBLETS_UPDATE_PUBLIC_KEY=" line holding the base64 of
    // the 32 key bytes.
    EXPECT_EQ(keyLine, QStringLiteral("KIBLETS_UPDATE_PUBLIC_KEY=") + QString::fromLatin1(publicKey.toBase64()));
    // keygen never overwrites a key.
    RunTool({QStringLiteral("keygen"), secret, dir.filePath(QStringLiteral("other.public"))}, &rc);
    EXPECT_NE(rc, 0);

    const QByteArray zip = MakeZip({{QStringLiteral("_Main"), "main"}});
    const QString zipPath = dir.filePath(QStringLiteral("007_Quillet.zip"));
    WriteFile(zipPath, zip);
    // manifest prints two lines, "Manifest=" and "Signature=", which are meant to go into the
    // information file.
    const QStringList lines =
        RunTool({QStringLiteral("manifest"), secret, zipPath, QStringLiteral("007_Quillet"), QStringLiteral("1.02")},
                &rc)
            .split(u'\n');
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_TRUE(lines[0].startsWith(QStringLiteral("Manifest=")));
    ASSERT_TRUE(lines[1].startsWith(QStringLiteral("Signature=")));
    // The lines read from an information file verify in the program and describe the ZIP.
    const QString info = QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.02\n") + lines.join(u'\n') + u'\n';
    TPackageManifest m;
    QString error;
    ASSERT_TRUE(TPackageSignature::VerifyManifest(TMyIniUtils::GetManifest(info), TMyIniUtils::GetSignature(info),
                                                  publicKey, m, &error))
        << error.toStdString();
    EXPECT_EQ(m.Program, QStringLiteral("007_Quillet"));
    // The version text "1.02" is parsed into a number.
    EXPECT_DOUBLE_EQ(m.Version, 1.02);
    EXPECT_TRUE(m.Describes(zip));
    EXPECT_FALSE(m.Describes(zip + "x"));

    RunTool({QStringLiteral("verify"), pub, zipPath, lines[0], lines[1]}, &rc);
    EXPECT_EQ(rc, 0);
    // Appending one byte to the ZIP on disk must make verify fail against the manifest made for
    // the original bytes.
    WriteFile(zipPath, zip + "x");
    RunTool({QStringLiteral("verify"), pub, zipPath, lines[0], lines[1]}, &rc);
    EXPECT_NE(rc, 0);
    // A space in the program name, a version with two dots and an unknown command all give exit
    // code 2.
    RunTool({QStringLiteral("manifest"), secret, zipPath, QStringLiteral("007 Quillet"), QStringLiteral("1.02")}, &rc);
    EXPECT_EQ(rc, 2);
    RunTool({QStringLiteral("manifest"), secret, zipPath, QStringLiteral("007_Quillet"), QStringLiteral("1.0.2")}, &rc);
    EXPECT_EQ(rc, 2);
    RunTool({QStringLiteral("bogus")}, &rc);
    EXPECT_EQ(rc, 2);
}
