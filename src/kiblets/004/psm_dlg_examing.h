#pragma once

#include "kiblets/004/psm_exam_run.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class TPsmQuestion_801;

// The equation of a 801 question: three number boxes around the operator. The box of the
// missing number is the only one that takes input: digits, and a minus only where the answer
// can be negative.
class TPsmFrameExaming_801 : public QWidget {
    Q_OBJECT
public:
    explicit TPsmFrameExaming_801(QWidget* AParent = nullptr);

    QLineEdit* edtA;
    QLineEdit* edtB;
    QLineEdit* edtC;
    QLabel* lblOpt;
    QLabel* lblEqual;
    QLabel* lblHelp;

    void ShowQuestion(const TPsmQuestion_801* AQuestion);
    // The box the pupil types into (null before the first question).
    QLineEdit* AnswerBox() const { return FAnswerBox; }

Q_SIGNALS:
    // Enter in the answer box with something in it.
    void AnswerEntered(const QString& AText);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QLineEdit* FAnswerBox = nullptr;
};

// The exam window: a 3-2-1 countdown, then one question after the other until the count is
// reached, the minutes are over or the old questions are done. What happens is decided by a
// TPsmExamRun; the window shows it and runs its timers.
class TPsmDlgExaming : public QDialog {
    Q_OBJECT
public:
    explicit TPsmDlgExaming(QWidget* AOwner = nullptr);
    ~TPsmDlgExaming() override;

    // Each shows the window modally when the exam can be prepared; false when it cannot.
    static bool UI_Show_ByQuestionCount(QWidget* AOwner, int ARuleID, int ACount);
    static bool UI_Show_ByMinutes(QWidget* AOwner, int ARuleID, int AMinutes);
    static bool UI_Show_ForReviewOld(QWidget* AOwner, int ARuleID, TPsmQuestionList&& AQuestions);
    static bool UI_Show_ForReviewWrong(QWidget* AOwner, int ARuleID, TPsmQuestionList&& AQuestions);

    bool Init_ByQuestionCount(int ARuleID, int ACount);
    bool Init_ByMinutes(int ARuleID, int AMinutes);
    bool Init_ForReviewOld(int ARuleID, TPsmQuestionList&& AQuestions);
    bool Init_ForReviewWrong(int ARuleID, TPsmQuestionList&& AQuestions);

    TPsmExamRun& Run() { return FRun; }

    QWidget* pnlCountdown;
    QLabel* lblCountdown;
    QLabel* pnlWrong;
    QLabel* lblFooter;
    TPsmFrameExaming_801* frmQuestion;
    QTimer tmrReady;
    QTimer tmrCountdown;
    QTimer tmrMinute;
    QTimer tmrWrong;

    // The 3-2-1 number showing (0 once the exam runs).
    int CountdownNumber() const { return FCountdown; }
    // Enter in the answer box.
    void SubmitAnswer(const QString& AText);

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void reject() override;

private:
    bool AfterInit(bool AOk);
    void OnReadyTimer();
    void OnCountdownTimer();
    void OnMinuteTimer();
    void BeginExam();
    void ShowCurrentQuestion();
    void ShowWrongNotice();
    void FinishExam();
    bool MayClose();
    void PlaceOverlays();

    TPsmExamRun FRun;
    int FCountdown = 0;
    bool FClosing = false;
    bool FForwardingKey = false;
};
