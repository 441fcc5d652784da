#pragma once

#include "kiblets/004/psm_question.h"
#include "views/base_dlg_top_bar.h"

class QPlainTextEdit;
class QToolButton;

// Every question of the pupil's exams of one rule that was not right at the first answer.
class TPsmFormExamWrongQuestions : public TBaseDlgTopBar {
    Q_OBJECT
public:
    TPsmFormExamWrongQuestions(QWidget* AOwner, int ARuleID);

    static void UI_Show(QWidget* AOwner, int ARuleID);

    QToolButton* btnReviewWrong;
    QPlainTextEdit* memo;
    int FRuleID;
    TPsmQuestionList FWrongQuestions;

    void LoadWrongQuestions();
    void btnReviewWrongClick();
};
