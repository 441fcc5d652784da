// Drives the real sum calculator through its window on a virtual X display: numbers typed into
// the free-text tab survive a close by SIGTERM and are there, to be added to, on the next start.
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

class SumWindow : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(SUM_PATH)); }

    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForWidget("MainForm", {"FormSum1", "Memo1"})) << "the free-text tab did not come up";
    }

    // Lines typed at the end of the memo, each but the first after a Return.
    void TypeLines(const QStringList& ALines)
    {
        ASSERT_TRUE(Click("MainForm", {"FormSum1", "Memo1"}));
        Key("ctrl+End");
        for (int i = 0; i < ALines.size(); ++i) {
            if (i > 0)
                Key("Return");
            Type(ALines.at(i));
        }
        ASSERT_TRUE(SyncWithProgram("MainForm", {"FormSum1", "Memo1"}));
    }

    QString StoredFreeText()
    {
        const TFbRows rows = Select("mini001.fdb", "select SUM1_INPUTVALUESTEXT from T_SYS where ID=1");
        return rows.Rows.size() == 1 ? rows.Rows[0][0].toString() : QString();
    }
};

TEST_F(SumWindow, TypedNumbersAreBackAfterSigterm)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(TypeLines({"12.5", "7 // tip"}));
    ASSERT_TRUE(CloseBySigterm());
    EXPECT_EQ(StoredFreeText(), QStringLiteral("12.5\r\n7 // tip"));

    // Typed at the end of what the memo shows again: both runs' lines are kept.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(TypeLines({"", "0.5"}));
    ASSERT_TRUE(CloseBySigterm());
    EXPECT_EQ(StoredFreeText(), QStringLiteral("12.5\r\n7 // tip\r\n0.5"));
}

} // namespace
