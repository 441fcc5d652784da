/*
 * Sets up each courier-log test on a fresh database whose log table is made by the module's own
 * schema script. SetUp then registers the fixture's database, kiblet settings and site links in
 * the program context, creates the module's objects, registers its form classes and pins the clock
 * to Day0. Tests insert rows with AddTrack before StartForm, because the first listing is read
 * when the form opens. They then check results through ListedIDs, Stored and the scripted prompt.
 * TearDown undoes this in reverse, destroying the form before the clock, the context and the
 * database go away.
 */
#pragma once

// The courier log as a user meets it: a fresh database with the log's table made by its own
// script, the program-wide objects (database, couriers, site links, the running Kiblet), the
// tab form in a tab host shown offscreen, a scripted answerer and a pinned clock.

#include "data/any_db_fixture.h"
#include "data/dataset.h"
#include "data/field.h"
#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/program_context.h"
#include "host/site_links.h"
#include "host/tab_modules.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/frame_wx_express_track_grid.h"
#include "kiblets/005/kiblet_005.h"
#include "kiblets/005/schema_005.h"
#include "kiblets/005/wx_express_main_form.h"
#include "platform/user_prompt.h"
#include "util/tdatetime.h"
#include "views/data_grid_view.h"

#include "support/test_waits.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>

// Types text into a widget key by key, as the keyboard does.
inline void TypeKeys(QWidget* AWidget, const QString& AText)
{
    // Each character becomes a press and a release. A newline is sent as the Return key with empty
    // text. Any other character has key code 0 and travels only as the event's text.
    for (const QChar c : AText) {
        const int key = c == u'\n' ? Qt::Key_Return : 0;
        const QString text = c == u'\n' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously, so stack-allocated events are fine and the widget has
        // handled each key before the next one is sent.
        QCoreApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(AWidget, &release);
    }
}

// One log row read back from the table. When Found is false no row had that ID, and the other
// fields keep their defaults.
struct TStoredTrack {
    bool Found = false;
    int CompanyID = 0;
    QString WayBillNo;
    QString ReceiverAddress;
    QString Remark;
    // A TDateTime is stored as a double: whole days, with the time of day as the fraction.
    TDateTime Creation = 0;
};

class TWxExpressFixture : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        TAnyDbFixture::SetUp();
        CreateProgramDomains();
        TDbError error;
        // ASSERT in a void SetUp returns at once on failure, so no later step runs against a
        // half-made schema.
        ASSERT_TRUE(T005DatabaseUpdate::AlterStruct_All(&Db(), error));
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        // The context holds pointers to fixture members. TearDown releases the context while those
        // members are still alive.
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        FKiblet.AppID = 5;
        FKiblet.AppName = QStringLiteral("WxExpress");
        // The page test expects this version to reach the web page's query as "1.07".
        FKiblet.Version = QStringLiteral("1.0.7");
        FContext.Use(&TProgramObjects::CurrentKiblet, &FKiblet);
        // Nothing leaves the machine: the maker's page is asked of a closed loopback port.
        FLinks.ClientRootUrl = QStringLiteral("http://127.0.0.1:9");
        FContext.Use(&TProgramObjects::SiteLinks, &FLinks);
        // Runs only after the database, kiblet and links are in the context. The next line checks
        // that it created the program-wide courier list that the text tests read.
        FModule.CreateObjects(FContext);
        ASSERT_NE(ExpressCompanies, nullptr);
        FModule.RegisterClasses();
        // With the clock fixed, the date ranges and day labels are computed against the same day
        // on every run.
        TxClock::SetFixedNow(Day0);
    }

    void TearDown() override
    {
        // The form goes first, while the context, the clock and the database it may still touch
        // are all in place.
        FHost.reset();
        TxClock::ClearFixedNow();
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    // Writes straight to the table, bypassing the form. The caller chooses the ID, and tests rely
    // on those IDs in listing order.
    void AddTrack(int AID, int ACompanyID, const QString& AWaybill, const QString& AReceiver, TDateTime ACreation,
                  const QString& ARemark = QString())
    {
        Exec(QStringLiteral("insert into T_005_WXEXPRESS_TRACK (TRACKID, COMPANYID, WAYBILLNO, RECEIVERADDRESS, "
                            "CREATIONDATETIME, REMARK) values (:ID, :C, :W, :R, :T, :M)"),
             TFbParams{{QStringLiteral("ID"), AID},
                       {QStringLiteral("C"), ACompanyID},
                       {QStringLiteral("W"), AWaybill},
                       {QStringLiteral("R"), AReceiver},
                       {QStringLiteral("T"), ACreation},
                       {QStringLiteral("M"), ARemark}});
    }

    TStoredTrack Stored(int AID)
    {
        TFbRows rows;
        TStoredTrack t;
        // EXPECT rather than ASSERT: a failed select is recorded, then falls through with no rows
        // and returns Found = false.
        EXPECT_TRUE(Db().Select(QStringLiteral("select COMPANYID, WAYBILLNO, RECEIVERADDRESS, REMARK, CREATIONDATETIME "
                                               "from T_005_WXEXPRESS_TRACK where TRACKID=:ID"),
                                TFbParams{{QStringLiteral("ID"), AID}}, rows))
            << qPrintable(Db().LastError());
        if (rows.Rows.isEmpty())
            return t;
        const auto& r = rows.Rows.first();
        t.Found = true;
        // Indexes follow the select list (remark before creation time), not the table's column
        // order.
        t.CompanyID = r.value(0).toInt();
        t.WayBillNo = r.value(1).toString();
        t.ReceiverAddress = r.value(2).toString();
        t.Remark = r.value(3).toString();
        t.Creation = r.value(4).toDouble();
        return t;
    }

    // Shows the tab as the tab strip does the first time and lets the first list settle.
    void StartForm()
    {
        // Each call makes a new host. Reassigning the pointer destroys any earlier host and its
        // form.
        FHost = std::make_unique<TChildFormHost>();
        FHost->resize(1100, 650);
        FHost->show();
        // The form is looked up by class name, which works because SetUp registered the module's
        // classes. qobject_cast yields null if another type comes back.
        Form = qobject_cast<TWxExpressMainForm*>(FHost->ShowMdiChildForm(QStringLiteral("TWxExpressMainForm")));
        ASSERT_NE(Form, nullptr);
        Grid = Form->frmGrid;
        // Lets the first listing load before the test reads the grid.
        ProcessPendingEvents();
    }

    QList<int> ListedIDs() const
    {
        QList<int> ids;
        TDataSet* ds = Grid->QueryTrack;
        TField* f = ds->FindField(QStringLiteral("TrackID"));
        // Reads the grid's dataset in record order. A missing TrackID field gives an empty list
        // rather than a crash.
        for (int r = 0; f && r < ds->RecordCount(); ++r)
            ids << ds->ValueAt(r, f).toInt();
        return ids;
    }

    QStringList Messages() const { return FPrompt.Prompt.Texts(); }

    // 2024-05-10 09:00, a Friday.
    static constexpr TDateTime Day0 = 45422.375;

    TScopedPrompt FPrompt;
    TKibletConfig FKiblet;
    TCopyright FLinks;
    TProgramContext FContext;
    TKibletModule_005 FModule;
    // Form and Grid point into the form this host owns and are not valid after FHost is reset.
    std::unique_ptr<TChildFormHost> FHost;
    TWxExpressMainForm* Form = nullptr;
    TFrameWxExpressTrackGrid* Grid = nullptr;
};
