/*
 * Builds, stores and reads back exam questions, and keeps them in lists. A rule ID leads through
 * TRuleUtils::PickResID to the factory, which makes an empty question of the right kind. Each
 * question turns itself into one bracketed text line and back; the base class throws for any of
 * these methods a kind does not override. TPsmQuestionList holds raw pointers and frees them only
 * when it owns them, so a list from PickWrongQuestionList must not outlive the owning list it
 * points into. GetQuestionsText and AssignQuestionsText move whole lists to and from text, one
 * line per question.
 */
#include "kiblets/004/psm_question.h"

#include "kiblets/004/psm_rule.h"
#include "util/number_text.h"
#include "util/tx_str.h"

#include <stdexcept>

namespace {

// Throws a runtime_error naming the class and method. [[noreturn]] lets the base methods below end
// without a return statement.
[[noreturn]] void NotOverridden(const QString& AClassName, const char* AMethod)
{
    throw std::runtime_error(QStringLiteral("子类未覆盖父类方法，请重写 %1.%2 方法")
                                 .arg(AClassName, QLatin1String(AMethod))
                                 .toStdString());
}

int ReadInt(const QString& AText)
{
    int value = 0;
    // Text that does not convert reads as 0, so a damaged or absent numeric field gives 0 rather
    // than failing the line.
    return TryStrToInt(AText, value) ? value : 0;
}

TAnsweState StateFromNumber(int ANumber)
{
    // Maps a stored number back to a state: 0 is right and 2 is skipped. 1 and any unknown number
    // count as wrong.
    switch (ANumber) {
    case 0: return asRight;
    case 2: return asSkipped;
    default: return asWrong;
    }
}

// The texts between each "[" and the next "]", in order.
QStringList BracketFields(const QString& ALine)
{
    QStringList fields;
    int from = 0;
    for (;;) {
        const int open = ALine.indexOf(u'[', from);
        if (open < 0)
            break;
        // An "[" without a closing "]" ends the scan, so a cut-off last field is dropped.
        const int close = ALine.indexOf(u']', open + 1);
        if (close < 0)
            break;
        fields << ALine.mid(open + 1, close - open - 1);
        // Text outside brackets is skipped, and a nested "[" stays in the field. "[001][3]x[+]"
        // gives "001", "3", "+"; "[a[b]" gives "a[b".
        from = close + 1;
    }
    return fields;
}

QString Bracket(const QString& AText)
{
    return u'[' + AText + u']';
}

QString Pad2(const QString& AText)
{
    // Left-pads to width 2 with spaces: "7" becomes " 7", while "12" and "[  ]" stay as they are.
    return AText.size() >= 2 ? AText : QString(2 - AText.size(), u' ') + AText;
}

} // namespace

// ---- TPsmQuestion ---------------------------------------------------------------------------

QString TPsmQuestion::GetStoreLine() const
{
    NotOverridden(ClassName(), "Dyn_Get_StoreLine");
}

bool TPsmQuestion::SetStoreLine(const QString&)
{
    NotOverridden(ClassName(), "Dyn_Set_StoreLine");
}

bool TPsmQuestion::CopyFromOldQuestion(const TPsmQuestion*)
{
    NotOverridden(ClassName(), "Dyn_CopyFrom");
}

QString TPsmQuestion::GetOutputText_001() const
{
    NotOverridden(ClassName(), "Dyn_GetOutputText_001");
}

// ---- TPsmQuestion_801 -----------------------------------------------------------------------

int TPsmQuestion_801::GetRightAnswerValue() const
{
    // Any missing field other than "A" or "B", including an empty one, falls to C. For 5 - 8 = -3
    // with C missing this gives -3, so IsNegativeAnswerPossible is true.
    if (FMissingField == QLatin1String("A"))
        return A;
    if (FMissingField == QLatin1String("B"))
        return B;
    return C;
}

QString TPsmQuestion_801::GetStoreLine() const
{
    // The field order must match SetStoreLine. For 3 + 4 = 7 with C missing, answered 7 once and
    // right, the line is "[001][3][+][4][7][C][7][1][0]"; the state is written as its enum number.
    return StoreFormatHead() + Bracket(QString::number(A)) + Bracket(Opt) + Bracket(QString::number(B)) +
           Bracket(QString::number(C)) + Bracket(FMissingField) + Bracket(QString::number(FInputValue)) +
           Bracket(QString::number(FInputTimes)) + Bracket(QString::number(static_cast<int>(FAnswerState)));
}

bool TPsmQuestion_801::SetStoreLine(const QString& ALine)
{
    // The question fields are reset before the head is checked, so a line of another format leaves
    // zeros and empty texts behind.
    A = B = C = 0;
    Opt.clear();
    FMissingField.clear();
    if (!ALine.startsWith(StoreFormatHead()))
        return false;
    // fields[0] is the "001" of the head itself, which is why reading starts at index 1.
    const QStringList fields = BracketFields(ALine);
    int next = 1;   // after the format number
    // Past the end this gives an empty string, which ReadInt turns into 0, so a short line reads
    // its missing tail as zeros.
    auto take = [&]() { return next < fields.size() ? fields.at(next++) : QString(); };
    // The first lines ever stored left an empty text field out with its brackets; with fields
    // missing, a text field is only taken when it holds one of its own values (or nothing).
    const bool complete = fields.size() >= 9;
    // Nine fields (head plus eight) mean every field is present, so texts are taken by position.
    // With fewer, a text that is neither empty nor an allowed value is left for the next number.
    // In "[001][3][+][4][7][0][0][1]", "0" is not A, B or C, so FMissingField stays empty and "0"
    // becomes the first answer.
    auto takeText = [&](const QStringList& AValues) {
        if (complete)
            return take();
        if (next < fields.size() && (fields.at(next).isEmpty() || AValues.contains(fields.at(next))))
            return take();
        return QString();
    };
    A = ReadInt(take());
    Opt = takeText({QStringLiteral("+"), QStringLiteral("-")});
    B = ReadInt(take());
    C = ReadInt(take());
    FMissingField = takeText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    FInputValue = ReadInt(take());
    FInputTimes = ReadInt(take());
    FAnswerState = StateFromNumber(ReadInt(take()));
    // For "+" the sum must satisfy A + B == C, and for "-" it must satisfy A - B == C. So 9 - 4 =
    // 5 passes, while 9 - 4 = 6 or an empty Opt fails.
    const bool sumHolds = (Opt == QLatin1String("+") && A + B == C) || (Opt == QLatin1String("-") && A - B == C);
    const bool oneToFind = FMissingField == QLatin1String("A") || FMissingField == QLatin1String("B") ||
                           FMissingField == QLatin1String("C");
    return sumHolds && oneToFind;
}

bool TPsmQuestion_801::CopyFromOldQuestion(const TPsmQuestion* ASource)
{
    // A question of another kind gives false and leaves this one untouched.
    const auto* source = dynamic_cast<const TPsmQuestion_801*>(ASource);
    if (!source)
        return false;
    A = source->A;
    B = source->B;
    C = source->C;
    Opt = source->Opt;
    // Only the question is copied; FInputValue, FInputTimes and FAnswerState keep this object's
    // own values.
    FMissingField = source->FMissingField;
    return true;
}

QString TPsmQuestion_801::GetOutputText_001() const
{
    // A and B are padded to two places, C is not. A=3, "+", B=4 with C missing gives " 3 +  4 = [
    // ]".
    auto shown = [this](const QString& AField, int AValue) {
        return FMissingField == AField ? QStringLiteral("[  ]") : QString::number(AValue);
    };
    return QStringLiteral("%1 %2 %3 = %4")
        .arg(Pad2(shown(QStringLiteral("A"), A)), Opt, Pad2(shown(QStringLiteral("B"), B)), shown(QStringLiteral("C"), C));
}

QString TPsmQuestion_801::GetRecordText() const
{
    // FInputTimes decides whether there is an answer, so an unanswered question shows "[  ]"
    // rather than its FInputValue of 0.
    const QString answer = FInputTimes > 0 ? QStringLiteral("[%1]").arg(FInputValue) : QStringLiteral("[  ]");
    auto shown = [&](const QString& AField, int AValue) { return FMissingField == AField ? answer : QString::number(AValue); };
    QString verdict;
    switch (FAnswerState) {
    case asRight: verdict = QStringLiteral(" √"); break;
    case asWrong: verdict = QStringLiteral("╳"); break;
    case asSkipped: verdict = QStringLiteral("╳ 跳过未答题"); break;
    }
    return QStringLiteral("%1 %2 %3 = %4")
               .arg(Pad2(shown(QStringLiteral("A"), A)), Opt, Pad2(shown(QStringLiteral("B"), B)),
                    shown(QStringLiteral("C"), C)) +
           QStringLiteral("   ") + verdict;
}

// ---- TPsmQuestionFactory --------------------------------------------------------------------

std::unique_ptr<TPsmQuestion> TPsmQuestionFactory::Create_ByResID(int AResID)
{
    // Only resource 801 has a question kind. Any other resource gives null, which
    // AssignQuestionsText treats as a reason to stop.
    if (AResID == 801)
        return std::make_unique<TPsmQuestion_801>();
    return nullptr;
}

std::unique_ptr<TPsmQuestion> TPsmQuestionFactory::Create_ByRuleID(int ARuleID)
{
    // Rule 801003012 gives resource 801.
    return Create_ByResID(TRuleUtils::PickResID(ARuleID));
}

// ---- TPsmQuestionList -----------------------------------------------------------------------

TPsmQuestionList::~TPsmQuestionList()
{
    // Clear frees the questions only in an owning list.
    Clear();
}

TPsmQuestionList::TPsmQuestionList(TPsmQuestionList&& AOther) noexcept
    : FItems(std::move(AOther.FItems)), FOwnsItems(AOther.FOwnsItems)
{
    // A moved-from vector is left in an unspecified state, so it is emptied here to keep the
    // source's destructor from freeing the moved questions.
    AOther.FItems.clear();
}

TPsmQuestionList& TPsmQuestionList::operator=(TPsmQuestionList&& AOther) noexcept
{
    if (this != &AOther) {
        // This list's own questions are freed (when owned) before it takes the other's.
        Clear();
        FItems = std::move(AOther.FItems);
        FOwnsItems = AOther.FOwnsItems;
        AOther.FItems.clear();
    }
    return *this;
}

void TPsmQuestionList::Add(TPsmQuestion* AQuestion)
{
    // A null pointer is ignored and never counted.
    if (AQuestion)
        FItems.push_back(AQuestion);
}

void TPsmQuestionList::DeleteLast()
{
    if (FItems.empty())
        return;
    // A non-owning list only drops the pointer.
    if (FOwnsItems)
        delete FItems.back();
    FItems.pop_back();
}

void TPsmQuestionList::Clear()
{
    if (FOwnsItems)
        for (TPsmQuestion* q : FItems)
            delete q;
    FItems.clear();
}

int TPsmQuestionList::CountState(TAnsweState AState) const
{
    int n = 0;
    for (const TPsmQuestion* q : FItems)
        if (q->FAnswerState == AState)
            ++n;
    return n;
}

QString TPsmQuestionList::GetQuestionsText() const
{
    QStringList lines;
    for (const TPsmQuestion* q : FItems)
        lines << q->GetStoreLine();
    // There is no trailing line break, and an empty list gives an empty string.
    return lines.join(QStringLiteral("\r\n"));
}

int TPsmQuestionList::AssignQuestionsText(int ARuleID, const QString& AText, bool AClear)
{
    // With AClear false, the questions read are appended after the existing ones.
    if (AClear)
        Clear();
    int damaged = 0;
    for (const QString& line : TxStr::SplitLines(AText)) {
        const QString trimmed = xTrim(line);
        if (trimmed.isEmpty())
            continue;
        std::unique_ptr<TPsmQuestion> q = TPsmQuestionFactory::Create_ByRuleID(ARuleID);
        // A rule whose resource has no question kind stops at the first non-empty line. The count
        // so far is returned, and later lines are neither read nor counted.
        if (!q)
            return damaged;
        // On false the unique_ptr frees the question and the line counts as damaged; on true the
        // list takes it over through Add.
        if (q->SetStoreLine(trimmed))
            Add(std::move(q));
        else
            ++damaged;
    }
    return damaged;
}

QString TPsmQuestionList::DamagedNote(int ADamaged)
{
    // Zero or a negative count gives an empty string.
    return ADamaged > 0 ? QStringLiteral("有 %1 道题的记录已损坏，已略过。").arg(ADamaged) : QString();
}

TPsmQuestionList TPsmQuestionList::PickWrongQuestionList() const
{
    // Not owning, so destroying the result frees nothing; its pointers are valid only while the
    // owning list keeps them.
    TPsmQuestionList wrong(false);
    // FInputTimes != 1 picks both 0 (never answered) and 2 or more (answered again after a first
    // try).
    for (TPsmQuestion* q : FItems)
        if (q->FInputTimes != 1)
            wrong.Add(q);
    return wrong;
}

bool TPsmQuestionList::IsExistRepeatQuestion_801(int A, int B, const QString& AOpt, int C) const
{
    for (const TPsmQuestion* item : FItems) {
        const auto* q = dynamic_cast<const TPsmQuestion_801*>(item);
        // The repeat test compares A, B, C and Opt but not the missing field, so 3 + 4 = 7 with A
        // missing repeats the one with C missing. Questions of other kinds fail the cast and are
        // passed over.
        if (q && q->A == A && q->B == B && q->C == C && q->Opt == AOpt)
            return true;
    }
    return false;
}
