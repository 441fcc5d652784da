#pragma once

#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_question.h"

#include <QString>

class IPsmClock;
class TAnyDB_Firedac_Firebird;
class TPsmRule;
class TxRand;

// The course of one exam, apart from its window: which question comes next, what an answer does,
// when a countdown is over and what is stored. The window drives it from its timers and keys; a
// test drives it with a clock it moves by hand.
class TPsmExamRun {
public:
    enum TPhase { epNone, epReady, epAnswering, epFinished };
    enum TAnswerResult {
        arIgnored,    // nothing to submit (no exam running, or the text is no whole number)
        arWrong,      // the same question stays
        arNext,       // the next question is shown
        arFinished,   // that was the last one
    };
    enum TCloseDecision { cdAllow, cdRefuse, cdAsk };

    TPsmExamRun(IPsmClock* AClock, TxRand* ARandom);

    // Preparing: false when there is no rule with that ID or its questions have no frame (then
    // there is no exam). The review forms take the old questions over.
    bool Init_ByQuestionCount(int ARuleID, int ACount);
    bool Init_ByMinutes(int ARuleID, int AMinutes);
    bool Init_ForReviewOld(int ARuleID, TPsmQuestionList&& AOldQuestions);
    bool Init_ForReviewWrong(int ARuleID, TPsmQuestionList&& AOldQuestions);

    // Start time and tick, then the first question.
    void BeginExam();
    // The question on screen (null before the start and after the end).
    TPsmQuestion* CurrentQuestion() const;
    TAnswerResult SubmitAnswer(const QString& AText);
    // The countdown's end, tested on every tick of the minute timer: true when it ended the exam
    // now. A question on screen for less than 2000 ms then does not count.
    bool CheckCountdownEnd();
    TCloseDecision CloseDecision();

    TPhase Phase() const { return FPhase; }
    bool IsFinished() const { return FPhase == epFinished; }
    TExamLimitType LimitType() const { return FLimitType; }
    int LimitMinutes() const { return FLimitMinutes; }
    int LimitQuestionCount() const { return FLimitQuestionCount; }
    const TPsmRule* Rule() const { return FRule; }
    int RuleID() const { return FRuleID; }
    const TPsmQuestionList& Questions() const { return FQuestions; }
    const TPsmQuestionList& OldQuestions() const { return FOldQuestions; }
    const TPsmExam& Exam() const { return FExam; }

    qint64 ElapsedMs() const;
    // For a countdown: what is left, never below 0.
    qint64 RemainingMs() const;

    // The window's caption before the start and while answering.
    QString CaptionBeforeStart() const;
    QString CaptionDuringExam() const;
    // "已用时间：…" or, for a countdown, "倒计时：…".
    QString FooterText() const;

    // Fills the exam (Sub_FinishExam's record) and ends the run.
    void FinishExam(int AStudentID);
    // Stores the finished exam and merges it into the summaries (even when the insert failed).
    bool SaveExam(const TAnyDB_Firedac_Firebird* ADatabase, TPsmExamSummaryList* ASummaries, TDbError* AError = nullptr);

    // The result box's text.
    static QString ResultText(const TPsmExam& AExam);

private:
    bool Prepare(int ARuleID, TExamLimitType AType);
    void PresentNextQuestion();
    bool IsLastQuestion() const;

    IPsmClock* FClock;
    TxRand* FRandom;
    TPhase FPhase = epNone;
    const TPsmRule* FRule = nullptr;
    int FRuleID = 0;
    TExamLimitType FLimitType = ltCount;
    int FLimitMinutes = 0;
    int FLimitQuestionCount = 0;
    TPsmQuestionList FOldQuestions;
    int FOldReadPos = 0;
    TPsmQuestionList FQuestions;
    TDateTime FBeginDateTime = 0;
    qint64 FBeginTick = 0;
    qint64 FQuestionTick = 0;
    TPsmExam FExam;
};
