#pragma once

#include "views/base_dlg_ok_cancel.h"

class QPlainTextEdit;
class QRadioButton;

// Shows the valid numbers of a text sorted; OK hands the sorted text back.
class TDlgSum1Sort : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgSum1Sort(QWidget* AOwner = nullptr);

    QPlainTextEdit* FMemo;
    QRadioButton* rbAsc;
    QRadioButton* rbDesc;

    // The text the dialog was opened with; the radio buttons re-sort it.
    void SetSourceText(const QString& AText, bool AAscending);
    QString SortedText() const;

    static bool UI_Show(QWidget* AOwner, const QString& AText, bool AAscending, QString& ASorted);

private:
    void Resort();

    QString FSourceText;
};
