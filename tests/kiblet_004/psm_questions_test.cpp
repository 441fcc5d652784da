/*
 * Checks the generated arithmetic questions, their stored text form and the list that holds them.
 * The shipped rules are loaded once and shared read-only, and each rule is asked for many
 * questions from a seeded TxRand, so every run draws the same numbers and a failure can be
 * reproduced. The questions are read back from store lines such as
 * "[001][A][Opt][B][C][Missing][Input][Times][State]", which fix the field order every other test
 * relies on. The list tests build on the same lines to check counting, picking wrong ones and the
 * repeat check.
 */
#include "kiblets/004/psm_question.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/tx_rand.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const TPsmRuleList& ShippedRules()
{
    // Built on the first call and kept for the rest of the run, so every test reads the same rule
    // list.
    static TPsmRuleList rules = [] {
        TPsmRuleList r;
        r.LoadFromRes_All();
        return r;
    }();
    return rules;
}

const TPsmQuestion_801* Q801(const std::unique_ptr<TPsmQuestion>& q)
{
    // Gives null when the question is not of the 801 kind; callers assert on it or dereference it
    // directly.
    return dynamic_cast<const TPsmQuestion_801*>(q.get());
}

int Tens(int x)
{
    // Integer division drops the units: 47 gives 40, 9 gives 0.
    return x / 10 * 10;
}

} // namespace

// 200 questions of every shipped rule stay inside the bounds of the branch that made them.
TEST(PsmQuestions, GeneratedQuestionsKeepTheirBranchBounds)
{
    TxRand rand(7);
    const TPsmRuleList& rules = ShippedRules();
    ASSERT_EQ(rules.Count(), 23);
    for (int r = 0; r < rules.Count(); ++r) {
        // Every shipped rule is taken to be an 801 rule; the static_cast does not check this.
        const auto* rule = static_cast<const TPsmRule_801*>(rules.Items(r));
        const int M = rule->MaxValue;
        QSet<QString> opsSeen, missingSeen;
        for (int i = 0; i < 200; ++i) {
            const auto made = rule->CreateNextQuestion(nullptr, rand);
            const TPsmQuestion_801* q = Q801(made);
            ASSERT_NE(q, nullptr);
            // The failure text names the rule and the equation, such as "801001001: 3 + 5 = 8".
            const QString where = QStringLiteral("%1: %2 %3 %4 = %5").arg(rule->RuleID).arg(q->A).arg(q->Opt).arg(q->B).arg(q->C);
            opsSeen << q->Opt;
            missingSeen << q->FMissingField;
            ASSERT_TRUE(rule->Operators.contains(q->Opt)) << qPrintable(where);
            if (q->Opt == QLatin1String("+"))
                ASSERT_EQ(q->A + q->B, q->C) << qPrintable(where);
            else
                ASSERT_EQ(q->A - q->B, q->C) << qPrintable(where);
            ASSERT_GE(q->B, 0) << qPrintable(where);
            ASSERT_GE(q->C, 0) << qPrintable(where);
            // The bound M caps all three numbers, so a sum never passes it.
            ASSERT_LE(qMax(q->A, qMax(q->B, q->C)), M) << qPrintable(where);
            if (rule->IsCarry() && q->Opt == QLatin1String("+")) {
                // M = 20: two single digits whose units carry.
                ASSERT_TRUE(q->A >= 2 && q->A <= 9 && q->B <= 9 && q->C >= 11 && q->C <= 18) << qPrintable(where);
            } else if (rule->IsCarry()) {
                // A real borrow: B is one digit and larger than the units of A.
                ASSERT_TRUE(q->A >= 10 && q->B >= 1 && q->B <= 9 && q->B > q->A % 10) << qPrintable(where);
                // For example 23 - 7 = 16: 7 is larger than the units 3, and 16 lies below
                // Tens(23) = 20.
                ASSERT_LT(q->C, Tens(q->A)) << qPrintable(where);
            } else if (q->Opt == QLatin1String("+")) {
                ASSERT_GE(q->A, 1) << qPrintable(where);   // never 0 + B
            } else {
                ASSERT_GE(q->A, 0) << qPrintable(where);
            }
        }
        // Over 200 draws, each operator the rule allows must turn up at least once.
        EXPECT_EQ(opsSeen.size(), rule->Operators.size()) << rule->RuleID;
        // IsMiddle is tested first: middle rules hide A or B, mix rules hide any of the three, and
        // the others hide only C.
        const int expectedMissing = rule->IsMiddle() ? 2 : rule->IsMix() ? 3 : 1;
        EXPECT_EQ(missingSeen.size(), expectedMissing) << rule->RuleID;
        if (!rule->IsMiddle() && !rule->IsMix())
            EXPECT_EQ(*missingSeen.begin(), QStringLiteral("C"));
        if (rule->IsMiddle())
            EXPECT_FALSE(missingSeen.contains(QStringLiteral("C"))) << rule->RuleID;
    }
}

// The corners the branches allow: B = 0 on plain addition, 0 - 0 = 0, and carry additions with
// a bound other than 20.
TEST(PsmQuestions, BranchCornersAreReachable)
{
    TxRand rand(11);
    TPsmRule_801 add;
    add.MaxValue = 10;
    add.Operators = QStringLiteral("+");
    add.Flags = QStringLiteral("none");
    TPsmRule_801 sub = add;
    sub.Operators = QStringLiteral("-");
    bool zeroB = false, zeroMinusZero = false;
    // The loop stops as soon as both corners have turned up, and gives up after 2000 tries.
    for (int i = 0; i < 2000 && !(zeroB && zeroMinusZero); ++i) {
        zeroB = zeroB || Q801(add.CreateOneQuestion_801(rand))->B == 0;
        const auto s = sub.CreateOneQuestion_801(rand);
        // 0 - 0 = 0 is only recognised through A and C both being 0.
        zeroMinusZero = zeroMinusZero || (Q801(s)->A == 0 && Q801(s)->C == 0);
    }
    EXPECT_TRUE(zeroB);
    EXPECT_TRUE(zeroMinusZero);

    // With M = 100 the sum passes the next ten of A.
    TPsmRule_801 carry100;
    carry100.MaxValue = 100;
    carry100.Operators = QStringLiteral("+");
    carry100.Flags = QStringLiteral("IsCarry");
    for (int i = 0; i < 200; ++i) {
        const auto made = carry100.CreateOneQuestion_801(rand);
        const TPsmQuestion_801* q = Q801(made);
        // For example A = 37 needs C of at least 40, so 37 + 5 = 42 passes and 37 + 2 = 39 does
        // not.
        ASSERT_TRUE(q->A >= 2 && q->A <= 89 && q->C >= Tens(q->A) + 10 && q->C <= 100 && q->A + q->B == q->C);
    }
    // A carry flag at a bound of 10 or less adds plainly.
    TPsmRule_801 carry10 = carry100;
    carry10.MaxValue = 10;
    for (int i = 0; i < 50; ++i)
        ASSERT_LE(Q801(carry10.CreateOneQuestion_801(rand))->C, 10);
}

TEST(PsmQuestions, ANextQuestionAvoidsTheOldOnesForThreeTries)
{
    const auto* rule = static_cast<const TPsmRule_801*>(ShippedRules().Find_ByRuleID(801003001));
    // What the source gives first and second without an old list.
    TxRand probe(99);
    // A probe with the same seed 99 records the first two draws.
    const auto first = rule->CreateOneQuestion_801(probe);
    const auto second = rule->CreateOneQuestion_801(probe);
    TPsmQuestionList old;
    auto copy = std::make_unique<TPsmQuestion_801>();
    copy->CopyFromOldQuestion(first.get());
    old.Add(std::move(copy));
    TxRand rand(99);
    // With the first draw in the old list, a fresh seed-99 source must give the second draw, so
    // the repeat was thrown away and the next draw taken.
    const auto next = rule->CreateNextQuestion(&old, rand);
    EXPECT_EQ(next->GetStoreLine(), second->GetStoreLine());

    // A rule with one possible question: three repeats, then the fourth is taken as it is.
    TPsmRule_801 tiny;
    // With bound 1, plain addition and A of at least 1, the only question is 1 + 0 = 1.
    tiny.MaxValue = 1;
    tiny.Operators = QStringLiteral("+");
    tiny.Flags = QStringLiteral("none");
    TxRand r2(5);
    TPsmQuestionList asked;
    for (int i = 0; i < 3; ++i)
        asked.Add(tiny.CreateNextQuestion(&asked, r2));
    ASSERT_EQ(asked.Count(), 3);
    // The third item is still 1 + 0 = 1, with no input, no tries and state 1.
    EXPECT_EQ(asked.Items(2)->GetStoreLine(), QStringLiteral("[001][1][+][0][1][C][0][0][1]"));

    // Twenty questions of 100以内加法 with the old list: no repeats.
    TxRand r3(3);
    TPsmQuestionList twenty;
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        auto q = rule->CreateNextQuestion(&twenty, r3);
        seen << q->GetStoreLine();
        twenty.Add(std::move(q));
    }
    // Twenty different store lines show no question was asked twice.
    EXPECT_EQ(seen.size(), 20);
}

TEST(PsmQuestions, StoreLinesRoundTripAndOldLinesStillRead)
{
    struct Case {
        const char* Line;
        int A, B, C;
        const char* Opt;
        const char* Missing;
        int Input, Times;
        TAnsweState State;
        const char* Written;   // what GetStoreLine gives after reading
    };
    const Case cases[] = {
        {"[001][3][+][5][8][C][8][1][0]", 3, 5, 8, "+", "C", 8, 1, asRight, "[001][3][+][5][8][C][8][1][0]"},
        {"[001][12][-][7][5][B][4][3][1]", 12, 7, 5, "-", "B", 4, 3, asWrong, "[001][12][-][7][5][B][4][3][1]"},
        {"[001][1][+][2][3][A][0][0][2]", 1, 2, 3, "+", "A", 0, 0, asSkipped, "[001][1][+][2][3][A][0][0][2]"},
        // Empty text fields are kept as "[]" and read in place.
        {"[001][0][][0][0][][0][0][1]", 0, 0, 0, "", "", 0, 0, asWrong, "[001][0][][0][0][][0][0][1]"},
        // Stored the old way, with the empty fields left out.
        {"[001][0][0][0][0][0][1]", 0, 0, 0, "", "", 0, 0, asWrong, "[001][0][][0][0][][0][0][1]"},
        {"[001][4][6][10][C][10][1][0]", 4, 6, 10, "", "C", 10, 1, asRight, "[001][4][][6][10][C][10][1][0]"},
        // Missing trailing fields read as 0 (state 0 is right).
        {"[001][2][+][2]", 2, 2, 0, "+", "", 0, 0, asRight, "[001][2][+][2][0][][0][0][0]"},
        // Not a question line: nothing but the creation state.
        {"[002][3][+][5][8][C][8][1][0]", 0, 0, 0, "", "", 0, 0, asWrong, "[001][0][][0][0][][0][0][1]"},
        {"", 0, 0, 0, "", "", 0, 0, asWrong, "[001][0][][0][0][][0][0][1]"},
    };
    for (const Case& c : cases) {
        TPsmQuestion_801 q;
        q.SetStoreLine(QString::fromUtf8(c.Line));
        const QString at = QString::fromUtf8(c.Line);
        EXPECT_EQ(q.A, c.A) << qPrintable(at);
        EXPECT_EQ(q.B, c.B) << qPrintable(at);
        EXPECT_EQ(q.C, c.C) << qPrintable(at);
        EXPECT_EQ(q.Opt, QString::fromUtf8(c.Opt)) << qPrintable(at);
        EXPECT_EQ(q.FMissingField, QString::fromUtf8(c.Missing)) << qPrintable(at);
        EXPECT_EQ(q.FInputValue, c.Input) << qPrintable(at);
        EXPECT_EQ(q.FInputTimes, c.Times) << qPrintable(at);
        EXPECT_EQ(q.FAnswerState, c.State) << qPrintable(at);
        // Each line is written back in the full nine-field form, whatever form it was read in.
        EXPECT_EQ(q.GetStoreLine(), QString::fromUtf8(c.Written)) << qPrintable(at);
    }
}

TEST(PsmQuestions, QuestionTextsForScreenAndRecords)
{
    TPsmQuestion_801 q;
    q.SetStoreLine(QStringLiteral("[001][3][+][15][18][B][12][2][1]"));
    // B is hidden: numbers are padded to two places and the hidden one shows as an empty box.
    EXPECT_EQ(q.GetOutputText_001(), QStringLiteral(" 3 + [  ] = 18"));
    // The record shows the pupil's 12 in the box and ╳ for state 1, while the right answer is B,
    // 15.
    EXPECT_EQ(q.GetRecordText(), QStringLiteral(" 3 + [12] = 18   ╳"));
    EXPECT_EQ(q.GetRightAnswerValue(), 15);
    q.SetStoreLine(QStringLiteral("[001][13][-][5][8][C][8][1][0]"));
    EXPECT_EQ(q.GetOutputText_001(), QStringLiteral("13 -  5 = [  ]"));
    EXPECT_EQ(q.GetRecordText(), QStringLiteral("13 -  5 = [8]    √"));
    q.SetStoreLine(QStringLiteral("[001][4][+][5][9][A][0][0][2]"));
    // State 2 (skipped), with no input, adds the skipped note after the ╳.
    EXPECT_EQ(q.GetRecordText(), QStringLiteral("[  ] +  5 = 9   ╳ 跳过未答题"));
    q.SetStoreLine(QStringLiteral("[001][4][+][5][9][A][0][0][1]"));
    EXPECT_EQ(q.GetRecordText(), QStringLiteral("[  ] +  5 = 9   ╳"));   // never answered
}

TEST(PsmQuestions, ListCountsWrongPicksAndRepeats)
{
    TPsmQuestionList list;
    // Both "\r\n" and "\n" end a line, and the blank line is dropped, so six lines give five
    // questions.
    list.AssignQuestionsText(801001001,
                             QStringLiteral("[001][3][+][5][8][C][8][1][0]\r\n"
                                            "[001][2][+][2][4][C][5][2][1]\n"
                                            "\r\n"
                                            "[001][1][+][1][2][C][0][0][1]\r\n"
                                            "[001][6][-][1][5][C][5][1][0]\r\n"
                                            "[001][6][-][6][0][C][0][1][2]\r\n"),
                             true);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.GetCount_Total(), 5);
    // States 0, 1, 1, 0 and 2 give two right, two wrong and one skipped.
    EXPECT_EQ(list.GetCount_Right(), 2);
    EXPECT_EQ(list.GetCount_Wrong(), 2);
    EXPECT_EQ(list.GetCount_Skipped(), 1);
    // Answered more than once, or never.
    const TPsmQuestionList wrong = list.PickWrongQuestionList();
    // The picked list does not own its items, so it must not outlive the list it was picked from.
    EXPECT_FALSE(wrong.OwnsItems());
    EXPECT_EQ(wrong.GetQuestionsText(),
              QStringLiteral("[001][2][+][2][4][C][5][2][1]\r\n[001][1][+][1][2][C][0][0][1]"));
    // A, B, operator and C must all match: 6 - 1 = 5 is in the list, but 6 + 1 = 5 and 6 - 2 = 4
    // are not.
    EXPECT_TRUE(list.IsExistRepeatQuestion_801(6, 1, QStringLiteral("-"), 5));
    EXPECT_FALSE(list.IsExistRepeatQuestion_801(6, 1, QStringLiteral("+"), 5));
    EXPECT_FALSE(list.IsExistRepeatQuestion_801(6, 2, QStringLiteral("-"), 4));

    // False appends to the five questions, while true below replaces them.
    list.AssignQuestionsText(801001001, QStringLiteral("[001][9][+][0][9][C][9][1][0]"), false);
    EXPECT_EQ(list.Count(), 6);
    list.AssignQuestionsText(801001001, QStringLiteral("[001][9][+][0][9][C][9][1][0]"), true);
    EXPECT_EQ(list.Count(), 1);
    // Rules of a resource without questions make none.
    list.AssignQuestionsText(802001001, QStringLiteral("[001][9][+][0][9][C][9][1][0]"), true);
    EXPECT_EQ(list.Count(), 0);

    TPsmQuestion_801 source, copy;
    source.SetStoreLine(QStringLiteral("[001][2][+][2][4][B][5][2][1]"));
    EXPECT_TRUE(copy.CopyFromOldQuestion(&source));
    // The copy keeps the numbers, operator and hidden field but starts with no input, no tries and
    // state 1.
    EXPECT_EQ(copy.GetStoreLine(), QStringLiteral("[001][2][+][2][4][B][0][0][1]"));
    TPsmQuestion other;
    // A base question is not of the 801 kind, so the copy refuses it.
    EXPECT_FALSE(copy.CopyFromOldQuestion(&other));
}
