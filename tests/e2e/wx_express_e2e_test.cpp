// Drives the real courier waybill log through its window: a parcel logged through the add dialog
// is in the database and in the list after a restart, "其它时段" lists by a range picked in the
// date-range dialog, and the system's close does not wait for an open add dialog.
#include "util/tdatetime.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

const QString kMain = QStringLiteral("MainForm");
const QString kAdd = QStringLiteral("DlgWxExpressTrack");
const QStringList kGrid = {"WxExpressMainForm", "frmGrid", "Grid1"};

class WxExpressWindow : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(WX_EXPRESS_PATH)); }

    // Started, with today's parcels listed.
    void Start(int ARows)
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForWidget(kMain, kGrid));
        ASSERT_TRUE(WaitForRows(kMain, kGrid, ARows));
    }

    void OpenAddDialog()
    {
        ASSERT_TRUE(Click(kMain, {"WxExpressMainForm", "frmGrid", "btnAddSF"}));
        ASSERT_TRUE(WaitForWindow(kAdd));
        ASSERT_TRUE(Click(kAdd, {"cboWaybillNo"}));
    }
};

TEST_F(WxExpressWindow, ParcelIsLoggedAndListedAfterRestart)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_NO_FATAL_FAILURE(OpenAddDialog());
    const QDate day = QDate::currentDate();
    Type("SF1234567890123");
    ASSERT_TRUE(Click(kAdd, {"memoReceiver"}));
    Type("Li Si");
    Key("Return");
    Type("1 Main Road 13800000000");
    ASSERT_TRUE(Click(kAdd, {"pnlOKCancel", "btnOK"}));
    ASSERT_TRUE(WaitForWindowGone(kAdd));
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 1));
    ASSERT_TRUE(CloseBySigterm());

    const TFbRows rows = Select("mini005.fdb", "select CompanyID, WayBillNo, ReceiverAddress, CreationDateTime "
                                               "from t_005_WxExpress_Track");
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][0].toInt(), 1);
    EXPECT_EQ(rows.Rows[0][1].toString().toStdString(), "SF1234567890123");
    EXPECT_EQ(rows.Rows[0][2].toString().toStdString(), "Li Si\r\n1 Main Road 13800000000");
    const QDate stored = TDateTimeToQDateTime(rows.Rows[0][3].toDouble()).date();
    EXPECT_TRUE(stored == day || stored == QDate::currentDate()) << stored.toString(Qt::ISODate).toStdString();

    // Listed again among today's parcels (all of them, should the day have changed meanwhile).
    ASSERT_NO_FATAL_FAILURE(Start(QDate::currentDate() == day ? 1 : 0));
    // Yesterday's list is empty; "其它时段" with "全部" lists it again.
    ASSERT_TRUE(ClickItem("tv", QStringLiteral("昨天")));
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 0));
    ASSERT_TRUE(ClickItem("tv", QStringLiteral("其它时段")));
    ASSERT_TRUE(ChooseAllInDateRangeDialog());
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 1));
    ASSERT_TRUE(CloseBySigterm());
}

TEST_F(WxExpressWindow, SigtermWithTheAddDialogOpenEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_NO_FATAL_FAILURE(OpenAddDialog());
    Type("SF1234567890123");
    ASSERT_TRUE(SyncWithProgram(kAdd, {"memoReceiver"}));
    ASSERT_TRUE(CloseBySigterm(5000));
}

} // namespace
