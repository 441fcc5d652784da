#pragma once

#include "kiblets/004/psm_clock.h"

#include <QList>
#include <QPointer>

class TPsmExamSummaryList;
class TPsmFrameRulesListView;
class TPsmRuleList;
class TPsmSpeedUnitList;
class TPsmStudentList;
class TxRand;

// How long the exam window's steps last. Tests shorten them.
struct TPsmExamTimings {
    int ReadyMs = 50;            // how often the window checks that it is on screen
    int CountdownStepMs = 800;   // each of 3, 2, 1
    int MinuteTimerMs = 100;     // the clock in the footer and the countdown's end
    int WrongNoticeMs = 2000;    // "答题错误，请重试"
};

// The drill's state for the run: the pupil logged in, and the clock, random source and timings
// exams use (the system's unless a test gives its own).
class TPsmApp {
public:
    TPsmApp();
    ~TPsmApp();

    int StudentID = 0;
    IPsmClock* Clock() const { return FClock; }
    void SetClock(IPsmClock* AClock) { FClock = AClock ? AClock : &FSystemClock; }   // not owned
    TxRand& Random() const { return *FRandom; }
    void SetRandom(TxRand* ARandom);   // not owned; null returns to the program's own
    TPsmExamTimings Timings;

private:
    TPsmSystemClock FSystemClock;
    IPsmClock* FClock;
    TxRand* FRandom;
};

// The rule list views that are open, so that a finished exam shows in each of them.
class TPsmRuleViewList {
public:
    void Add(TPsmFrameRulesListView* AView);
    void Remove(TPsmFrameRulesListView* AView);
    int Count() const;
    // Redraws the rows of the rule in every view that shows the rule's grade.
    void RefreshListItem_ByRuleID(int ARuleID);

private:
    QList<QPointer<TPsmFrameRulesListView>> FItems;
};

// The running drill's objects, made by its module (kiblet_004.h) and read-only everywhere else.
extern TPsmApp* const& PsmApp;
extern TPsmRuleList* const& PsmRules;
extern TPsmStudentList* const& PsmStudents;
extern TPsmExamSummaryList* const& PsmSummaries;
extern TPsmSpeedUnitList* const& PsmSpeedUnits;
extern TPsmRuleViewList* const& PsmRuleViews;
