#pragma once

#include "views/base_dlg_top_bar.h"

class QPlainTextEdit;
class QToolButton;

// A preview of 20 questions of a rule (developer mode).
class TPsmFormMakeQuestions : public TBaseDlgTopBar {
    Q_OBJECT
public:
    TPsmFormMakeQuestions(QWidget* AOwner, int ARuleID);
    static void UI_Show(QWidget* AOwner, int ARuleID);

    QToolButton* btnMake;
    QPlainTextEdit* memo;
    int FRuleID;

    void btnMakeClick();
};
