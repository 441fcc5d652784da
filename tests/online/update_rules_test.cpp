// The information file, the rules and the decision table of both checks, with every
// message of the Part's table exactly.

#include "online/my_ini_utils.h"
#include "online/update_flash.h"
#include "platform/user_prompt.h"
#include "update_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TAuto = TxFlashUpdateForMaster2019::TAutoDecision;
using TManual = TxFlashUpdateForMaster2019::TManualOutcome;

// Shared information file: both version lines read 1.02, and two rules follow. 1.01 forces, and
// [1.0,1.02) asks for 1.0 up to but not including 1.02. 1.01 is also inside the range, so rule
// order decides it: the first match gives force.
const QString kExample = QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.02\n[Rules]\n1.01=force\n[1.0,1.02)=ask\n");

} // namespace

// Section and key names match in any letter case, values are trimmed and a leading UTF-8 BOM is
// accepted. Version1 and Version2 must be identical as text (1.02 against 1.020 fails), read as
// one number and be above zero. Every failing row expects an empty version and a value of 0.
TEST(MyIniUtils, ServerVersionTable)
{
    struct Row {
        const char* text;
        bool ok;
        const char* version;
        double value;
    };
    const Row rows[] = {
        {"[Version]\nVersion1=1.02\nVersion2=1.02\n", true, "1.02", 1.02},
        {"[version]\n version1 = 2 \nVERSION2=2\n", true, "2", 2.0},
        {"\xEF\xBB\xBF[Version]\nVersion1=1.5\nVersion2=1.5\n", true, "1.5", 1.5},
        {"[Version]\nVersion1=1.02\nVersion2=1.03\n", false, "", 0},
        {"[Version]\nVersion1=1.02\nVersion2=1.020\n", false, "", 0},  // texts differ
        {"[Version]\nVersion1=1.0.2\nVersion2=1.0.2\n", false, "", 0}, // not a number
        {"[Version]\nVersion1=0\nVersion2=0\n", false, "", 0},
        {"[Version]\nVersion1=-1\nVersion2=-1\n", false, "", 0},
        {"[Version]\nVersion1=\nVersion2=\n", false, "", 0},
        {"[Version]\nVersion1=1.02\n", false, "", 0},
        {"[Other]\nVersion1=1.02\nVersion2=1.02\n", false, "", 0},
        {"", false, "", 0},
        {"<html>502 Bad Gateway</html>", false, "", 0},
    };
    for (const Row& row : rows) {
        QString version;
        // Starting from -1 makes the rows that expect 0 prove that the function wrote its output
        // on failure.
        double value = -1;
        EXPECT_EQ(TMyIniUtils::GetServerVersion(QString::fromUtf8(row.text), version, value), row.ok) << row.text;
        EXPECT_EQ(version, QString::fromUtf8(row.version)) << row.text;
        EXPECT_DOUBLE_EQ(value, row.value) << row.text;
    }
}

// The [Rules] lines come back trimmed, without ';' comment lines or blank lines, joined by "\n"
// with no trailing newline. A file without [Rules] gives a null string.
TEST(MyIniUtils, RuleStringsText)
{
    EXPECT_EQ(TMyIniUtils::GetRuleStringsText(kExample), QStringLiteral("1.01=force\n[1.0,1.02)=ask"));
    EXPECT_EQ(TMyIniUtils::GetRuleStringsText(QStringLiteral("[Rules]\n; note\n\n  @1.0 = ask  \n")),
              QStringLiteral("@1.0 = ask"));
    EXPECT_EQ(TMyIniUtils::GetRuleStringsText(QStringLiteral("[Version]\nVersion1=1\n")), QString());
}

// The split is at the first '=' only, so "force=x" stays whole. A leading '@' and the spaces
// around it and around both parts are dropped. An empty selector or action, or a line with no '=',
// fails.
TEST(MyIniUtils, SplitRuleLine)
{
    struct Row {
        const char* line;
        bool ok;
        const char* selector;
        const char* action;
    };
    const Row rows[] = {
        {"1.0=ask", true, "1.0", "ask"},
        {"  @ 1.0 = ask ", true, "1.0", "ask"},
        {"@1.0=ask", true, "1.0", "ask"},
        {"[1.0,1.02)=force=x", true, "[1.0,1.02)", "force=x"},
        {"=ask", false, "", ""},
        {"1.0=", false, "", ""},
        {"@", false, "", ""},
        {"", false, "", ""},
        {"1.0 ask", false, "", ""},
    };
    for (const Row& row : rows) {
        QString selector, action;
        EXPECT_EQ(TMyIniUtils::SplitRuleLine(QString::fromUtf8(row.line), selector, action), row.ok) << row.line;
        // The outputs are checked only on success; what a failed split leaves in them is not
        // checked here.
        if (row.ok) {
            EXPECT_EQ(selector, QString::fromUtf8(row.selector)) << row.line;
            EXPECT_EQ(action, QString::fromUtf8(row.action)) << row.line;
        }
    }
}

// A plain number matches by numeric equality, so 1.00 takes 1.0. In a range '[' and ']' make an
// end inclusive, '(' and ')' or a missing bracket make it exclusive, and an unreadable bound
// counts as 0. For example "[,1.02)" at 0.5 checks 0 <= 0.5 < 1.02, which is true. "[1.0]" has no
// comma and is not a plain number, so it matches nothing.
TEST(MyIniUtils, SelectorTable)
{
    struct Row {
        const char* selector;
        double version;
        bool match;
    };
    const Row rows[] = {
        {"1.0", 1.0, true},
        {"1.00", 1.0, true},
        {"1.01", 1.0, false},
        {"1.01", 1.01, true},
        {"[1.0,1.02)", 1.0, true},
        {"(1.0,1.02)", 1.0, false},
        {"(1.0,1.02)", 1.01, true},
        {"[1.0,1.02)", 1.02, false},
        {"[1.0,1.02]", 1.02, true},
        {"(1.0,1.02]", 1.02, true},
        {"[1.0,1.02]", 1.03, false},
        {"[1.0,1.02]", 0.9, false},
        {"[1.0]", 1.0, false},             // no ",": nothing
        {"[,1.02)", 0.5, true},            // lower bound unreadable: 0
        {"[x,y]", 0.0, true},              // both 0, inclusive
        {"(x,y)", 0.0, false},
        {"0", 0.0, false},                 // not > 0: a range without ","
        {"[ 1.0 , 1.02 )", 1.01, true},
        {"1.0,1.02", 1.01, true},          // no brackets: both exclusive
        {"1.0,1.02", 1.0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TMyIniUtils::SelectorMatches(QString::fromUtf8(row.selector), row.version), row.match)
            << row.selector << " @ " << row.version;
}

// The rules are read in order and the first matching selector's action is returned, or an empty
// string if none match. At 1.02 the half-open range fails and no single rule equals it, so nothing
// is returned.
TEST(MyIniUtils, ActionOfTheExample)
{
    EXPECT_EQ(TMyIniUtils::GetActionName(kExample, 1.0), QStringLiteral("ask"));
    EXPECT_EQ(TMyIniUtils::GetActionName(kExample, 1.01), QStringLiteral("force"));  // first match wins
    EXPECT_EQ(TMyIniUtils::GetActionName(kExample, 1.02), QString());
    EXPECT_EQ(TMyIniUtils::GetActionName(kExample, 0.9), QString());
    // "@1.0=ask" works like "1.0=ask".
    EXPECT_EQ(TMyIniUtils::GetActionName(QStringLiteral("[Rules]\n@1.0=ask\n"), 1.0), QStringLiteral("ask"));
    // Lines with an empty part are skipped, later lines still count.
    EXPECT_EQ(TMyIniUtils::GetActionName(QStringLiteral("[Rules]\n1.0=\n=force\n1.0=Force\n"), 1.0),
              QStringLiteral("Force"));
    // A range (1.0,1.02) does not take 1.0; [1.0,1.02) does.
    EXPECT_EQ(TMyIniUtils::GetActionName(QStringLiteral("[Rules]\n(1.0,1.02)=ask\n"), 1.0), QString());
    EXPECT_EQ(TMyIniUtils::GetActionName(QStringLiteral("[Rules]\n[1.0,1.02)=ask\n"), 1.0), QStringLiteral("ask"));
}

// Signature is read from [Version] in any case and trimmed, with the closing '=' of base64 text
// kept. The same key under [Rules] is ignored.
TEST(MyIniUtils, Signature)
{
    EXPECT_EQ(TMyIniUtils::GetSignature(QStringLiteral("[Version]\nVersion1=1\nsignature = abc= \n")),
              QStringLiteral("abc="));
    EXPECT_EQ(TMyIniUtils::GetSignature(kExample), QString());
    EXPECT_EQ(TMyIniUtils::GetSignature(QStringLiteral("[Rules]\nSignature=abc\n")), QString());
}

// Ask or Force comes only from a successful fetch with valid version lines and a matching rule
// whose action is ask or force in any case. Other action words, an empty [Rules], a failed fetch,
// empty or blank text, and mismatched or unreadable versions all give Nothing. Current 1.02 or
// 1.03 and 0.5 (no rule) also give Nothing.
TEST(UpdateDecision, AutomaticTable)
{
    struct Row {
        bool fetched;
        QString text;
        double current;
        TAuto decision;
    };
    const Row rows[] = {
        {true, kExample, 1.0, TAuto::Ask},
        {true, kExample, 1.01, TAuto::Force},
        {true, kExample, 1.02, TAuto::Nothing},  // already newest
        {true, kExample, 1.03, TAuto::Nothing},
        {true, kExample, 0.5, TAuto::Nothing},   // no rule for 0.5
        {false, kExample, 1.0, TAuto::Nothing},  // 404, time-out, refused address
        {true, QString(), 1.0, TAuto::Nothing},  // empty file
        {true, QStringLiteral(" \r\n "), 1.0, TAuto::Nothing},
        {true, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.03\n[Rules]\n1.0=force\n"), 1.0, TAuto::Nothing},
        {true, QStringLiteral("[Version]\nVersion1=1.0.2\nVersion2=1.0.2\n[Rules]\n1.0=force\n"), 1.0, TAuto::Nothing},
        {true, InfoText(QStringLiteral("1.02"), QStringLiteral("1.0=ASK\n"), {}), 1.0, TAuto::Ask},
        {true, InfoText(QStringLiteral("1.02"), QStringLiteral("1.0=FoRcE\n"), {}), 1.0, TAuto::Force},
        {true, InfoText(QStringLiteral("1.02"), QStringLiteral("1.0=later\n"), {}), 1.0, TAuto::Nothing},
        {true, InfoText(QStringLiteral("1.02"), QStringLiteral(""), {}), 1.0, TAuto::Nothing},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TxFlashUpdateForMaster2019::DecideAuto(row.fetched, row.text, row.current), row.decision)
            << row.text.toStdString() << " @ " << row.current;
}

// Failures are reported separately: FetchFailed, Empty, or BadVersion, which also covers text that
// is not an information file at all. Current at or above 1.02 gives Newest. Any lower version
// asks, even at 0.5 or with a "never" rule, because rules are not read.
TEST(UpdateDecision, ManualTable)
{
    struct Row {
        bool fetched;
        QString text;
        double current;
        TManual outcome;
    };
    const Row rows[] = {
        {true, kExample, 1.0, TManual::Ask},
        {true, kExample, 1.01, TManual::Ask},
        {true, kExample, 0.5, TManual::Ask},     // the rules are not consulted
        {true, InfoText(QStringLiteral("1.02"), QStringLiteral("1.0=never\n"), {}), 1.0, TManual::Ask},
        {true, kExample, 1.02, TManual::Newest},
        {true, kExample, 1.5, TManual::Newest},
        {false, QStringLiteral("Error 404"), 1.0, TManual::FetchFailed},
        {true, QString(), 1.0, TManual::Empty},
        {true, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.03\n"), 1.0, TManual::BadVersion},
        {true, QStringLiteral("[Version]\nVersion1=1.0.2\nVersion2=1.0.2\n"), 1.0, TManual::BadVersion},
        {true, QStringLiteral("<html/>"), 1.0, TManual::BadVersion},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TxFlashUpdateForMaster2019::DecideManual(row.fetched, row.text, row.current), row.outcome)
            << row.text.toStdString() << " @ " << row.current;
}

// The version string is inserted as given. NewestText formats its number with two decimals, so
// 1.005 also prints as V1.00. FetchFailedText puts the error after a blank line.
TEST(UpdateDecision, Texts)
{
    using F = TxFlashUpdateForMaster2019;
    EXPECT_EQ(F::QuestionCaption(QStringLiteral("1.02")), QStringLiteral("发现新版本 V1.02"));
    EXPECT_EQ(F::QuestionText(QStringLiteral("1.02")),
              QStringLiteral("新版本软件 V1.02 已经发布，请立即升级到最新版本！\n升级会保留原有数据！"));
    EXPECT_EQ(F::FetchFailedText(QStringLiteral("Connection refused")),
              QStringLiteral("无法检测新版本，请重试！\n\nConnection refused"));
    EXPECT_EQ(F::NewestText(1.0),
              QStringLiteral("您使用的软件版本为V1.00，已经是最新版本，不需要升级！\n\n如果您对软件有任何意见或者建议，可以直接联系我们。"));
    EXPECT_EQ(F::NewestText(1.005), QStringLiteral("您使用的软件版本为V1.00，已经是最新版本，不需要升级！\n\n"
                                                  "如果您对软件有任何意见或者建议，可以直接联系我们。"));
    EXPECT_EQ(F::FailureCaption(), QStringLiteral("升级失败"));
    EXPECT_EQ(F::EmptyText(), QStringLiteral("检测失败，升级信息为空"));
    EXPECT_EQ(F::BadVersionText(), QStringLiteral("配置文件校验失败，服务器的Version1和Version2不一致"));
    EXPECT_EQ(F::NewestCaption(), QStringLiteral("升级"));
    EXPECT_EQ(F::DownloadFailedText(), QStringLiteral("下载失败，请检查网络是否连接！或者服务器繁忙，请稍后再试！"));
    EXPECT_EQ(F::PackageIncompleteText(), QStringLiteral("升级包下载不完整，请稍后再试！"));
}

// ---- the checks with their boxes: a scripted environment (no network) ----

namespace {

// Scripted network for one row. FetchText calls back at once with the row's result, and
// DownloadZip only counts calls and returns false. As a result no check ever reports started. The
// lambdas capture this, so the object must stay alive until the check has finished.
struct TCheckRun {
    bool Fetched = true;
    QString Text;
    int DownloadCalls = 0;

    void Install()
    {
        TUpdateEnvironment::Current().FetchText = [this](const QString&, std::function<void(bool, const QString&)> ADone) {
            ADone(Fetched, Text);
        };
        TUpdateEnvironment::Current().DownloadZip = [this](const QString&, const QString&) {
            ++DownloadCalls;
            return false;  // the download dialog told the user itself
        };
    }
};

// The example with the signed manifest of a (stand-in) version 1.02 package.
QString Signed(const QString& AText)
{
    // Copied because replace works in place. The manifest and signature lines for the bytes
    // "package 1.02" go right after the [Version] header, signed with the test key.
    QString text = AText;
    return text.replace(QStringLiteral("[Version]\n"),
                        QStringLiteral("[Version]\n") + TTestKeys::Get().ManifestLines("package 1.02"));
}

// The program name and version match ManifestLines' defaults, and the key is the test pair's
// public half, so Signed text verifies against these parameters.
TUpdateParamRecord Params(double ACurrent)
{
    TUpdateParamRecord r;
    r.AppIDName = QStringLiteral("007_Quillet");
    r.PublicKey = TTestKeys::Get().Public;
    r.RemoteTxtUrl = QStringLiteral("https://files.example/update/Kiblets/007_Quillet/007_Quillet.txt");
    r.RemoteZipUrl = QStringLiteral("https://files.example/update/Kiblets/007_Quillet/007_Quillet.zip");
    r.CurrentVersion = ACurrent;
    // One temporary folder, made on the first call and shared by every later call, is removed at
    // program exit; a '/' is appended to its path.
    static const QTemporaryDir programDir;
    r.ProgramDir = programDir.path() + u'/';
    r.MasterExeName = QStringLiteral("Quillet");
    return r;
}

} // namespace

// Ask shows a yes/no question; Yes starts the download and No skips it. Force shows only an OK
// information box with the same caption and text, then downloads. Every other row stays silent.
// Because the scripted download fails, no row reports started.
TEST(UpdateCheck, AutomaticAsksForcesOrStaysSilent)
{
    TEnvironmentGuard guard;
    struct Row {
        bool fetched;
        QString text;
        double current;
        std::deque<int> answers;
        // What is asked: kind of box (flags), caption, text; and whether the download runs.
        std::vector<int> flags;
        QString caption;
        QString message;
        int downloads;
    };
    // The expected question text comes from QuestionText, whose wording is pinned in the Texts
    // test; the caption is written out literally.
    const QString q = TxFlashUpdateForMaster2019::QuestionText(QStringLiteral("1.02"));
    const QString c = QStringLiteral("发现新版本 V1.02");
    const Row rows[] = {
        {true, Signed(kExample), 1.0, {MsgAnswer::Yes}, {MsgFlags::YesNo | MsgFlags::IconQuestion}, c, q, 1},
        {true, Signed(kExample), 1.0, {MsgAnswer::No}, {MsgFlags::YesNo | MsgFlags::IconQuestion}, c, q, 0},
        {true, Signed(kExample), 1.01, {}, {MsgFlags::Ok | MsgFlags::IconInformation}, c, q, 1},
        {true, Signed(kExample), 1.02, {}, {}, {}, {}, 0},
        {false, QStringLiteral("Error 404"), 1.0, {}, {}, {}, {}, 0},
        {true, QString(), 1.0, {}, {}, {}, {}, 0},
        {true, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.03\n[Rules]\n1.0=force\n"), 1.0, {}, {}, {}, {}, 0},
    };
    // Each row gets its own prompt recorder and scripted run, so answers and history do not leak
    // between rows.
    for (const Row& row : rows) {
        TScopedPrompt prompt;
        prompt.Prompt.Answers = row.answers;
        TCheckRun run;
        run.Fetched = row.fetched;
        run.Text = row.text;
        run.Install();
        TUpdateParamRecord r = Params(row.current);
        EXPECT_FALSE(UpdateAutoAndWait(r));
        const auto& asked = prompt.Prompt.History;
        // The failed download is told by the download dialog itself (scripted away here).
        ASSERT_EQ(asked.size(), row.flags.size()) << row.text.toStdString() << " @ " << row.current;
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].flags, row.flags[i]);
            EXPECT_EQ(asked[i].caption, row.caption);
            EXPECT_EQ(asked[i].text, row.message);
        }
        EXPECT_EQ(run.DownloadCalls, row.downloads) << row.text.toStdString() << " @ " << row.current;
    }
}

// The manual check shows exactly one box for each outcome. Failures use the stop icon and failure
// caption, Newest uses an information box, and an available update asks yes/no.
TEST(UpdateCheck, ManualTellsEveryOutcome)
{
    TEnvironmentGuard guard;
    struct Row {
        bool fetched;
        QString text;
        double current;
        int answer;
        int flags;
        QString caption;
        QString message;
        int downloads;
    };
    const QString q = TxFlashUpdateForMaster2019::QuestionText(QStringLiteral("1.02"));
    const Row rows[] = {
        {false, QStringLiteral("Error transferring - server replied: Not Found"), 1.0, 0, MsgFlags::IconStop,
         QStringLiteral("升级失败"),
         QStringLiteral("无法检测新版本，请重试！\n\nError transferring - server replied: Not Found"), 0},
        {true, QString(), 1.0, 0, MsgFlags::IconStop, QStringLiteral("升级失败"),
         QStringLiteral("检测失败，升级信息为空"), 0},
        {true, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.03\n"), 1.0, 0, MsgFlags::IconStop,
         QStringLiteral("升级失败"), QStringLiteral("配置文件校验失败，服务器的Version1和Version2不一致"), 0},
        {true, QStringLiteral("[Version]\nVersion1=1.0.2\nVersion2=1.0.2\n"), 1.0, 0, MsgFlags::IconStop,
         QStringLiteral("升级失败"), QStringLiteral("配置文件校验失败，服务器的Version1和Version2不一致"), 0},
        {true, Signed(kExample), 1.02, 0, MsgFlags::IconInformation, QStringLiteral("升级"),
         QStringLiteral("您使用的软件版本为V1.02，已经是最新版本，不需要升级！\n\n如果您对软件有任何意见或者建议，可以直接联系我们。"),
         0},
        {true, Signed(kExample), 0.5, MsgAnswer::Yes, MsgFlags::YesNo | MsgFlags::IconQuestion,
         QStringLiteral("发现新版本 V1.02"), q, 1},
        {true, Signed(kExample), 1.0, MsgAnswer::No, MsgFlags::YesNo | MsgFlags::IconQuestion,
         QStringLiteral("发现新版本 V1.02"), q, 0},
    };
    for (const Row& row : rows) {
        TScopedPrompt prompt;
        // An answer of 0 queues nothing, which is used for rows whose single box is not a
        // question.
        if (row.answer)
            prompt.Prompt.Answers.push_back(row.answer);
        TCheckRun run;
        run.Fetched = row.fetched;
        run.Text = row.text;
        run.Install();
        TUpdateParamRecord r = Params(row.current);
        EXPECT_FALSE(UpdateManualAndWait(r));
        ASSERT_EQ(prompt.Prompt.History.size(), 1u) << row.message.toStdString();
        EXPECT_EQ(prompt.Prompt.History[0].flags, row.flags);
        EXPECT_EQ(prompt.Prompt.History[0].caption, row.caption);
        EXPECT_EQ(prompt.Prompt.History[0].text, row.message);
        EXPECT_EQ(run.DownloadCalls, row.downloads);
    }
}

// The guard leaves the real fetch in place. Only the prefix and the presence of the URL are
// checked, because the rest of the error wording comes from the fetch.
TEST(UpdateCheck, RefusedAddressIsAFailedFetch)
{
    TEnvironmentGuard guard;  // the real fetch: it refuses plain http to another host
    TScopedPrompt prompt;
    TUpdateParamRecord r = Params(1.0);
    r.RemoteTxtUrl = QStringLiteral("http://files.example/update/Kiblets/007_Quillet/007_Quillet.txt");
    EXPECT_FALSE(UpdateManualAndWait(r));
    ASSERT_EQ(prompt.Prompt.History.size(), 1u);
    EXPECT_TRUE(prompt.Prompt.History[0].text.startsWith(QStringLiteral("无法检测新版本，请重试！\n\n")));
    EXPECT_TRUE(prompt.Prompt.History[0].text.contains(r.RemoteTxtUrl));
}
