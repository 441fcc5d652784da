#pragma once

#include <QTreeWidgetItem>
#include <QWidget>

#include <memory>

class QFrame;
class QToolButton;
class QTreeWidget;
class TPsmRule;

// What a row of a list shows, kept with the row: the row owns it and frees it with itself.
class TFaceForListItem {
public:
    virtual ~TFaceForListItem() = default;
    QTreeWidgetItem* FListItem = nullptr;
    virtual void Display() {}
};

// A rule's row in the rule list: its name and the current pupil's totals for it.
class TFace_Main : public TFaceForListItem {
public:
    explicit TFace_Main(const TPsmRule* ARule) : FRule(ARule) {}
    const TPsmRule* FRule;
    void Display() override;
};

// A list row that owns its face.
class TFaceListItem : public QTreeWidgetItem {
public:
    explicit TFaceListItem(TFaceForListItem* AFace);
    TFaceForListItem* Face() const { return FFace.get(); }
    static TFaceListItem* From(QTreeWidgetItem* AItem);

private:
    std::unique_ptr<TFaceForListItem> FFace;
};

// The rules of one grade (or one group of it) with the pupil's totals, and the ways to practise
// the selected one.
class TPsmFrameRulesListView : public QWidget {
    Q_OBJECT
public:
    explicit TPsmFrameRulesListView(QWidget* AParent = nullptr);
    ~TPsmFrameRulesListView() override;

    int FGrade = 1;
    QString FGroupName;

    QFrame* pnlToolbar;
    QToolButton* btnMakeQuestions;
    QToolButton* btnStartExam;
    QToolButton* btnExamRecords;
    QToolButton* btnWrongQuestions;
    QTreeWidget* lvMain;

    // All rules of the grade, or of its group when one is given; an empty row between sections,
    // the last rule selected, an empty row at the end.
    void BuildListItems_ByGradeID(int AGrade, const QString& AGroupName = QString());
    void RefreshListItem_ByRuleID(int ARuleID);
    void SelectFirstRow();

    // The rule of the selected row; null for none or an empty row.
    const TPsmRule* SelectedRule() const;
    // The rule of the selected row, or null after the hint that says why there is none.
    const TPsmRule* CheckSelectedRule();
    // Selects the row of the rule; false when it is not listed.
    bool SelectRule(int ARuleID);

    // ---- handlers (public so owners and tests can run them as the user would) ----
    void btnMakeQuestionsClick();
    void btnStartExamClick();
    void btnExamRecordsClick();
    void btnWrongQuestionsClick();

    static QStringList ColumnCaptions();
};
