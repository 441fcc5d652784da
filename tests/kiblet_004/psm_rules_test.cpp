/*
 * Checks that the arithmetic rule list loads from the shipped resource or from INI text, that rule
 * IDs split into resource, section and detail parts, and that the base rule and question classes
 * throw when a method only their subclasses implement is called. Print turns each loaded rule into
 * one line, so a whole list is compared as a QStringList in one expectation. The INI test feeds
 * hand-written sections to LoadFromRes_801 and checks which sections and keys become rules.
 */
#include "kiblets/004/psm_question.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/tx_rand.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Formats one rule as ID, name, grade, group, [min,max], operators and flags; the static_cast
// assumes every listed rule is a TPsmRule_801. The final two-argument arg fills %7 and %8 in one
// pass, so empty operators and flags leave two trailing spaces.
QString Print(const TPsmRule* ARule)
{
    const auto* r = static_cast<const TPsmRule_801*>(ARule);
    return QStringLiteral("%1 %2 g%3 %4 [%5,%6] %7 %8")
        .arg(r->RuleID)
        .arg(r->RuleName)
        .arg(r->GradeID)
        .arg(r->GroupName)
        .arg(r->MinValue)
        .arg(r->MaxValue)
        .arg(r->Operators, r->Flags);
}

} // namespace

TEST(PsmRules, ShippedResourceGivesTheRulesInResourceOrder)
{
    TPsmRuleList rules;
    rules.LoadFromRes_All();
    QStringList got;
    for (int i = 0; i < rules.Count(); ++i)
        got << Print(rules.Items(i));
    // Resource order is kept rather than ID order: the 801004 section sits between 801001 and
    // 801002.
    const QStringList expected = {
        "801001001 10以内加法 g1 10以内加减法 [0,10] + none",
        "801001002 10以内减法 g1 10以内加减法 [0,10] - none",
        "801001003 10以内加减法 g1 10以内加减法 [0,10] +- none",
        "801001004 10以内加法(中间填空) g1 10以内加减法 [0,10] + Middle",
        "801001005 10以内减法(中间填空) g1 10以内加减法 [0,10] - Middle",
        "801001006 10以内加减法(中间填空) g1 10以内加减法 [0,10] +- Middle",
        "801001007 10以内加减法(综合) g1 10以内加减法 [0,10] +- Mix",
        "801004001 20以内进位加法 g1 20以内加减法 [0,20] + IsCarry",
        "801004002 20以内退位减法 g1 20以内加减法 [0,20] - IsCarry",
        "801002001 20以内加法 g1 20以内加减法 [0,20] + none",
        "801002002 20以内减法 g1 20以内加减法 [0,20] - none",
        "801002003 20以内加减法 g1 20以内加减法 [0,20] +- none",
        "801002004 20以内加法(中间填空) g1 20以内加减法 [0,20] + Middle",
        "801002005 20以内减法(中间填空) g1 20以内加减法 [0,20] - Middle",
        "801002006 20以内加减法(中间填空) g1 20以内加减法 [0,20] +- Middle",
        "801002007 20以内加减法(综合) g1 20以内加减法 [0,20] +- Mix",
        "801003001 100以内加法 g1 100以内加减法 [0,100] + none",
        "801003002 100以内减法 g1 100以内加减法 [0,100] - none",
        "801003003 100以内加减法 g1 100以内加减法 [0,100] +- none",
        "801003004 100以内加法(中间填空) g1 100以内加减法 [0,100] + Middle",
        "801003005 100以内减法(中间填空) g1 100以内加减法 [0,100] - Middle",
        "801003006 100以内加减法(中间填空) g1 100以内加减法 [0,100] +- Middle",
        "801003007 100以内加减法(综合) g1 100以内加减法 [0,100] +- Mix",
    };
    EXPECT_EQ(got, expected);

    // Grade 1 group names come once each, in the order their sections appear; no shipped group has
    // grade 2.
    EXPECT_EQ(rules.PickGroupNames(1), (QStringList{QStringLiteral("10以内加减法"), QStringLiteral("20以内加减法"),
                                                    QStringLiteral("100以内加减法")}));
    EXPECT_TRUE(rules.PickGroupNames(2).isEmpty());
    EXPECT_EQ(rules.GetRuleName_ByRuleID(801001004), QStringLiteral("10以内加法(中间填空)"));
    EXPECT_EQ(rules.GetGrade_ByRuleID(801003007), 1);
    // An ID that no rule has gives nullptr, an empty name and grade 0 rather than an error.
    EXPECT_EQ(rules.Find_ByRuleID(801005001), nullptr);
    EXPECT_EQ(rules.GetRuleName_ByRuleID(801005001), QString());
    EXPECT_EQ(rules.GetGrade_ByRuleID(801005001), 0);
}

TEST(PsmRules, RuleIDsSplitIntoTheirParts)
{
    // The parts pack as resource × 1,000,000 + section × 1,000 + detail: 801 × 1,000,000 + 4 ×
    // 1,000 + 2 = 801004002, and the Pick functions take the same number apart.
    EXPECT_EQ(TRuleUtils::MakeRuleID(801, 4, 2), 801004002);
    EXPECT_EQ(TRuleUtils::PickResID(801004002), 801);
    EXPECT_EQ(TRuleUtils::PickSectionID(801004002), 4);
    EXPECT_EQ(TRuleUtils::PickDetailID(801004002), 2);
}

TEST(PsmRules, SectionsAndLinesThatDoNotDescribeARuleAreSkipped)
{
    // A section header reads number_grade_group; the first four sections are dropped for the
    // reasons noted. In the fifth, only keys that are positive numbers with a non-empty value
    // become rules, in the order their lines appear, so 3 comes before 2. The expected name shows
    // xx and yy replaced by the section's own values, the ? by the texts that go with middle and
    // mix, and operators, flags and group name trimmed.
    const QString ini = QStringLiteral(
        "[000_1_零号]\nMinValue=0\nMaxValue=10\n1=a@+@none\n"          // section number below 1
        "[005_2_ ]\nMinValue=0\nMaxValue=10\n1=a@+@none\n"             // no group name
        "[006_2_等界]\nMinValue=10\nMaxValue=10\n1=a@+@none\n"          // MinValue >= MaxValue
        "[x_2_非数]\nMinValue=0\nMaxValue=10\n1=a@+@none\n"             // section number not numeric
        "[007_2_ 加减 ]\nxx=50\nyy=B\nMinValue=1\nMaxValue=50\n"
        "Name=not a rule\n0=zero is no rule\n-1=nor this\n"
        "3=xx以内yy?@ + @ middle mix \n"
        "1=\n"
        "2=只有名字\n");
    TPsmRuleList rules;
    rules.LoadFromRes_801(ini);
    QStringList got;
    for (int i = 0; i < rules.Count(); ++i)
        got << Print(rules.Items(i));
    // A value without @ gives a name only, with empty operators and flags.
    EXPECT_EQ(got, (QStringList{"801007003 50以内B(中间填空)(综合) g2 加减 [1,50] + middle mix",
                                "801007002 只有名字 g2 加减 [1,50]  "}));
}

TEST(PsmRules, TheBaseRuleAndQuestionRefuseWhatOnlyTheirKindsCanDo)
{
    TPsmRule rule;
    TxRand rand(1);
    try {
        // The base rule has no question generator, so the call throws a std::exception whose
        // message names the method to override; reaching FAIL means nothing was thrown.
        rule.CreateNextQuestion(nullptr, rand);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("请重写 TPsmRule.CreateOneQuestion 方法"));
    }
    TPsmQuestion q;
    // Each case pairs a call on a bare TPsmQuestion with the method name its error text must
    // carry; the loop checks that every call throws and that the text matches.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { q.GetStoreLine(); }, QStringLiteral("Dyn_Get_StoreLine")},
        {[&] { q.SetStoreLine(QString()); }, QStringLiteral("Dyn_Set_StoreLine")},
        {[&] { q.CopyFromOldQuestion(nullptr); }, QStringLiteral("Dyn_CopyFrom")},
        {[&] { q.GetOutputText_001(); }, QStringLiteral("Dyn_GetOutputText_001")},
    };
    for (const auto& c : cases) {
        try {
            c.first();
            ADD_FAILURE() << qPrintable(c.second);
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("子类未覆盖父类方法，请重写 TPsmQuestion.%1 方法").arg(c.second));
        }
    }
}
