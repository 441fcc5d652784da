/*
 * Reads the addition and subtraction rules from an INI resource and draws random questions from
 * them. LoadFromRes_801 turns each numbered line of each valid section into a TPsmRule_801 whose
 * ID comes from TRuleUtils::MakeRuleID; TPsmRuleList owns these rules and finds them by ID or
 * grade. A rule's CreateNextQuestion draws through CreateOneQuestion_801 with a TxRand and checks
 * each draw against an old question list to avoid repeats. The base rule throws for any kind that
 * does not override question making.
 */
#include "kiblets/004/psm_rule.h"

#include "kiblets/004/psm_question.h"
#include "kiblets/004/tx_rand.h"
#include "util/ini_document.h"
#include "util/number_text.h"
#include "util/tx_res.h"
#include "util/tx_str.h"

#include <stdexcept>

namespace {

int Tens(int AValue)
{
    // Integer division drops the units: 37 gives 30, and 9 gives 0.
    return AValue / 10 * 10;
}

int ReadIntDef0(const QString& AText)
{
    int value = 0;
    // Text that does not convert reads as 0, so a key missing from a section reads 0.
    return TryStrToInt(AText, value) ? value : 0;
}

bool IsPositiveNumberName(const QString& AKey, int& ANumber)
{
    // Only a key of digits that reads as a number above zero is a line number; "0=" and "a1="
    // lines are skipped.
    if (AKey.isEmpty() || !xIsDigitsOnly(AKey))
        return false;
    return TryStrToInt(AKey, ANumber) && ANumber > 0;
}

bool HasWord(const QString& AFlags, const char* AWord)
{
    // Matches anywhere in the flags with letter case ignored, so "iscarry" counts, and so does any
    // longer word containing the flag.
    return AFlags.contains(QLatin1String(AWord), Qt::CaseInsensitive);
}

QString CleanPart(const QString& APart)
{
    QString s = APart;
    // Every "?" is removed before the part is trimmed.
    s.remove(u'?');
    return xTrim(s);
}

} // namespace

// ---- TPsmRule -------------------------------------------------------------------------------

std::unique_ptr<TPsmQuestion> TPsmRule::CreateNextQuestion(const TPsmQuestionList*, TxRand&) const
{
    throw std::runtime_error(QStringLiteral("请重写 %1.CreateOneQuestion 方法").arg(ClassName()).toStdString());
}

std::unique_ptr<TPsmQuestion> TPsmRule::CreateNextQuestion(const TPsmQuestionList* AOldQuestions) const
{
    // Without a generator, TxRand::Default() is used.
    return CreateNextQuestion(AOldQuestions, TxRand::Default());
}

// ---- TPsmRule_801 ---------------------------------------------------------------------------

bool TPsmRule_801::IsCarry() const
{
    return HasWord(Flags, "IsCarry");
}

bool TPsmRule_801::IsMiddle() const
{
    return HasWord(Flags, "Middle");
}

bool TPsmRule_801::IsMix() const
{
    return HasWord(Flags, "Mix");
}

std::unique_ptr<TPsmQuestion> TPsmRule_801::CreateOneQuestion_801(TxRand& ARand) const
{
    auto q = std::make_unique<TPsmQuestion_801>();
    // Empty Operators fall back to "+"; the operator is one character drawn by index from 0 to
    // size - 1.
    const QString ops = Operators.isEmpty() ? QStringLiteral("+") : Operators;
    q->Opt = ops.at(ARand.RandInt(0, static_cast<int>(ops.size()) - 1));
    const int M = MaxValue;
    const bool carry = IsCarry() && M > 10;
    if (q->Opt == QLatin1String("+")) {
        if (!carry) {
            // Without carrying, C is drawn from A to M and B = C - A, so the sum never exceeds M
            // and B may be 0. For M=10, A=3, C=8 this gives 3 + 5 = 8.
            q->A = ARand.RandInt(1, M);
            q->C = ARand.RandInt(q->A, M);
            q->B = q->C - q->A;
        } else if (M == 20) {
            // Both single digits whose units carry: the sum is 11 to 18.
            q->A = ARand.RandInt(2, 9);
            // B starts at 11 - A, so the units carry. A=4 gives B from 7 to 9 and sums from 11 to
            // 13.
            q->B = ARand.RandInt(11 - q->A, 9);
            q->C = q->A + q->B;
        } else {
            // C is drawn from the next ten above A up to M, so the sum crosses A's tens. For M=100
            // and A=37, C is 40 to 100 and B = C - 37.
            q->A = ARand.RandInt(2, M - 11);
            q->C = ARand.RandInt(Tens(q->A) + 10, M);
            q->B = q->C - q->A;
        }
    } else {
        if (!carry) {
            // Without borrowing, C is drawn from 0 to A, so B = A - C is never negative; for A=9
            // and C=4, B is 5.
            q->A = ARand.RandInt(0, M);
            q->C = ARand.RandInt(0, q->A);
            q->B = q->A - q->C;
        } else {
            // A single-digit B larger than the units of A. An A ending in 9 has no such B (it would
            // give A - 9 without borrowing every time), so it is drawn again; 10 always qualifies.
            int a = ARand.RandInt(10, M);
            // At most 50 redraws; if A still ends in 9, subtracting 9 moves it to the ten below,
            // so 19 becomes 10 and 29 becomes 20.
            for (int tries = 0; a % 10 == 9 && tries < 50; ++tries)
                a = ARand.RandInt(10, M);
            if (a % 10 == 9)
                a -= 9;
            q->A = a;
            // C runs from a - 9 to just below a's tens, so B = a - C is larger than a's units. For
            // a=43, C is 34 to 39 and B is 4 to 9.
            q->C = ARand.RandInt(a - 9, Tens(a) - 1);
            q->B = q->A - q->C;
        }
    }
    // Middle is checked first, so it wins when both Middle and Mix are set. Mix draws A, B or C,
    // and with neither flag C is the missing number.
    if (IsMiddle())
        q->FMissingField = ARand.RandInt(0, 1) == 0 ? QStringLiteral("A") : QStringLiteral("B");
    else if (IsMix())
        q->FMissingField = QString(QChar(u'A' + ARand.RandInt(0, 2)));
    else
        q->FMissingField = QStringLiteral("C");
    return q;
}

std::unique_ptr<TPsmQuestion> TPsmRule_801::CreateNextQuestion(const TPsmQuestionList* AOldQuestions,
                                                               TxRand& ARand) const
{
    // With no old list, the first draw is taken as it is.
    if (!AOldQuestions)
        return CreateOneQuestion_801(ARand);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TPsmQuestion> q = CreateOneQuestion_801(ARand);
        // The static_cast holds because CreateOneQuestion_801 only makes TPsmQuestion_801.
        const auto* e = static_cast<const TPsmQuestion_801*>(q.get());
        if (!AOldQuestions->IsExistRepeatQuestion_801(e->A, e->B, e->Opt, e->C))
            return q;
    }
    // After three repeats, a fourth draw is returned without a check, so it may repeat an old
    // question.
    return CreateOneQuestion_801(ARand);
}

// ---- TPsmRuleList ---------------------------------------------------------------------------

void TPsmRuleList::LoadFromRes_All()
{
    // Appends without clearing, so a second call adds every rule again.
    LoadFromRes_801(TxRes::ReadStringsFromRes(ResName_801()));
}

void TPsmRuleList::LoadFromRes_801(const QString& AIniText)
{
    TIniDocument ini;
    ini.SetText(AIniText);
    for (const QString& section : ini.SectionNames()) {
        // A section name reads as ID_grade_group; "3_2_Within 20" gives section 3, grade 2 and
        // group "Within 20". Missing parts read as 0 or empty, and a section with an ID below 1 or
        // no group is skipped.
        const QStringList parts = section.split(u'_');
        const int sectionID = ReadIntDef0(parts.value(0));
        const int grade = ReadIntDef0(parts.value(1));
        const QString groupName = xTrim(parts.value(2));
        if (sectionID < 1 || groupName.isEmpty())
            continue;
        // xx and yy are section-wide texts substituted into every line value below.
        const QString xx = ini.ReadString(section, QStringLiteral("xx"));
        const QString yy = ini.ReadString(section, QStringLiteral("yy"));
        const int minValue = ReadIntDef0(ini.ReadString(section, QStringLiteral("MinValue")));
        const int maxValue = ReadIntDef0(ini.ReadString(section, QStringLiteral("MaxValue")));
        // MinValue must be below MaxValue, or the whole section is skipped; a section missing both
        // reads 0 and 0 and is skipped.
        if (minValue >= maxValue)
            continue;
        for (const QString& line : ini.SectionLines(section)) {
            const int eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            int lineNumber = 0;
            if (!IsPositiveNumberName(xTrim(line.left(eq)), lineNumber))
                continue;
            QString value = xTrim(line.mid(eq + 1));
            // xx is replaced first, so an xx text that contains "yy" is replaced again by the next
            // line.
            value.replace(QStringLiteral("xx"), xx);
            value.replace(QStringLiteral("yy"), yy);
            if (xTrim(value).isEmpty())
                continue;
            // A value reads as name@operators@flags, as in "Add within 20@+-@IsCarry"; missing
            // parts read as empty.
            const QStringList items = value.split(u'@');
            auto rule = std::make_unique<TPsmRule_801>();
            rule->RuleName = CleanPart(items.value(0));
            rule->Operators = CleanPart(items.value(1));
            rule->Flags = CleanPart(items.value(2));
            if (rule->IsMiddle())
                rule->RuleName += QStringLiteral("(中间填空)");
            if (rule->IsMix())
                rule->RuleName += QStringLiteral("(综合)");
            rule->RuleID = TRuleUtils::MakeRuleID(801, sectionID, lineNumber);
            rule->GradeID = grade;
            rule->GroupName = groupName;
            rule->MinValue = minValue;
            rule->MaxValue = maxValue;
            Add(std::move(rule));
        }
    }
}

TPsmRule* TPsmRuleList::Find_ByRuleID(int ARuleID) const
{
    // A linear search that returns the first match, or null when there is none.
    for (const auto& rule : FItems)
        if (rule->RuleID == ARuleID)
            return rule.get();
    return nullptr;
}

QString TPsmRuleList::GetRuleName_ByRuleID(int ARuleID) const
{
    const TPsmRule* rule = Find_ByRuleID(ARuleID);
    // An unknown ID gives an empty name.
    return rule ? rule->RuleName : QString();
}

int TPsmRuleList::GetGrade_ByRuleID(int ARuleID) const
{
    const TPsmRule* rule = Find_ByRuleID(ARuleID);
    // An unknown ID gives grade 0.
    return rule ? rule->GradeID : 0;
}

QStringList TPsmRuleList::PickGroupNames(int AGrade) const
{
    QStringList names;
    for (const auto& rule : FItems)
        if (rule->GradeID == AGrade && !rule->GroupName.isEmpty() && !names.contains(rule->GroupName))
            names << rule->GroupName;
    return names;
}
