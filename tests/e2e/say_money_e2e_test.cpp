// Drives the real amount converter through its window: the amount typed and the choice of commas
// in the English wordings are in Options.ini after the program is closed, however it is closed,
// and are back in the window at the next start.
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

const QString kMain = QStringLiteral("MainForm");
const QStringList kAmount = {"FormSayMoney", "EditAmount"};
const QStringList kGrouping = {"FormSayMoney", "chkGroupByComma"};

class SayMoneyWindow : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(SAY_MONEY_PATH)); }

    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForWidget(kMain, kAmount));
    }

    // Types at the end of the amount box and clicks the grouping check box; comes back once the
    // program has handled both.
    void TypeAndToggleGrouping(const QString& AText)
    {
        ASSERT_TRUE(Click(kMain, kAmount));
        Key("End");
        Type(AText);
        ASSERT_TRUE(Click(kMain, kGrouping));
        ASSERT_TRUE(SyncWithProgram(kMain, kAmount));
    }
};

TEST_F(SayMoneyWindow, AmountAndGroupingSurviveSigterm)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(TypeAndToggleGrouping("1234.5"));   // grouping off
    ASSERT_TRUE(CloseBySigterm());
    EXPECT_EQ(Option("SayMoney", "LastNumber"), "1234.5");
    EXPECT_EQ(Option("SayMoney", "IsGroupByComma"), "0");

    // Both are back: a digit typed at the end makes 1234.56, and the click ticks the box again.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(TypeAndToggleGrouping("6"));
    ASSERT_TRUE(CloseBySigterm());
    EXPECT_EQ(Option("SayMoney", "LastNumber"), "1234.56");
    // Grouping on is the default, which is not written.
    EXPECT_FALSE(Options().KeyExists("SayMoney", "IsGroupByComma")) << Option("SayMoney", "IsGroupByComma");
}

TEST_F(SayMoneyWindow, AmountAndGroupingSurviveClosingTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(TypeAndToggleGrouping("88.8"));
    ASSERT_TRUE(CloseWindow(kMain));
    EXPECT_EQ(Option("SayMoney", "LastNumber"), "88.8");
    EXPECT_EQ(Option("SayMoney", "IsGroupByComma"), "0");
}

} // namespace
