/*
 * Runs one exam of equation questions through fixed phases: an Init_ call prepares it, BeginExam
 * starts the clock, SubmitAnswer or CheckCountdownEnd move it on, and FinishExam fills the record
 * that SaveExam stores. Questions come from the rule for count and countdown exams, and from the
 * old list in order for the two review forms. All timing goes through the injected clock's ticks,
 * so a test can move time by hand. The window reads captions, the footer and the phase from here
 * but holds no exam state of its own.
 */
#include "kiblets/004/psm_exam_run.h"

#include "kiblets/004/psm_clock.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/psm_store.h"
#include "kiblets/004/tx_rand.h"
#include "kiblets/004/psm_globals.h"
#include "util/number_text.h"
#include "util/tx_math.h"
#include "util/tx_str.h"

namespace {

// A question shown this briefly when a countdown ends does not count.
constexpr qint64 kMinShownMs = 2000;
// The window cannot be closed this soon after the start (a double key press would do it).
constexpr qint64 kNoCloseMs = 500;

} // namespace

TPsmExamRun::TPsmExamRun(IPsmClock* AClock, TxRand* ARandom) : FClock(AClock), FRandom(ARandom) {}

// Shared reset for every Init_ form. It returns false and leaves the phase unchanged when there is
// no rule or its resource is not 801. On success it clears the limits, the read position and the
// question list, and sets the phase to epReady.
bool TPsmExamRun::Prepare(int ARuleID, TExamLimitType AType)
{
    FRule = PsmRules ? PsmRules->Find_ByRuleID(ARuleID) : nullptr;
    // Only the equation questions of resource 801 have a frame to be answered in.
    if (!FRule || TRuleUtils::PickResID(ARuleID) != 801)
        return false;
    FRuleID = ARuleID;
    FLimitType = AType;
    FLimitMinutes = 0;
    FLimitQuestionCount = 0;
    FOldReadPos = 0;
    FQuestions.Clear();
    FPhase = epReady;
    return true;
}

// The limit is stored only after Prepare, because Prepare resets both limits to 0. A count of 0 or
// less is refused before anything is reset.
bool TPsmExamRun::Init_ByQuestionCount(int ARuleID, int ACount)
{
    if (ACount <= 0 || !Prepare(ARuleID, ltCount))
        return false;
    FLimitQuestionCount = ACount;
    return true;
}

bool TPsmExamRun::Init_ByMinutes(int ARuleID, int AMinutes)
{
    if (AMinutes <= 0 || !Prepare(ARuleID, ltMinutes))
        return false;
    FLimitMinutes = AMinutes;
    return true;
}

// The old list is moved only when Prepare succeeds. On any refusal the caller keeps its list
// untouched.
bool TPsmExamRun::Init_ForReviewOld(int ARuleID, TPsmQuestionList&& AOldQuestions)
{
    if (AOldQuestions.Count() == 0 || !Prepare(ARuleID, ltReviewOld))
        return false;
    FOldQuestions = std::move(AOldQuestions);
    return true;
}

bool TPsmExamRun::Init_ForReviewWrong(int ARuleID, TPsmQuestionList&& AOldQuestions)
{
    if (AOldQuestions.Count() == 0 || !Prepare(ARuleID, ltReviewWrong))
        return false;
    FOldQuestions = std::move(AOldQuestions);
    return true;
}

// It acts only from epReady, so a second call, or a call before an Init_ succeeded, does nothing.
void TPsmExamRun::BeginExam()
{
    if (FPhase != epReady)
        return;
    FBeginDateTime = FClock->Now();
    FBeginTick = FClock->TickCount();
    FPhase = epAnswering;
    PresentNextQuestion();
}

// Count and countdown exams let the rule build the next question from the list so far. The review
// forms build an empty question and copy the old one at the read position. The position advances
// even when nothing was copied, so IsLastQuestion and the captions stay in step with FQuestions.
void TPsmExamRun::PresentNextQuestion()
{
    std::unique_ptr<TPsmQuestion> q;
    if (FLimitType == ltCount || FLimitType == ltMinutes) {
        q = FRule->CreateNextQuestion(&FQuestions, *FRandom);
    } else {
        q = TPsmQuestionFactory::Create_ByRuleID(FRuleID);
        if (q && FOldReadPos < FOldQuestions.Count())
            q->CopyFromOldQuestion(FOldQuestions.Items(FOldReadPos));
        ++FOldReadPos;
    }
    FQuestions.Add(std::move(q));
    // Marks when this question appeared; CheckCountdownEnd uses it to drop a question shown only
    // briefly.
    FQuestionTick = FClock->TickCount();
}

TPsmQuestion* TPsmExamRun::CurrentQuestion() const
{
    return FPhase == epAnswering ? FQuestions.Last() : nullptr;
}

// This is checked after a right answer. For example, with 10 questions the 10th right answer finds
// a count of 10 >= 10 and finishes. A countdown exam never ends this way, only by time.
bool TPsmExamRun::IsLastQuestion() const
{
    switch (FLimitType) {
    case ltCount: return FQuestions.Count() >= FLimitQuestionCount;
    case ltMinutes: return false;
    default: return FQuestions.Count() >= FOldQuestions.Count();
    }
}

// Any number of tries is allowed, but only the first one is recorded. Its value and right or wrong
// state are final, while later tries only raise FInputTimes. A wrong answer keeps the same
// question on screen until it is answered right.
TPsmExamRun::TAnswerResult TPsmExamRun::SubmitAnswer(const QString& AText)
{
    auto* q = dynamic_cast<TPsmQuestion_801*>(CurrentQuestion());
    if (!q)
        return arIgnored;
    // Only a whole number is an answer: anything else would read as 0 and could count as right.
    int value = 0;
    // Surrounding spaces are trimmed first, so " 12 " reads as 12.
    if (!TryStrToInt(xTrim(AText), value))
        return arIgnored;
    q->FInputTimes += 1;
    const bool right = value == q->GetRightAnswerValue();
    if (q->FInputTimes == 1) {
        q->FInputValue = value;
        q->FAnswerState = right ? asRight : asWrong;
    }
    if (!right)
        return arWrong;
    if (IsLastQuestion()) {
        // With no PsmApp the exam is recorded for student 0.
        FinishExam(PsmApp ? PsmApp->StudentID : 0);
        return arFinished;
    }
    PresentNextQuestion();
    return arNext;
}

// Called on every tick of the minute timer. It ends the exam only once the elapsed time is
// strictly past the limit, for example past 180000 ms for 3 minutes.
bool TPsmExamRun::CheckCountdownEnd()
{
    if (FPhase != epAnswering || FLimitType != ltMinutes)
        return false;
    const qint64 now = FClock->TickCount();
    if (now - FBeginTick <= qint64(FLimitMinutes) * 60000)
        return false;
    if (now - FQuestionTick < kMinShownMs)
        FQuestions.DeleteLast();
    FinishExam(PsmApp ? PsmApp->StudentID : 0);
    return true;
}

TPsmExamRun::TCloseDecision TPsmExamRun::CloseDecision()
{
    if (FPhase == epFinished || FPhase == epNone)
        return cdAllow;
    if (FPhase == epAnswering && FClock->TickCount() - FBeginTick <= kNoCloseMs)
        return cdRefuse;
    return cdAsk;
}

// After the exam is finished this still counts from the begin tick, so it keeps growing. Before
// the start it is 0.
qint64 TPsmExamRun::ElapsedMs() const
{
    if (FPhase == epNone || FPhase == epReady)
        return 0;
    return FClock->TickCount() - FBeginTick;
}

// For exams without a countdown FLimitMinutes is 0, so this is always 0.
qint64 TPsmExamRun::RemainingMs() const
{
    return qMax<qint64>(0, qint64(FLimitMinutes) * 60000 - ElapsedMs());
}

QString TPsmExamRun::CaptionBeforeStart() const
{
    const QString name = FRule ? FRule->RuleName : QString();
    switch (FLimitType) {
    case ltCount: return QStringLiteral("%1  【共%2题】").arg(name).arg(FLimitQuestionCount);
    case ltMinutes: return QStringLiteral("%1  【倒计时%2分钟】").arg(name).arg(FLimitMinutes);
    case ltReviewOld: return QStringLiteral("%1  【重做旧题】").arg(name);
    case ltReviewWrong: return QStringLiteral("%1  【重做错题】").arg(name);
    }
    return name;
}

QString TPsmExamRun::CaptionDuringExam() const
{
    const QString name = FRule ? FRule->RuleName : QString();
    const int number = FQuestions.Count();
    switch (FLimitType) {
    case ltCount: return QStringLiteral("%1  【第%2题，共%3题】").arg(name).arg(number).arg(FLimitQuestionCount);
    case ltMinutes: return QStringLiteral("%1  【第%2题，倒计时%3分钟】").arg(name).arg(number).arg(FLimitMinutes);
    case ltReviewOld:
        return QStringLiteral("%1  【重做旧题，第%2题，共%3题】").arg(name).arg(number).arg(FOldQuestions.Count());
    case ltReviewWrong:
        return QStringLiteral("%1  【重做错题，第%2题，共%3题】").arg(name).arg(number).arg(FOldQuestions.Count());
    }
    return name;
}

QString TPsmExamRun::FooterText() const
{
    if (FLimitType == ltMinutes) {
        // Whole seconds still to go, so the clock shows 0 only when the time is up.
        const qint64 left = (RemainingMs() + 999) / 1000;
        return QStringLiteral("倒计时：") + TPsmExamUtils::ClockText(left);
    }
    return QStringLiteral("已用时间：") + TPsmExamUtils::ClockText(ElapsedMs() / 1000);
}

// Runs at most once per run, because a second call returns early. It rebuilds FExam from scratch,
// storing limits only for their own limit type. For example, a 5-minute countdown records 300000
// ms in total. With 20 questions of which 2 were skipped, 18 count as answered, giving 16666 ms
// per question. The right rate is the right count over the total, for example 17/20 = 0.85, before
// TxMath::Round00.
void TPsmExamRun::FinishExam(int AStudentID)
{
    if (FPhase == epFinished)
        return;
    TPsmExam& e = FExam;
    e = TPsmExam();
    e.ExamID = 0;
    e.RuleID = FRuleID;
    e.StudentID = AStudentID;
    e.LimiteType = FLimitType;
    e.LimiteMinutes = FLimitType == ltMinutes ? FLimitMinutes : 0;
    e.LimiteQuestionCount = FLimitType == ltCount ? FLimitQuestionCount : 0;
    e.BeginDateTime = FBeginDateTime;
    e.EndDateTime = FClock->Now();
    e.QuestionsText = FQuestions.GetQuestionsText();
    e.QuestionCount = FQuestions.GetCount_Total();
    e.RightCount = FQuestions.GetCount_Right();
    e.RightRate = e.QuestionCount > 0 ? TxMath::Round00(double(e.RightCount) / e.QuestionCount) : 0.0;
    e.SkippedCount = FQuestions.GetCount_Skipped();
    e.TotalMillSeconds = FLimitType == ltMinutes ? FLimitMinutes * 60000
                                                 : static_cast<int>(FClock->TickCount() - FBeginTick);
    const int answered = e.QuestionCount - e.SkippedCount;
    e.MillSecondsPerQuestion = answered != 0 ? e.TotalMillSeconds / answered : 0;
    e.WrongQuestionsText = FQuestions.PickWrongQuestionList().GetQuestionsText();
    e.WrongCount = FQuestions.GetCount_Wrong();
    FPhase = epFinished;
}

// Needs FinishExam first, because it inserts whatever FExam holds.
bool TPsmExamRun::SaveExam(const TAnyDB_Firedac_Firebird* ADatabase, TPsmExamSummaryList* ASummaries,
                           TDbError* AError)
{
    const bool ok = FExam.DB_Insert(ADatabase, AError);
    if (ASummaries)
        ASummaries->MergeNewExam(FRuleID, FExam);
    return ok;
}

// The lines are joined with CRLF for the result box. The wrong count shown is the total minus the
// right count.
QString TPsmExamRun::ResultText(const TPsmExam& AExam)
{
    QStringList lines;
    lines << (AExam.LimiteType == ltMinutes
                  ? QStringLiteral("倒计时%1分钟，时间已到，练习结束。").arg(AExam.LimiteMinutes)
                  : QStringLiteral("练习结束。"));
    lines << QString();
    lines << QStringLiteral("题目数量：%1").arg(AExam.QuestionCount);
    lines << QStringLiteral("正确数量：%1，正确率").arg(AExam.RightCount) + AExam.GetRightRateString();
    lines << QStringLiteral("错误数量：%1").arg(AExam.QuestionCount - AExam.RightCount);
    lines << QString();
    lines << QStringLiteral("答题用时：") + TPsmExamUtils::TimeUsedText(AExam.TotalMillSeconds);
    lines << QString();
    lines << QStringLiteral("答题速度：") + AExam.GetSpeed0String();
    lines << QStringLiteral("答题速度：") + AExam.GetSpeed2String();
    return lines.join(QStringLiteral("\r\n"));
}
