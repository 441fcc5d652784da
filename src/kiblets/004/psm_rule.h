#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TPsmQuestion;
class TPsmQuestionList;
class TxRand;

// A rule's identifier is resource number x 1000000 + section number x 1000 + line number.
class TRuleUtils {
public:
    static int MakeRuleID(int AResID, int ASectionID, int ADetailID) { return AResID * 1000000 + ASectionID * 1000 + ADetailID; }
    static int PickResID(int ARuleID) { return ARuleID / 1000000; }
    static int PickSectionID(int ARuleID) { return (ARuleID / 1000) % 1000; }
    static int PickDetailID(int ARuleID) { return ARuleID % 1000; }
};

// One question type.
class TPsmRule {
public:
    virtual ~TPsmRule() = default;

    int RuleID = 0;
    QString RuleName;
    int GradeID = 0;
    QString GroupName;

    // A new question that avoids repeating the old ones as far as three tries allow (AOldQuestions
    // may be null). The owner of the answer is the caller.
    virtual std::unique_ptr<TPsmQuestion> CreateNextQuestion(const TPsmQuestionList* AOldQuestions, TxRand& ARand) const;
    std::unique_ptr<TPsmQuestion> CreateNextQuestion(const TPsmQuestionList* AOldQuestions) const;
    virtual QString ClassName() const { return QStringLiteral("TPsmRule"); }
};

// Addition and subtraction within [MinValue, MaxValue], with the flags "none", "Middle", "Mix" or
// "IsCarry".
class TPsmRule_801 : public TPsmRule {
public:
    int MinValue = 0;
    int MaxValue = 0;
    QString Operators;   // made of "+" and "-"
    QString Flags;

    std::unique_ptr<TPsmQuestion> CreateNextQuestion(const TPsmQuestionList* AOldQuestions, TxRand& ARand) const override;
    using TPsmRule::CreateNextQuestion;
    QString ClassName() const override { return QStringLiteral("TPsmRule_801"); }

    // One question without looking at others.
    std::unique_ptr<TPsmQuestion> CreateOneQuestion_801(TxRand& ARand) const;

    bool IsCarry() const;
    bool IsMiddle() const;
    bool IsMix() const;
};

// Every rule of the program, in the order of the resource's sections and lines.
class TPsmRuleList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TPsmRule* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }
    void Add(std::unique_ptr<TPsmRule> ARule) { FItems.push_back(std::move(ARule)); }

    static QString ResName_801() { return QStringLiteral("PsmRules_801_ini"); }
    void LoadFromRes_All();
    // The rules of one INI text of resource 801, appended.
    void LoadFromRes_801(const QString& AIniText);

    TPsmRule* Find_ByRuleID(int ARuleID) const;
    QString GetRuleName_ByRuleID(int ARuleID) const;
    int GetGrade_ByRuleID(int ARuleID) const;
    // The distinct group names of the grade's rules in rule order, empty ones left out.
    QStringList PickGroupNames(int AGrade) const;

private:
    std::vector<std::unique_ptr<TPsmRule>> FItems;
};
