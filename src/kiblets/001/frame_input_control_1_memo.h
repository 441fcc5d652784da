#pragma once

#include "kiblets/001/frame_input_control_0_base.h"

class QLabel;
class QPlainTextEdit;

// Free text, one number per line, with a comment after "//" allowed: the first mode.
class TFrameInputControl_1_Memo : public TFrameInputControl_0_Base {
    Q_OBJECT
public:
    explicit TFrameInputControl_1_Memo(QWidget* AParent = nullptr);

    TMemoStat FStat;
    QLabel* lblCaption;
    QPlainTextEdit* FMemo;
    QToolButton* btnAlign;
    QToolButton* btnClear;
    QToolButton* btnCopy;
    QToolButton* btnMore;
    QToolButton* btnDemo;
    QMenu* PopupMenuMore;

    bool DoSum() override;
    // Stored with CR LF line breaks; the editor holds LF.
    QString GetInputValuesText() const override;
    void SetInputValuesText(const QString& AText) override;
    QString GetInputValuesDesc() const override;
    bool Check_IsEmpty() override;
    void FocusEditor() override;
    void HideButtonsForReview() override;

    // The toolbar, as the user clicks it.
    void btnAlignClick();
    void btnClearClick();
    void btnCopyClick();
    void btnMoreClick();
    void btnDemoClick();
    // Grouping by N lines (N <= 1: no groups), left and right alignment, sorting.
    void GroupBy(int N);
    void AlignLeft();
    void AlignRight();
    void SortBy(bool AAscending);

    // Puts a formatter's result into the memo when it differs, undoably; true when it changed.
    bool ReplaceMemoText(const QString& AText);

protected:
    void AfterDisplay() override;
};
