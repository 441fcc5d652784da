#pragma once

#include "views/base_dlg_top_bar.h"

#include <QWidget>

class QPlainTextEdit;
class TPsmExam;
class TPsmQuestionList;

// The details of one exam as text: counts, speeds and every question with its verdict.
class TPsmFrameExamInfo : public QWidget {
    Q_OBJECT
public:
    explicit TPsmFrameExamInfo(QWidget* AParent = nullptr);

    QPlainTextEdit* memo;

    // An exam that cannot be loaded (or 0) leaves the memo empty.
    void Display_ByExamID(int AExamID);
    void Clear();

    static QString ExamInfoText(const TPsmExam& AExam);
    // One line per question, an empty line before every fifth one after the first.
    static QStringList QuestionLines(const TPsmQuestionList& AQuestions);
};

// The details of one exam in a window of their own.
class TPsmDlgExamInfo : public TBaseDlgTopBar {
    Q_OBJECT
public:
    TPsmDlgExamInfo(QWidget* AOwner, int AExamID);
    static void UI_Show(QWidget* AOwner, int AExamID);

    TPsmFrameExamInfo* frmInfo;
};
