/*
 * Puts the sum calculator's tables on the per-test database, registers that database and a new
 * system object with a program context, creates the module's objects, loads the system record and
 * pins the clock; TearDown undoes these steps in reverse order. The helpers read and write the
 * kept input text of each kind, insert and load sum records and replay key presses on widgets.
 */
#pragma once

// The sum calculator on a fresh database made from its own scripts: the program's database
// object, the system record read as at start-up, the Kiblet's data module, a scripted answerer
// for every question and a pinned "now".

#include "data/any_db_fixture.h"
#include "data/sys_record.h"
#include "host/globals.h"
#include "host/program_context.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/kiblet_001.h"
#include "kiblets/001/schema_001.h"
#include "kiblets/001/sum_record.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "util/tdatetime.h"

#include "support/test_waits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

class TSumFixture : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        // The base connects first; the schema, the context and the module all work through its
        // database.
        TAnyDbFixture::SetUp();
        CreateProgramDomains();
        TDbError error;
        // AlterStruct_All builds the module's tables, and its outcome is read from error.
        T001DatabaseUpdate::AlterStruct_All(&Db(), error);
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        // Use only points AnyDB at the fixture's database, which stays the fixture's; Add hands
        // the new TSys to the context, which frees it on release.
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        FContext.Add(&TProgramObjects::Sys, new TSys)->BindDatabase(AnyDB);
        FModule.CreateObjects(FContext);
        // Runs after the module's objects exist, because it reads through Dm001Sum and Sys.
        LoadSysRecord();
        TxClock::SetFixedNow(Day0);
    }

    void TearDown() override
    {
        // The clock is unpinned, then the context frees what it owns and clears its globals, all
        // before the base closes the database.
        TxClock::ClearFixedNow();
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    // As the hook does at start-up.
    void LoadSysRecord()
    {
        TDbError error;
        // The flag is stored on the data module, so tests can also clear it to act as a failed
        // load.
        Dm001Sum->SysRecordLoaded = T001SumStore(AnyDB).LoadSysRecord(*Sys, &error);
        ASSERT_TRUE(Dm001Sum->SysRecordLoaded) << qPrintable(error.Text);
    }

    QString StoredSysText(int AKind)
    {
        // AKind chooses the SUM1_, SUM2_ or SUM3_ column of the single T_SYS row with ID 1.
        return Scalar(QStringLiteral("select SUM%1_INPUTVALUESTEXT from T_SYS where ID=1").arg(AKind)).toString();
    }

    void SetStoredSysText(int AKind, const QString& AText)
    {
        Exec(QStringLiteral("update T_SYS set SUM%1_INPUTVALUESTEXT=:T where ID=1").arg(AKind),
             TFbParams{{QStringLiteral("T"), AText}});
    }

    // An ACreation of 0 stands for Day0, so this helper cannot create a record dated at time zero.
    int AddRecord(int AKind, const QString& ATitle, const QString& AInput, double ASum = 0, TDateTime ACreation = 0)
    {
        T001_Sum sum;
        sum.Kind = AKind;
        sum.Title = ATitle;
        sum.InputValuesText = AInput;
        sum.SumValue = ASum;
        sum.CreationDateTime = ACreation != 0 ? ACreation : Day0;
        TDbError error;
        // EXPECT and not ASSERT, because fatal assertions need a void function; SumID is returned
        // either way.
        EXPECT_TRUE(sum.DB_Insert(AnyDB, &error)) << qPrintable(error.Text);
        return sum.SumID;
    }

    T001_Sum Stored(int ASumID)
    {
        T001_Sum sum;
        EXPECT_TRUE(sum.Load_ByID(AnyDB, ASumID)) << ASumID;
        return sum;
    }

    QStringList Messages() const { return FPrompt.Prompt.Texts(); }

    // Types text key by key, as the keyboard does ("\n" is Return).
    static void TypeKeys(QWidget* AWidget, const QString& AText)
    {
        // Each character is sent as one KeyPress carrying it as text, Return with no text; no
        // KeyRelease is sent.
        for (const QChar c : AText) {
            const bool enter = c == u'\n';
            QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                            enter ? QString() : QString(c));
            QCoreApplication::sendEvent(AWidget, &press);
        }
    }
    static void PressKey(QWidget* AWidget, int AKey)
    {
        // Only the key code is sent, with no text.
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &press);
    }

    // 2024-05-10 09:00.
    static constexpr TDateTime Day0 = 45422.375;

    // Members are destroyed in reverse order: the module first, then the context, then the
    // scripted prompt.
    TScopedPrompt FPrompt;
    TProgramContext FContext;
    TKibletModule_001 FModule;
};
