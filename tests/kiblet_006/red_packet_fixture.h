/*
 * Builds a fresh ledger for each case and the helpers the cases share. SetUp runs in a fixed
 * order: the hook creates the structure, the group category is read, groups are loaded, the
 * module's objects are created, the hook fills its global data, classes are registered and the
 * clock is pinned. AddFriend and AddGift write rows with direct SQL, and the friend cache sees
 * friends only after ReloadFriends. StoredGift reads one gift back. Forms open in one shared host,
 * and Settle waits out a grid's reload and scroll timer before its rows are read through IDs or
 * Column.
 */
#pragma once

// The gift-money ledger as a user meets it: a fresh database with the ledger's tables and eight
// default groups made by its own script, the program-wide objects (database, groups of the
// category "亲朋好友", the friend cache), the two tabs in a tab host shown offscreen, a scripted
// answerer and a pinned clock.

#include "data/any_db_fixture.h"
#include "data/dataset.h"
#include "data/field.h"
#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/006/form_red_packet_friend.h"
#include "kiblets/006/form_red_packet_in_out.h"
#include "kiblets/006/frame_red_packet_friend_grid.h"
#include "kiblets/006/frame_red_packet_in_out_grid.h"
#include "kiblets/006/kiblet_006.h"
#include "kiblets/006/kiblet_hook_006.h"
#include "kiblets/006/red_packet_friend.h"
#include "platform/user_prompt.h"
#include "util/tdatetime.h"
#include "views/data_grid_view.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_globals.h"
#include "views/group_notice.h"

#include "support/test_waits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <memory>

// Types text into a widget key by key, as the keyboard does.
inline void TypeKeys(QWidget* AWidget, const QString& AText)
{
    // Each character is sent straight to the widget as a press and then a release. A newline goes
    // as the Return key with no text. Any other character goes with key code 0 and itself as the
    // text, so an editor inserts it as typed input.
    for (const QChar c : AText) {
        const int key = c == u'\n' ? Qt::Key_Return : 0;
        const QString text = c == u'\n' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(AWidget, &release);
    }
}

// One gift row as StoredGift reads it. When no row has the asked identifier, Found stays false and
// every other field keeps the default shown here.
struct TStoredGift {
    bool Found = false;
    int FriendID = 0;
    int IsIn = 0;
    QString Reason;
    // Kept as a QVariant so that a stored empty amount can be told apart from zero.
    QVariant Money;
    TDateTime Day = 0;
    QString Remark;
};

class TRedPacketFixture : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        TAnyDbFixture::SetUp();
        CreateProgramDomains();
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        // The program's start: tables, then groups, then the hook fills the friend cache.
        TKibletInterface_006_RedPacket hook;
        TDbError error;
        // Creates the ledger's tables through the same hook the program uses; a reported error
        // prints its text.
        ASSERT_TRUE(hook.TryUpdateDatabaseStruct(&Db(), error));
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        CreateGroupGlobals(FContext);
        // One comma-separated entry for category 1 with the friend table, the same table and
        // category the group insert in the friends cases uses.
        GroupCategories->ReadFromConfigStrings({QStringLiteral("1,t_006_RedPacket_Friend,亲朋好友")});
        ASSERT_TRUE(Groups->LoadRecords_All());
        FModule.CreateObjects(FContext);
        hook.InitGlobalData();
        FModule.RegisterClasses();
        // From here on "now" is Day0, so this year, today and yesterday in the dialogs are the
        // same in every run.
        TxClock::SetFixedNow(Day0);
    }

    void TearDown() override
    {
        // Tears down in the reverse of the setup order: first the host, then the pinned clock,
        // then the program objects.
        FHost.reset();
        TxClock::ClearFixedNow();
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    void AddFriend(int AID, int AGroupID, const QString& AName, const QString& AAddress = QString(),
                   const QString& APhone = QString(), const QString& ARemark = QString())
    {
        // Writes straight to the table with the given identifier, so the friend cache does not
        // know the row until ReloadFriends. An address, phone or remark left out is passed as a
        // null QString.
        Exec(QStringLiteral("insert into T_006_REDPACKET_FRIEND (FRIENDID, GROUPID, FRIENDNAME, FRIENDADDRESS, "
                            "FRIENDPHONENUMBERS, REMARK) values (:ID, :G, :N, :A, :P, :R)"),
             TFbParams{{QStringLiteral("ID"), AID}, {QStringLiteral("G"), AGroupID}, {QStringLiteral("N"), AName},
                       {QStringLiteral("A"), AAddress}, {QStringLiteral("P"), APhone}, {QStringLiteral("R"), ARemark}});
    }

    void AddGift(int AID, int AFriendID, bool AIsIn, const QString& AReason, const QVariant& AMoney, TDateTime ADay)
    {
        // IsIn is stored as 1 or 0, and an empty QVariant passed as AMoney stores a gift without
        // an amount.
        Exec(QStringLiteral("insert into T_006_REDPACKET_INOUT (INOUTID, FRIENDID, ISIN, REASON, MONEY, "
                            "BUSINESSDATETIME) values (:ID, :F, :I, :R, :M, :D)"),
             TFbParams{{QStringLiteral("ID"), AID}, {QStringLiteral("F"), AFriendID},
                       {QStringLiteral("I"), AIsIn ? 1 : 0},
                       {QStringLiteral("R"), AReason}, {QStringLiteral("M"), AMoney}, {QStringLiteral("D"), ADay}});
    }

    TStoredGift StoredGift(int AID)
    {
        TFbRows rows;
        TStoredGift g;
        // A failing select is reported with the database's last error, and the gift then comes
        // back unfound.
        EXPECT_TRUE(Db().Select(QStringLiteral("select FRIENDID, ISIN, REASON, MONEY, BUSINESSDATETIME, REMARK "
                                               "from T_006_REDPACKET_INOUT where INOUTID=:ID"),
                                TFbParams{{QStringLiteral("ID"), AID}}, rows))
            << qPrintable(Db().LastError());
        if (rows.Rows.isEmpty())
            return g;
        const auto& r = rows.Rows.first();
        g.Found = true;
        g.FriendID = r.value(0).toInt();
        g.IsIn = r.value(1).toInt();
        g.Reason = r.value(2).toString();
        g.Money = r.value(3);
        // The day is read as a double, so it can be compared against EncodeDate values with
        // EXPECT_DOUBLE_EQ.
        g.Day = r.value(4).toDouble();
        g.Remark = r.value(5).toString();
        return g;
    }

    // Reads the friend cache again, as the program does after the friend dialog.
    void ReloadFriends() { ASSERT_TRUE(RedPacketFriends->LoadRecords_All()); }

    void StartHost()
    {
        if (FHost)
            return;
        FHost = std::make_unique<TChildFormHost>();
        FHost->resize(1100, 680);
        FHost->show();
    }
    void StartInOutForm()
    {
        StartHost();
        // The form is created from its registered class name. qobject_cast gives null if the host
        // returns no form of this type, and the assert then fails the case.
        InOutForm = qobject_cast<TFormRedPacketInOut*>(FHost->ShowMdiChildForm(QStringLiteral("TFormRedPacketInOut")));
        ASSERT_NE(InOutForm, nullptr);
        ProcessPendingEvents();
    }
    void StartFriendForm()
    {
        StartHost();
        FriendForm =
            qobject_cast<TFormRedPacketFriend*>(FHost->ShowMdiChildForm(QStringLiteral("TFormRedPacketFriend")));
        ASSERT_NE(FriendForm, nullptr);
        Settle(FriendForm->frmFriendGrid);
    }
    // Until the list's after-scroll delay has run out (and what follows it is done).
    void Settle(TBaseFrameDataGrid* AGrid)
    {
        ProcessPendingEvents();
        // A list that closed for its pause fills again first; then the after-scroll tick.
        EXPECT_TRUE(WaitFor([AGrid] { return !AGrid->IsReloadPending() && !AGrid->FTimerScroll->isActive(); }));
        ProcessPendingEvents();
    }

    static QList<int> IDs(TBaseFrameDataGrid* AGrid, const char* AKey)
    {
        QList<int> ids;
        TDataSet* ds = AGrid->DataSet();
        TField* f = ds ? ds->FindField(QLatin1String(AKey)) : nullptr;
        // Gives an empty list when the grid has no dataset, the field is missing or the dataset is
        // closed; otherwise it gives one value per record, by row index.
        for (int r = 0; f && ds->Active() && r < ds->RecordCount(); ++r)
            ids << ds->ValueAt(r, f).toInt();
        return ids;
    }
    static QStringList Column(TBaseFrameDataGrid* AGrid, const char* AField)
    {
        QStringList texts;
        TDataSet* ds = AGrid->DataSet();
        TField* f = ds ? ds->FindField(QLatin1String(AField)) : nullptr;
        // Uses the text the grid shows, so a calculated field that holds nothing for a row reads
        // as an empty string.
        for (int r = 0; f && ds->Active() && r < ds->RecordCount(); ++r)
            texts << ds->DisplayTextAt(r, f);
        return texts;
    }

    QStringList Messages() const { return FPrompt.Prompt.Texts(); }

    // 2024-05-10 09:00, a Friday.
    static constexpr TDateTime Day0 = 45422.375;

    // The scripted answerer: cases queue replies in Prompt.Answers and read each shown prompt's
    // text, caption and flags from Prompt.History.
    TScopedPrompt FPrompt;
    TProgramContext FContext;
    TKibletModule_006 FModule;
    std::unique_ptr<TChildFormHost> FHost;
    TFormRedPacketInOut* InOutForm = nullptr;
    TFormRedPacketFriend* FriendForm = nullptr;
};
