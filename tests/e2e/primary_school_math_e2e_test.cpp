// Drives the real arithmetic drill through its windows: the first start makes a pupil, a second
// pupil is added, an exam is answered at the keyboard, and the pupils, the exam and the login
// choice are there at the next start. A close asked for by the system during an exam does not
// wait for the exam's question.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

const QString kMain = QStringLiteral("MainForm");
const QString kBox = QStringLiteral("UserPromptBox");
const QString kExam = QStringLiteral("PsmDlgExaming");
const QString kDatabase = QStringLiteral("mini004.fdb");
const QStringList kRules = {"PsmMainForm", "lvMain"};
const QStringList kOK = {"pnlOKCancel", "btnOK"};

// The first rule of the list, "10以内加法": A + B = C with C (1 to 10) to find.
constexpr int kFirstRuleID = 801001001;

struct TAnswered {
    int Sum = 0;
    int Tries = 0;
};

class PrimarySchoolMathWindow : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(PRIMARY_SCHOOL_MATH_PATH)); }

    // The first start: the program makes the first pupil and says so before its window shows.
    void StartFirstTime()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForWindow(kBox));
        ASSERT_TRUE(Click(kBox, {"btnOk"}));
        ASSERT_TRUE(WaitForWidget(kMain, kRules));
    }

    // The exam of the first rule, of the fewest questions or as offered; comes back with its
    // first question shown.
    void StartExamOfFirstRule(bool AShortest)
    {
        ASSERT_TRUE(WaitFor([this] { return !FProbe.Items("lvMain").isEmpty(); }, 30000));
        ClickAt(FProbe.Items("lvMain").first().second.center());
        ASSERT_TRUE(Click(kMain, {"frmRulesListView", "btnStartExam"}));
        ASSERT_TRUE(WaitForWindow("PsmDlgExamAsk"));
        if (AShortest) {
            ASSERT_TRUE(Click("PsmDlgExamAsk", {"lstLimits"}));
            Key("Home");   // "随机出题：10题"
        }
        ASSERT_TRUE(Click("PsmDlgExamAsk", kOK));
        ASSERT_TRUE(WaitForWidget(kExam, {"edtC"})) << "no question after the count-down";
    }

    // Answers the current question with the sums from 10 down until one is right: the numbers
    // are only drawn in the window, the probe does not tell them. Comes back with the sum, the
    // tries and whether that answer ended the exam.
    void AnswerQuestion(TAnswered& AAnswered, bool& AFinished)
    {
        AFinished = false;
        const QString title = TitleOf(kExam);
        const auto menuShown = [this] { return !FProbe.WindowsOfClass("QMenu").isEmpty(); };
        const auto resultShown = [this] { return !FProbe.Windows(kBox).isEmpty(); };
        for (int sum = 10; sum >= 1; --sum) {
            ++AAnswered.Tries;
            ASSERT_TRUE(Click(kExam, {"edtC"}));
            Key("ctrl+a");
            Type(QString::number(sum));
            Key("Return");
            // The answer box's menu opens once Return has been handled, unless that ended the
            // exam and its result box is up.
            ASSERT_TRUE(Click(kExam, {"edtC"}, 3));
            ASSERT_TRUE(WaitFor([&] { return menuShown() || resultShown(); }, 30000)) << FProbe.WindowsText();
            if (menuShown()) {
                Key("Escape");
                ASSERT_TRUE(WaitFor([&] { return !menuShown(); }, 30000));
            }
            AFinished = resultShown();
            if (AFinished || TitleOf(kExam) != title) {
                AAnswered.Sum = sum;
                return;
            }
        }
        FAIL() << "no sum from 10 down was taken; the window says " << title.toStdString();
    }

    // The result box's OK. The last answer's right click may have opened the menu of the box's
    // text instead of the answer box's: that menu goes first.
    void CloseResultBox()
    {
        const auto menuShown = [this] { return !FProbe.WindowsOfClass("QMenu").isEmpty(); };
        const auto resultShown = [this] { return !FProbe.Windows(kBox).isEmpty(); };
        for (int attempt = 0; attempt < 5 && resultShown(); ++attempt) {
            if (menuShown()) {
                Key("Escape");
                ASSERT_TRUE(WaitFor([&] { return !menuShown(); }, 30000));
            }
            Click(kBox, {"btnOk"});   // none when the box has just gone
            WaitFor([&] { return !resultShown() || menuShown(); }, 10000);
        }
        ASSERT_FALSE(resultShown()) << FProbe.WindowsText();
    }
};

TEST_F(PrimarySchoolMathWindow, PupilsExamAndLoginSurviveRestart)
{
    ASSERT_NO_FATAL_FAILURE(StartFirstTime());

    // A second pupil.
    ASSERT_TRUE(ClickItem("tv", QStringLiteral("多学生账号")));
    ASSERT_TRUE(WaitForWindow("PsmFormStudent"));
    ASSERT_TRUE(Click("PsmFormStudent", {"btnAdd"}));
    ASSERT_TRUE(WaitForWidget("PsmFormStudent", {"pnlDetail", "edtStudentName"}));
    ASSERT_TRUE(Click("PsmFormStudent", {"pnlDetail", "edtStudentName"}));
    Type("Amy");
    ASSERT_TRUE(Click("PsmFormStudent", {"pnlDetail", "btnPost"}));
    ASSERT_TRUE(WaitFor([this] { return !FProbe.Widget("PsmFormStudent", {"pnlDetail"}).has_value(); }, 30000))
        << "the pupil was not saved:" << FProbe.WindowsText();
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone("PsmFormStudent"));

    // An exam of ten questions, answered at the keyboard.
    ASSERT_NO_FATAL_FAILURE(StartExamOfFirstRule(true));
    EXPECT_TRUE(TitleOf(kExam).contains(QStringLiteral("【第1题，共10题】"))) << TitleOf(kExam).toStdString();
    QList<TAnswered> answered;
    bool finished = false;
    while (!finished && answered.size() < 10) {
        TAnswered a;
        ASSERT_NO_FATAL_FAILURE(AnswerQuestion(a, finished));
        answered << a;
    }
    ASSERT_TRUE(finished) << "ten answers did not end the exam";
    ASSERT_EQ(answered.size(), 10);
    EXPECT_TRUE(TitleOf(kBox).startsWith(QStringLiteral("练习结束"))) << TitleOf(kBox).toStdString();
    ASSERT_NO_FATAL_FAILURE(CloseResultBox());
    ASSERT_TRUE(WaitForWindowGone(kExam));
    ASSERT_TRUE(CloseBySigterm());

    int right = 0;
    for (const TAnswered& a : answered)
        right += a.Tries == 1 ? 1 : 0;
    const TFbRows pupils = Select(kDatabase, "select StudentID, StudentName from t_Psm_Student order by StudentID");
    ASSERT_EQ(pupils.Rows.size(), 2);
    EXPECT_EQ(pupils.Rows[0][1].toString().toStdString(), "Nibbo");
    EXPECT_EQ(pupils.Rows[1][0].toInt(), 2);
    EXPECT_EQ(pupils.Rows[1][1].toString().toStdString(), "Amy");
    const TFbRows exams = Select(kDatabase, "select StudentID, RuleID, LimiteType, LimiteQuestionCount, QuestionCount, "
                                            "RightCount, WrongCount, QuestionsText from t_Psm_Exam");
    ASSERT_EQ(exams.Rows.size(), 1);
    const QVector<QVariant>& exam = exams.Rows[0];
    EXPECT_EQ(exam[0].toInt(), 1);
    EXPECT_EQ(exam[1].toInt(), kFirstRuleID);
    EXPECT_EQ(exam[2].toInt(), 0);
    EXPECT_EQ(exam[3].toInt(), 10);
    EXPECT_EQ(exam[4].toInt(), 10);
    EXPECT_EQ(exam[5].toInt(), right);
    EXPECT_EQ(exam[6].toInt(), 10 - right);
    // Each question as answered: the sum taken, 10 as the first answer, the tries, right or wrong.
    const QStringList lines = exam[7].toString().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10) << exam[7].toString().toStdString();
    const QRegularExpression line(R"(^\[001\]\[(\d+)\]\[\+\]\[(\d+)\]\[(\d+)\]\[C\]\[10\]\[(\d+)\]\[(\d)\]$)");
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = line.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt() + m.captured(2).toInt(), m.captured(3).toInt()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(3).toInt(), answered[i].Sum) << lines[i].toStdString();
        EXPECT_EQ(m.captured(4).toInt(), answered[i].Tries) << lines[i].toStdString();
        EXPECT_EQ(m.captured(5).toInt(), answered[i].Tries == 1 ? 0 : 1) << lines[i].toStdString();
    }
    EXPECT_EQ(Option("PrimarySchoolMath", "LastStudentID"), "1");
    EXPECT_EQ(Option("PrimarySchoolMath", "LastLimitValue"), "10");

    // With two pupils the next start asks who practises.
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForWindow("PsmDlgSelectStudent"));
    ASSERT_TRUE(ClickItem("lvStudents", "2"));
    ASSERT_TRUE(Click("PsmDlgSelectStudent", kOK));
    ASSERT_TRUE(WaitForWidget(kMain, kRules));
    ASSERT_TRUE(CloseBySigterm());
    EXPECT_EQ(Option("PrimarySchoolMath", "LastStudentID"), "2");
    EXPECT_EQ(Select(kDatabase, "select count(*) from t_Psm_Exam").Rows.value(0).value(0).toInt(), 1);
}

// The system's close does not wait for the exam's "真的要退出练习吗？": the program ends, and the
// exam left early is not stored.
TEST_F(PrimarySchoolMathWindow, SigtermDuringAnExamEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartFirstTime());
    ASSERT_NO_FATAL_FAILURE(StartExamOfFirstRule(false));
    TAnswered first;
    bool finished = false;
    ASSERT_NO_FATAL_FAILURE(AnswerQuestion(first, finished));
    ASSERT_FALSE(finished);
    ASSERT_TRUE(CloseBySigterm(5000));
    EXPECT_EQ(Select(kDatabase, "select count(*) from t_Psm_Exam").Rows.value(0).value(0).toInt(), 0);
}

} // namespace
