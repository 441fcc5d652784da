// Drives the real gift-money ledger through its windows: a friend made from the gift dialog and
// the gift received from them are in the database and in this year's list after a restart,
// "其它时段" lists by a range picked in the date-range dialog, and the system's close does not
// wait for an open gift dialog.
#include "util/tdatetime.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

const QString kMain = QStringLiteral("MainForm");
const QString kGift = QStringLiteral("DlgRedPacketInOut");
const QString kFriend = QStringLiteral("DlgRedPacketFriend");
const QString kDatabase = QStringLiteral("mini006.fdb");
const QStringList kGrid = {"FormRedPacketInOut", "frmInOutGrid", "Grid1"};
const QStringList kOK = {"pnlOKCancel", "btnOK"};

class RedPacketWindow : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(RED_PACKET_PATH)); }

    // Started on the first tab, this year's gifts listed.
    void Start(int ARows)
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForWidget(kMain, kGrid));
        ASSERT_TRUE(WaitForRows(kMain, kGrid, ARows));
    }

    // "收红包": the dialog of a gift received.
    void OpenGiftDialog()
    {
        ASSERT_TRUE(Click(kMain, {"FormRedPacketInOut", "frmInOutGrid", "btnAddIn"}));
        ASSERT_TRUE(WaitForWindow(kGift));
    }
};

TEST_F(RedPacketWindow, FriendAndGiftSurviveRestart)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_NO_FATAL_FAILURE(OpenGiftDialog());
    const QDate day = QDate::currentDate();

    // The friend, made with "新建" beside the friend list.
    ASSERT_TRUE(Click(kGift, {"btnNewFriend"}));
    ASSERT_TRUE(WaitForWindow(kFriend));
    ASSERT_TRUE(Click(kFriend, {"EditFriendName"}));
    Type("Wang Lei");
    ASSERT_TRUE(Click(kFriend, {"EditFriendPhoneNumbers"}));
    Type("13900000000");
    ASSERT_TRUE(Click(kFriend, kOK));
    ASSERT_TRUE(WaitForWindowGone(kFriend));

    // The gift, from that friend, now selected in the list. Without a window manager nothing
    // gives the gift dialog the keyboard back but a click.
    ASSERT_TRUE(Click(kGift, {"cboReason"}));
    ASSERT_TRUE(WaitForWindow(kGift));
    ASSERT_TRUE(Click(kGift, {"cboReason"}));
    Type("wedding");
    ASSERT_TRUE(Click(kGift, {"cboMoney"}));
    Key("ctrl+a");
    Type("600");
    ASSERT_TRUE(Click(kGift, kOK));
    ASSERT_TRUE(WaitForWindowGone(kGift));
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 1));
    ASSERT_TRUE(CloseBySigterm());

    const TFbRows friends = Select(kDatabase, "select FriendID, GroupID, FriendName, FriendPhoneNumbers "
                                              "from t_006_RedPacket_Friend");
    ASSERT_EQ(friends.Rows.size(), 1);
    EXPECT_EQ(friends.Rows[0][0].toInt(), 1);
    EXPECT_EQ(friends.Rows[0][1].toInt(), 1);   // the first group, offered when none was chosen
    EXPECT_EQ(friends.Rows[0][2].toString().toStdString(), "Wang Lei");
    EXPECT_EQ(friends.Rows[0][3].toString().toStdString(), "13900000000");
    const TFbRows gifts = Select(kDatabase, "select InOutID, FriendID, IsIn, Reason, Money, BusinessDateTime "
                                            "from t_006_RedPacket_InOut");
    ASSERT_EQ(gifts.Rows.size(), 1);
    EXPECT_EQ(gifts.Rows[0][0].toInt(), 1);
    EXPECT_EQ(gifts.Rows[0][1].toInt(), 1);
    EXPECT_EQ(gifts.Rows[0][2].toInt(), 1);
    EXPECT_EQ(gifts.Rows[0][3].toString().toStdString(), "wedding");
    EXPECT_EQ(gifts.Rows[0][4].toInt(), 600);
    // The day of the gift, at 00:00.
    const QDateTime stored = TDateTimeToQDateTime(gifts.Rows[0][5].toDouble());
    EXPECT_TRUE(stored.date() == day || stored.date() == QDate::currentDate())
        << stored.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(stored.time(), QTime(0, 0));

    // Listed again among this year's gifts; last year's list is empty, and "其它时段" with
    // "全部" lists it again.
    ASSERT_NO_FATAL_FAILURE(Start(stored.date().year() == QDate::currentDate().year() ? 1 : 0));
    ASSERT_TRUE(ClickItem("tv", QStringLiteral("去年")));
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 0));
    ASSERT_TRUE(ClickItem("tv", QStringLiteral("其它时段")));
    ASSERT_TRUE(ChooseAllInDateRangeDialog());
    ASSERT_TRUE(WaitForRows(kMain, kGrid, 1));
    ASSERT_TRUE(CloseBySigterm());
}

TEST_F(RedPacketWindow, SigtermWithTheGiftDialogOpenEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_NO_FATAL_FAILURE(OpenGiftDialog());
    ASSERT_TRUE(Click(kGift, {"cboReason"}));
    Type("birthday");
    ASSERT_TRUE(SyncWithProgram(kGift, {"MemoRemark"}));
    ASSERT_TRUE(CloseBySigterm(5000));
}

} // namespace
