#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// How an exam is limited.
enum TExamLimitType { ltCount = 0, ltMinutes = 1, ltReviewOld = 2, ltReviewWrong = 3 };
// What became of a question at its first answer.
enum TAnsweState { asRight = 0, asWrong = 1, asSkipped = 2 };

struct TABCRecord {
    int A = 0;
    int B = 0;
    int C = 0;
};

// One question of an exam. The kinds of question are told apart by the rule resource they come
// from; each kind stores itself as one line of text.
class TPsmQuestion {
public:
    virtual ~TPsmQuestion() = default;

    int FInputTimes = 0;                // how often an answer was submitted
    TAnsweState FAnswerState = asWrong;

    virtual QString GetStoreLine() const;
    // False when the line does not make a question that can be asked (a damaged record).
    virtual bool SetStoreLine(const QString& ALine);
    // Takes the question (not the answers) of another one of the same kind; false for another kind.
    virtual bool CopyFromOldQuestion(const TPsmQuestion* ASource);
    virtual QString GetOutputText_001() const;
    virtual QString ClassName() const { return QStringLiteral("TPsmQuestion"); }
};

// A Op B = C with one of the three numbers to find.
class TPsmQuestion_801 : public TPsmQuestion {
public:
    int A = 0;
    int B = 0;
    int C = 0;
    QString Opt;             // "+" or "-"
    QString FMissingField;   // "A", "B" or "C"
    int FInputValue = 0;     // the first answer

    int GetRightAnswerValue() const;
    // Whether the answer can be below zero, so the answer box must take a minus.
    bool IsNegativeAnswerPossible() const { return GetRightAnswerValue() < 0; }

    // "[001][A][Opt][B][C][missing][first answer][answers][state]". An empty text field is
    // written as "[]" so every field keeps its place.
    QString GetStoreLine() const override;
    // Reads a line that starts with "[001]"; anything else leaves the numbers 0 and the texts
    // empty. Lines whose empty fields were left out altogether still read: the operator and the
    // missing field are recognised by their values. False when the line is not a whole sum
    // with one number to find (then the question cannot be asked again).
    bool SetStoreLine(const QString& ALine) override;
    bool CopyFromOldQuestion(const TPsmQuestion* ASource) override;
    // "%2s %s %2s = %s", the missing number shown as "[  ]".
    QString GetOutputText_001() const override;
    QString ClassName() const override { return QStringLiteral("TPsmQuestion_801"); }

    // The line of a question in the records: the missing number shows the first answer ("[%d]",
    // or "[  ]" when never answered), then three blanks and the verdict.
    QString GetRecordText() const;

    static QString StoreFormatHead() { return QStringLiteral("[001]"); }
};

class TPsmQuestionFactory {
public:
    // A question of the kind the resource makes; null for a resource without questions.
    static std::unique_ptr<TPsmQuestion> Create_ByResID(int AResID);
    static std::unique_ptr<TPsmQuestion> Create_ByRuleID(int ARuleID);
};

// Questions in the order they were asked. The owning list holds them; PickWrongQuestionList
// gives a list that only points at them.
class TPsmQuestionList {
public:
    TPsmQuestionList() = default;
    explicit TPsmQuestionList(bool AOwnsItems) : FOwnsItems(AOwnsItems) {}
    ~TPsmQuestionList();
    TPsmQuestionList(const TPsmQuestionList&) = delete;
    TPsmQuestionList& operator=(const TPsmQuestionList&) = delete;
    TPsmQuestionList(TPsmQuestionList&& AOther) noexcept;
    TPsmQuestionList& operator=(TPsmQuestionList&& AOther) noexcept;

    bool OwnsItems() const { return FOwnsItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TPsmQuestion* Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
    TPsmQuestion* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
    // Takes ownership in an owning list.
    void Add(TPsmQuestion* AQuestion);
    void Add(std::unique_ptr<TPsmQuestion> AQuestion) { Add(AQuestion.release()); }
    // Removes (and in an owning list frees) the last question.
    void DeleteLast();
    void Clear();

    int GetCount_Total() const { return Count(); }
    int GetCount_Right() const { return CountState(asRight); }
    int GetCount_Wrong() const { return CountState(asWrong); }
    int GetCount_Skipped() const { return CountState(asSkipped); }
    // The store lines, one per line (CR LF between them).
    QString GetQuestionsText() const;
    // Reads one question per line with the factory of the rule's resource; lines that are empty
    // after trimming make none, and damaged lines are left out. Answers how many were left out.
    int AssignQuestionsText(int ARuleID, const QString& AText, bool AClear);
    // What the user is told about questions left out; empty when none was.
    static QString DamagedNote(int ADamaged);
    // The questions not answered right at the first try: answered more than once, or never.
    TPsmQuestionList PickWrongQuestionList() const;
    bool IsExistRepeatQuestion_801(int A, int B, const QString& AOpt, int C) const;

private:
    int CountState(TAnsweState AState) const;

    std::vector<TPsmQuestion*> FItems;
    bool FOwnsItems = true;
};
