#pragma once

// The drill as a user meets it: a fresh database with the drill's tables made by its own scripts,
// the program's database object, options and program folder, the drill's program-wide objects
// with the shipped rules, and a scripted answerer for every question. Exams run on a clock the
// test moves and on a seeded random source.

#include "data/any_db_fixture.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/options.h"
#include "host/program_context.h"
#include "kiblets/004/psm_clock.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/kiblet_004.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/schema_004.h"
#include "kiblets/004/tx_rand.h"
#include "platform/user_prompt.h"
#include "util/tx_math.h"

#include "support/test_waits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <ostream>

static inline void PrintTo(const QStringList& AList, std::ostream* AOs)
{
    *AOs << '{' << AList.join(QStringLiteral(" | ")).toStdString() << '}';
}

// Types text into a widget key by key, as the keyboard does; "\n" is the Enter key.
inline void TypeKeys(QWidget* AWidget, const QString& AText)
{
    for (const QChar c : AText) {
        const bool enter = c == u'\n';
        const int key = enter ? Qt::Key_Return : (c.isDigit() ? Qt::Key_0 + c.digitValue() : 0);
        const QString text = enter ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(AWidget, &release);
    }
}

class TPsmFixture : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        TAnyDbFixture::SetUp();
        if (HasFatalFailure())
            return;
        CreateProgramDomains();
        TDbError error;
        T004DatabaseUpdate::AlterStruct_All(&Db(), error);
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        FContext.Add(&TProgramObjects::App, new TApp(Folder()));
        FModule.AddOptionSections(*FContext.Add(&TProgramObjects::Options, new TOptions(4)));
        FModule.CreateObjects(FContext);
        PsmRules->LoadFromRes_All();
        PsmApp->SetClock(&Clock);
        PsmApp->SetRandom(&Rand);
        TxClock::SetFixedNow(Clock.Now());
    }

    void TearDown() override
    {
        TxClock::ClearFixedNow();
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    void AddStudent(int AID, const QString& AName)
    {
        Exec(QStringLiteral("insert into T_PSM_STUDENT (STUDENTID, STUDENTNAME) values (:ID, :N)"),
             TFbParams{{QStringLiteral("ID"), AID}, {QStringLiteral("N"), AName}});
    }

    // A stored exam with the counts given; the rest as an exam by count would have it.
    int AddExam(int AStudentID, int ARuleID, int AQuestions, int ARight, int AMs, TDateTime AEnd,
                const QString& AQuestionsText = QString(), const QString& AWrongText = QString())
    {
        TPsmExam e;
        e.StudentID = AStudentID;
        e.RuleID = ARuleID;
        e.LimiteType = ltCount;
        e.LimiteQuestionCount = AQuestions;
        e.QuestionCount = AQuestions;
        e.RightCount = ARight;
        e.RightRate = AQuestions > 0 ? TxMath::Round00(double(ARight) / AQuestions) : 0;
        e.WrongCount = AQuestions - ARight;
        e.TotalMillSeconds = AMs;
        e.BeginDateTime = AEnd - AMs / 86400000.0;
        e.EndDateTime = AEnd;
        e.QuestionsText = AQuestionsText;
        e.WrongQuestionsText = AWrongText;
        TDbError error;
        EXPECT_TRUE(e.DB_Insert(AnyDB, &error)) << qPrintable(error.Text);
        return e.ExamID;
    }

    QStringList Messages() const { return FPrompt.Prompt.Texts(); }

    TPsmManualClock Clock;
    TxRand Rand{20240510};
    TScopedPrompt FPrompt;
    TProgramContext FContext;
    TKibletModule_004 FModule;
};
