/*
 * Drives TPsmExamRun directly, without windows, on the fixture's manual clock and seeded random
 * source. Each test prepares a run (by question count, by minutes, or from stored questions),
 * calls BeginExam, then feeds answers with SubmitAnswer and, for timed runs, polls
 * CheckCountdownEnd. The tests check the finished exam record: counts, right rate, timing, stored
 * question text and the text of wrong questions. They also check that saving inserts a row and
 * bumps the rule's summary, and which close decision applies in each phase. Answers are read from
 * the current question itself, so the random questions need no fixed values.
 */
#include "psm_fixture.h"

#include "kiblets/004/psm_exam_run.h"

namespace {

// The answer the current question wants, as the pupil types it.
QString RightAnswer(const TPsmExamRun& ARun)
{
    // The cast gives null when no question is showing or the question is not a TPsmQuestion_801.
    // The empty string returned then is one of the inputs SubmitAnswer ignores.
    const auto* q = dynamic_cast<const TPsmQuestion_801*>(ARun.CurrentQuestion());
    return q ? QString::number(q->GetRightAnswerValue()) : QString();
}

QString WrongAnswer(const TPsmExamRun& ARun)
{
    // One more than the right value is always wrong. The cast result is used unchecked, so this is
    // only called while a question is showing.
    const auto* q = dynamic_cast<const TPsmQuestion_801*>(ARun.CurrentQuestion());
    return QString::number(q->GetRightAnswerValue() + 1);
}

} // namespace

// Sets pupil 1 as logged in, so every exam record made here carries StudentID 1.
class PsmExamRun : public TPsmFixture {
protected:
    void SetUp() override
    {
        TPsmFixture::SetUp();
        PsmApp->StudentID = 1;
    }
    // Built with the fixture before SetUp runs, holding pointers to the fixture's clock and random
    // source.
    TPsmExamRun Run{&Clock, &Rand};
};

TEST_F(PsmExamRun, AnExamByCountCountsFirstAnswersAndIsStored)
{
    // Rule 801002003 with four questions. No question exists until BeginExam.
    ASSERT_TRUE(Run.Init_ByQuestionCount(801002003, 4));
    EXPECT_EQ(Run.CaptionBeforeStart(), QStringLiteral("20以内加减法  【共4题】"));
    EXPECT_EQ(Run.CurrentQuestion(), nullptr);
    // The 2400 ms pass before BeginExam, and the begin time is taken after it, so the countdown is
    // not counted: the total below is 3000 + 4000 + 5000 + 3000 = 15000 ms.
    Clock.Advance(2400);   // the 3-2-1 countdown
    Run.BeginExam();
    const TDateTime begin = Clock.Now();
    EXPECT_EQ(Run.CaptionDuringExam(), QStringLiteral("20以内加减法  【第1题，共4题】"));

    // 1: right at once. 2: wrong twice, then right. 3: right. 4: wrong, then right.
    Clock.Advance(3000);
    // Blanks around the answer are trimmed before it is judged.
    EXPECT_EQ(Run.SubmitAnswer(QStringLiteral(" ") + RightAnswer(Run) + QStringLiteral(" ")), TPsmExamRun::arNext);
    EXPECT_EQ(Run.CaptionDuringExam(), QStringLiteral("20以内加减法  【第2题，共4题】"));
    Clock.Advance(4000);
    // Kept to check later that the stored question holds this first answer, not the last one.
    const QString wrong = WrongAnswer(Run);
    EXPECT_EQ(Run.SubmitAnswer(wrong), TPsmExamRun::arWrong);
    EXPECT_EQ(Run.SubmitAnswer(WrongAnswer(Run)), TPsmExamRun::arWrong);
    EXPECT_EQ(Run.SubmitAnswer(RightAnswer(Run)), TPsmExamRun::arNext);
    Clock.Advance(5000);
    EXPECT_EQ(Run.SubmitAnswer(RightAnswer(Run)), TPsmExamRun::arNext);
    Clock.Advance(3000);
    EXPECT_EQ(Run.SubmitAnswer(WrongAnswer(Run)), TPsmExamRun::arWrong);
    // The footer counts from BeginExam, so the 15000 ms shown so far read as 0分15秒.
    EXPECT_EQ(Run.FooterText(), QStringLiteral("已用时间：0分15秒"));
    EXPECT_EQ(Run.SubmitAnswer(RightAnswer(Run)), TPsmExamRun::arFinished);
    EXPECT_TRUE(Run.IsFinished());
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdAllow);

    const TPsmExam& e = Run.Exam();
    EXPECT_EQ(e.ExamID, 0);
    EXPECT_EQ(e.StudentID, 1);
    EXPECT_EQ(e.RuleID, 801002003);
    EXPECT_EQ(e.LimiteType, ltCount);
    EXPECT_EQ(e.LimiteQuestionCount, 4);
    EXPECT_EQ(e.LimiteMinutes, 0);
    EXPECT_EQ(e.QuestionCount, 4);
    // Only a question answered right at its first try counts as right: questions 1 and 3 are
    // right, and 2 and 4 are wrong although both were finally answered.
    EXPECT_EQ(e.RightCount, 2);
    EXPECT_EQ(e.WrongCount, 2);
    EXPECT_DOUBLE_EQ(e.RightRate, 0.5);
    EXPECT_EQ(e.TotalMillSeconds, 15000);
    // 15000 ms over 4 questions gives 3750 ms each.
    EXPECT_EQ(e.MillSecondsPerQuestion, 3750);
    EXPECT_DOUBLE_EQ(e.BeginDateTime, begin);
    EXPECT_DOUBLE_EQ(e.EndDateTime, Clock.Now());
    TPsmQuestionList stored;
    // The stored question text is parsed back, and must hold all four questions with their try
    // counts.
    stored.AssignQuestionsText(e.RuleID, e.QuestionsText, true);
    ASSERT_EQ(stored.Count(), 4);
    const auto* second = static_cast<const TPsmQuestion_801*>(stored.Items(1));
    // Two wrong tries and the right one make three.
    EXPECT_EQ(second->FInputTimes, 3);
    EXPECT_EQ(QString::number(second->FInputValue), wrong);   // the first answer is kept
    EXPECT_EQ(second->FAnswerState, asWrong);
    // One line per wrongly answered question, joined by CRLF.
    EXPECT_EQ(e.WrongQuestionsText.split(QStringLiteral("\r\n")).size(), 2);

    // Saving assigns the first ExamID, inserts one row and gives the rule's summary its first
    // exam.
    ASSERT_TRUE(Run.SaveExam(AnyDB, PsmSummaries));
    EXPECT_EQ(Run.Exam().ExamID, 1);
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 1);
    ASSERT_NE(PsmSummaries->Find_ByRuleID(801002003), nullptr);
    EXPECT_EQ(PsmSummaries->Find_ByRuleID(801002003)->Times, 1);
    // The five-minute speed is 4 questions in 15 s scaled to 300 s: 4 × 300 / 15 = 80.
    EXPECT_EQ(TPsmExamRun::ResultText(Run.Exam()),
              QStringLiteral("练习结束。\r\n\r\n题目数量：4\r\n正确数量：2，正确率50.00%\r\n错误数量：2\r\n\r\n"
                             "答题用时：15秒\r\n\r\n答题速度：15秒/4题\r\n答题速度：80题/5分钟"));
}

// Only whole numbers answer: "x" in 5 - 5 = [ ] neither counts nor reads as 0.
TEST_F(PsmExamRun, AnAnswerThatIsNoWholeNumberIsNotTaken)
{
    // A single question, whose fields are then set by hand so the right answer is known to be 0.
    ASSERT_TRUE(Run.Init_ByQuestionCount(801001002, 1));
    Run.BeginExam();
    auto* q = dynamic_cast<TPsmQuestion_801*>(Run.CurrentQuestion());
    q->A = 5;
    q->B = 5;
    q->C = 0;
    // A full-width zero, a decimal, exponent form and blank text are all ignored, not judged
    // wrong.
    for (const char* text : {"x", "", "  ", "0.0", "1e1", "０"}) {
        EXPECT_EQ(Run.SubmitAnswer(QString::fromUtf8(text)), TPsmExamRun::arIgnored) << text;
    }
    // Ignored input leaves the try count untouched.
    EXPECT_EQ(q->FInputTimes, 0);
    // With the one question answered, "0" ends the exam at once.
    EXPECT_EQ(Run.SubmitAnswer(QStringLiteral("0")), TPsmExamRun::arFinished);
    EXPECT_EQ(Run.Exam().RightCount, 1);
}

TEST_F(PsmExamRun, ACountdownEndsAfterItsMinutesAndDropsAQuestionShownUnderTwoSeconds)
{
    struct Case {
        qint64 ShownBeforeEnd;   // how long the last question was on screen when time ran out
        int Stored;              // questions stored of the 3 shown
    };
    // The third question is on screen for exactly ShownBeforeEnd ms when time runs out. Under 2000
    // ms it is dropped from the record, and from 2000 ms on it is kept.
    for (const Case c : {Case{1000, 2}, Case{1999, 2}, Case{2000, 3}, Case{30000, 3}}) {
        TPsmManualClock clock;
        TPsmExamRun run(&clock, &Rand);
        ASSERT_TRUE(run.Init_ByMinutes(801001001, 1));
        EXPECT_EQ(run.CaptionBeforeStart(), QStringLiteral("10以内加法  【倒计时1分钟】"));
        run.BeginExam();
        EXPECT_EQ(run.FooterText(), QStringLiteral("倒计时：1分0秒"));
        // The third question appears at this moment after BeginExam, and time ends at 60001 ms.
        // With 1000 ms shown, it appears at 59001 ms.
        const qint64 third = 60001 - c.ShownBeforeEnd;
        clock.Advance(10000);
        ASSERT_EQ(run.SubmitAnswer(RightAnswer(run)), TPsmExamRun::arNext);
        clock.Advance(third - 10000);
        ASSERT_EQ(run.SubmitAnswer(WrongAnswer(run)), TPsmExamRun::arWrong);
        ASSERT_EQ(run.SubmitAnswer(RightAnswer(run)), TPsmExamRun::arNext);
        EXPECT_EQ(run.CaptionDuringExam(), QStringLiteral("10以内加法  【第3题，倒计时1分钟】"));
        // Brings the clock to 60000 ms, exactly one minute.
        clock.Advance(c.ShownBeforeEnd - 1);
        EXPECT_FALSE(run.CheckCountdownEnd());   // exactly the minutes: not over yet
        EXPECT_EQ(run.FooterText(), QStringLiteral("倒计时：0分0秒"));
        // One more millisecond passes the minute, and the exam ends.
        clock.Advance(1);
        ASSERT_TRUE(run.CheckCountdownEnd());
        EXPECT_FALSE(run.CheckCountdownEnd());   // once
        const TPsmExam& e = run.Exam();
        EXPECT_EQ(e.QuestionCount, c.Stored) << c.ShownBeforeEnd;
        EXPECT_EQ(e.RightCount, 1);
        EXPECT_EQ(e.LimiteMinutes, 1);
        // The total is recorded as the full minute, 60000 ms, not the 60001 ms the clock reached.
        EXPECT_EQ(e.TotalMillSeconds, 60000);
        // 60000 ms over 2 stored questions is 30000, over 3 is 20000.
        EXPECT_EQ(e.MillSecondsPerQuestion, 60000 / c.Stored);
        // The question shown long enough stays unanswered and wrong.
        EXPECT_EQ(e.WrongCount, c.Stored - 1);
        // Only when the last question is kept does the stored text end with its unanswered state.
        if (c.Stored == 3) {
            EXPECT_TRUE(e.QuestionsText.endsWith(QStringLiteral("[0][0][1]")));
        }
        EXPECT_EQ(TPsmExamRun::ResultText(e).section(QStringLiteral("\r\n"), 0, 0),
                  QStringLiteral("倒计时1分钟，时间已到，练习结束。"));
        // With one minute of exam, the per-minute speed equals the stored count and the
        // five-minute speed is five times it.
        EXPECT_TRUE(TPsmExamRun::ResultText(e).endsWith(QStringLiteral("答题速度：%1题/1分钟\r\n答题速度：%2题/5分钟")
                                                            .arg(c.Stored)
                                                            .arg(c.Stored * 5)));
    }
}

TEST_F(PsmExamRun, OldAndWrongQuestionsAreAskedAgainInTheirOrder)
{
    // Three stored questions, each with a different missing field, to be asked again in this
    // order.
    const QString old = QStringLiteral("[001][3][+][5][8][C][8][1][0]\r\n"
                                       "[001][9][-][4][5][B][3][2][1]\r\n"
                                       "[001][2][+][2][4][A][1][1][1]");
    // Both review kinds share the same steps and differ only in the caption and the limit type
    // stored.
    for (const TExamLimitType type : {ltReviewOld, ltReviewWrong}) {
        TPsmExamRun run(&Clock, &Rand);
        TPsmQuestionList questions;
        questions.AssignQuestionsText(801001003, old, true);
        // The list is moved into the run, which takes it over.
        ASSERT_TRUE(type == ltReviewOld ? run.Init_ForReviewOld(801001003, std::move(questions))
                                        : run.Init_ForReviewWrong(801001003, std::move(questions)));
        EXPECT_EQ(run.CaptionBeforeStart(),
                  type == ltReviewOld ? QStringLiteral("10以内加减法  【重做旧题】") : QStringLiteral("10以内加减法  【重做错题】"));
        run.BeginExam();
        QStringList asked;
        for (int i = 0; i < 3; ++i) {
            const auto* q = dynamic_cast<const TPsmQuestion_801*>(run.CurrentQuestion());
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->FInputTimes, 0);   // answers are not copied
            asked << q->GetOutputText_001();
            if (i == 1) {
                EXPECT_EQ(run.CaptionDuringExam(),
                          type == ltReviewOld ? QStringLiteral("10以内加减法  【重做旧题，第2题，共3题】")
                                              : QStringLiteral("10以内加减法  【重做错题，第2题，共3题】"));
            }
            Clock.Advance(1000);
            const auto result = run.SubmitAnswer(RightAnswer(run));
            EXPECT_EQ(result, i < 2 ? TPsmExamRun::arNext : TPsmExamRun::arFinished);
        }
        // Questions come back in stored order, with the same field left blank as when they were
        // first asked.
        EXPECT_EQ(asked, (QStringList{" 3 +  5 = [  ]", " 9 - [  ] = 5", "[  ] +  2 = 4"}));
        EXPECT_EQ(run.Exam().LimiteType, type);
        // A review has no question-count limit, so the count is stored as 0.
        EXPECT_EQ(run.Exam().LimiteQuestionCount, 0);
        EXPECT_EQ(run.Exam().RightCount, 3);
        EXPECT_EQ(run.Exam().WrongQuestionsText, QString());
    }
}

TEST_F(PsmExamRun, PreparingFailsWithoutARuleAndClosingFollowsThePhase)
{
    // No rule 801009001 is loaded, so preparing fails by either count or minutes.
    EXPECT_FALSE(Run.Init_ByQuestionCount(801009001, 10));
    EXPECT_FALSE(Run.Init_ByMinutes(801009001, 5));
    // A review with no questions fails even for a known rule.
    EXPECT_FALSE(Run.Init_ForReviewOld(801001001, TPsmQuestionList()));
    // With nothing prepared, closing is allowed.
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdAllow);

    ASSERT_TRUE(Run.Init_ByQuestionCount(801001001, 10));
    // Between preparing and BeginExam, closing asks first.
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdAsk);   // during the 3-2-1
    Run.BeginExam();
    // Closing is refused for the first 500 ms of answering, and asks from 501 ms on.
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdRefuse);
    Clock.Advance(500);
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdRefuse);
    Clock.Advance(1);
    EXPECT_EQ(Run.CloseDecision(), TPsmExamRun::cdAsk);
    // Polling the countdown is harmless on an exam by count: it reports no end.
    EXPECT_FALSE(Run.CheckCountdownEnd());   // an exam by count never ends by time
}
