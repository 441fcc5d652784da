/*
 * Runs one exam on screen. TPsmFrameExaming_801 shows an equation A op B = C with one number left
 * blank for the answer, and reports Enter in that box through AnswerEntered. TPsmDlgExaming drives
 * the sequence by timers: after Init comes a ready delay, then a 3-2-1 countdown overlay, then
 * BeginExam. From then on a repeating timer refreshes the footer and ends a timed exam. Every
 * answer goes to FRun, the TPsmExamRun that keeps the exam's state and chooses between ignoring
 * it, a wrong notice, the next question and the end. FinishExam saves through FRun and shows the
 * result, and closing by window button or Esc passes through MayClose.
 */
#include "kiblets/004/psm_dlg_examing.h"

#include "data/db_error.h"
#include "host/globals.h"
#include "host/program_closing.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"
#include "views/tx_fonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberBox(QWidget* AParent, const char* AName)
{
    auto* box = new QLineEdit(AParent);
    box->setObjectName(QLatin1String(AName));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(120, 64);
    QFont f = box->font();
    f.setPixelSize(40);
    f.setBold(true);
    box->setFont(f);
    // Ten characters fit the longest answer the validators allow: a minus sign and nine digits.
    box->setMaxLength(10);
    return box;
}

QLabel* BigLabel(QWidget* AParent, const char* AName, const QString& AText)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(40);
    f.setBold(true);
    label->setFont(f);
    label->setMinimumWidth(50);
    return label;
}

} // namespace

// ---- the equation frame ---------------------------------------------------------------------

TPsmFrameExaming_801::TPsmFrameExaming_801(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmExaming_801"));
    edtA = NumberBox(this, "edtA");
    edtB = NumberBox(this, "edtB");
    edtC = NumberBox(this, "edtC");
    lblOpt = BigLabel(this, "lblOpt", QString());
    lblEqual = BigLabel(this, "lblEqual", QStringLiteral("="));
    lblHelp = new QLabel(QStringLiteral("请用键盘输入答案，按【Enter键】进入下一题"), this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAlignment(Qt::AlignCenter);

    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(edtA);
    line->addWidget(lblOpt);
    line->addWidget(edtB);
    line->addWidget(lblEqual);
    line->addWidget(edtC);
    line->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->addStretch(2);
    root->addLayout(line);
    root->addSpacing(24);
    root->addWidget(lblHelp);
    root->addStretch(3);

    for (QLineEdit* box : {edtA, edtB, edtC})
        box->installEventFilter(this);
}

bool TPsmFrameExaming_801::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Enter is taken here and goes no further, so one press submits once.
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // Only the current answer box is handled here; the two given boxes are disabled and keep
        // their normal key handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && AWatched == FAnswerBox) {
            // An empty or read-only box swallows Enter without submitting.
            if (!FAnswerBox->isReadOnly() && !FAnswerBox->text().trimmed().isEmpty())
                Q_EMIT AnswerEntered(FAnswerBox->text());
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TPsmFrameExaming_801::ShowQuestion(const TPsmQuestion_801* AQuestion)
{
    // Null leaves the current display as it was.
    if (!AQuestion)
        return;
    lblOpt->setText(AQuestion->Opt);
    const struct {
        QLineEdit* Box;
        const char* Field;
        int Value;
    } boxes[] = {{edtA, "A", AQuestion->A}, {edtB, "B", AQuestion->B}, {edtC, "C", AQuestion->C}};
    // Reset before the loop: if no field matches FMissingField, no box takes answers and Enter
    // submits nothing.
    FAnswerBox = nullptr;
    for (const auto& b : boxes) {
        const bool missing = AQuestion->FMissingField == QLatin1String(b.Field);
        // Every box loses its validator first, so a given number is never checked against an
        // earlier question's pattern.
        b.Box->setValidator(nullptr);
        if (missing) {
            FAnswerBox = b.Box;
            // The optional minus is allowed only when the question says a negative answer is
            // possible; either pattern caps the digits at nine.
            const QString pattern = AQuestion->IsNegativeAnswerPossible() ? QStringLiteral("-?\\d{0,9}")
                                                                          : QStringLiteral("\\d{0,9}");
            b.Box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), b.Box));
            b.Box->clear();
            b.Box->setReadOnly(false);
            b.Box->setEnabled(true);
            b.Box->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
        } else {
            b.Box->setText(QString::number(b.Value));
            b.Box->setReadOnly(true);
            // Disabled as well as read-only, so a given number cannot take the focus.
            b.Box->setEnabled(false);
            // A given number sits on the window's colour, apart from the white answer box, in
            // the text colour: a disabled box's grey would be hard to read.
            b.Box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); color: palette(window-text); }"));
        }
    }
    // Focus goes to the new blank box so typing starts there at once.
    if (FAnswerBox)
        FAnswerBox->setFocus();
}

// ---- the window -----------------------------------------------------------------------------

TPsmDlgExaming::TPsmDlgExaming(QWidget* AOwner)
    : QDialog(AOwner), FRun(PsmApp ? PsmApp->Clock() : nullptr, PsmApp ? &PsmApp->Random() : nullptr)
{
    setObjectName(QStringLiteral("PsmDlgExaming"));
    setModal(true);
    setFont(TxFonts::SongPixels(12));
    resize(760, 440);

    frmQuestion = new TPsmFrameExaming_801(this);
    frmQuestion->hide();
    lblFooter = new QLabel(this);
    lblFooter->setObjectName(QStringLiteral("lblFooter"));
    lblFooter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFooter->setContentsMargins(10, 4, 10, 4);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(frmQuestion, 1);
    root->addWidget(lblFooter);

    pnlCountdown = new QWidget(this);
    pnlCountdown->setObjectName(QStringLiteral("pnlCountdown"));
    pnlCountdown->setAutoFillBackground(true);
    lblCountdown = new QLabel(pnlCountdown);
    lblCountdown->setObjectName(QStringLiteral("lblCountdown"));
    lblCountdown->setAlignment(Qt::AlignCenter);
    QFont big = lblCountdown->font();
    big.setPixelSize(120);
    big.setBold(true);
    lblCountdown->setFont(big);
    lblCountdown->setStyleSheet(QStringLiteral("color: red;"));
    pnlCountdown->hide();

    pnlWrong = new QLabel(QStringLiteral("答题错误，请重试"), this);
    pnlWrong->setObjectName(QStringLiteral("pnlWrong"));
    pnlWrong->setAlignment(Qt::AlignCenter);
    pnlWrong->setStyleSheet(QStringLiteral("background: yellow; color: black; border: 1px solid #c0a000;"));
    QFont notice = pnlWrong->font();
    notice.setPixelSize(20);
    notice.setBold(true);
    pnlWrong->setFont(notice);
    pnlWrong->hide();

    // Without PsmApp the default timings are used.
    const TPsmExamTimings timings = PsmApp ? PsmApp->Timings : TPsmExamTimings();
    tmrReady.setInterval(timings.ReadyMs);
    tmrCountdown.setInterval(timings.CountdownStepMs);
    tmrMinute.setInterval(timings.MinuteTimerMs);
    tmrWrong.setInterval(timings.WrongNoticeMs);
    // Single shot: the wrong notice hides itself once, WrongNoticeMs after it was last started.
    tmrWrong.setSingleShot(true);
    // Every timer and answer handler runs inside TProcedure::Guarded with this window.
    connect(&tmrReady, &QTimer::timeout, this, [this] { TProcedure::Guarded(this, [this] { OnReadyTimer(); }); });
    connect(&tmrCountdown, &QTimer::timeout, this, [this] { TProcedure::Guarded(this, [this] { OnCountdownTimer(); }); });
    connect(&tmrMinute, &QTimer::timeout, this, [this] { TProcedure::Guarded(this, [this] { OnMinuteTimer(); }); });
    connect(&tmrWrong, &QTimer::timeout, pnlWrong, &QWidget::hide);
    connect(frmQuestion, &TPsmFrameExaming_801::AnswerEntered, this,
            [this](const QString& AText) { TProcedure::Guarded(this, [this, AText] { SubmitAnswer(AText); }); });
}

TPsmDlgExaming::~TPsmDlgExaming() = default;

bool TPsmDlgExaming::AfterInit(bool AOk)
{
    if (!AOk)
        return false;
    // The title shows the exam before it starts; the countdown waits for the ready timer.
    setWindowTitle(FRun.CaptionBeforeStart());
    tmrReady.start();
    return true;
}

bool TPsmDlgExaming::Init_ByQuestionCount(int ARuleID, int ACount)
{
    return AfterInit(FRun.Init_ByQuestionCount(ARuleID, ACount));
}

bool TPsmDlgExaming::Init_ByMinutes(int ARuleID, int AMinutes)
{
    return AfterInit(FRun.Init_ByMinutes(ARuleID, AMinutes));
}

bool TPsmDlgExaming::Init_ForReviewOld(int ARuleID, TPsmQuestionList&& AQuestions)
{
    return AfterInit(FRun.Init_ForReviewOld(ARuleID, std::move(AQuestions)));
}

bool TPsmDlgExaming::Init_ForReviewWrong(int ARuleID, TPsmQuestionList&& AQuestions)
{
    return AfterInit(FRun.Init_ForReviewWrong(ARuleID, std::move(AQuestions)));
}

bool TPsmDlgExaming::UI_Show_ByQuestionCount(QWidget* AOwner, int ARuleID, int ACount)
{
    TPsmDlgExaming dlg(AOwner);
    // When the run cannot be set up, the window is never shown and false comes back. True only
    // says the window ran, not how the exam ended.
    if (!dlg.Init_ByQuestionCount(ARuleID, ACount))
        return false;
    dlg.exec();
    return true;
}

bool TPsmDlgExaming::UI_Show_ByMinutes(QWidget* AOwner, int ARuleID, int AMinutes)
{
    TPsmDlgExaming dlg(AOwner);
    if (!dlg.Init_ByMinutes(ARuleID, AMinutes))
        return false;
    dlg.exec();
    return true;
}

bool TPsmDlgExaming::UI_Show_ForReviewOld(QWidget* AOwner, int ARuleID, TPsmQuestionList&& AQuestions)
{
    TPsmDlgExaming dlg(AOwner);
    if (!dlg.Init_ForReviewOld(ARuleID, std::move(AQuestions)))
        return false;
    dlg.exec();
    return true;
}

bool TPsmDlgExaming::UI_Show_ForReviewWrong(QWidget* AOwner, int ARuleID, TPsmQuestionList&& AQuestions)
{
    TPsmDlgExaming dlg(AOwner);
    if (!dlg.Init_ForReviewWrong(ARuleID, std::move(AQuestions)))
        return false;
    dlg.exec();
    return true;
}

void TPsmDlgExaming::OnReadyTimer()
{
    // exec() shows the window only after Init has started this timer. A tick before that leaves
    // the timer running, so a later tick starts the countdown.
    if (!isVisible())
        return;
    tmrReady.stop();
    // Starts at 3: the next ticks show 2 and 1, and the third tick begins the exam, so the overlay
    // stays for three CountdownStepMs in all.
    FCountdown = 3;
    lblCountdown->setText(QString::number(FCountdown));
    PlaceOverlays();
    pnlCountdown->show();
    pnlCountdown->raise();
    tmrCountdown.start();
}

void TPsmDlgExaming::OnCountdownTimer()
{
    --FCountdown;
    if (FCountdown > 0) {
        lblCountdown->setText(QString::number(FCountdown));
        return;
    }
    tmrCountdown.stop();
    pnlCountdown->hide();
    BeginExam();
}

void TPsmDlgExaming::BeginExam()
{
    FRun.BeginExam();
    tmrMinute.start();
    frmQuestion->show();
    ShowCurrentQuestion();
    // Called once directly so the footer is filled at once instead of after the first
    // MinuteTimerMs.
    OnMinuteTimer();
}

void TPsmDlgExaming::ShowCurrentQuestion()
{
    // dynamic_cast gives null for a question that is not an equation, and ShowQuestion then keeps
    // the previous one on screen.
    frmQuestion->ShowQuestion(dynamic_cast<const TPsmQuestion_801*>(FRun.CurrentQuestion()));
    setWindowTitle(FRun.CaptionDuringExam());
}

void TPsmDlgExaming::OnMinuteTimer()
{
    // The end of a timed exam is checked before the phase test, so the time limit ends the exam in
    // any phase.
    if (FRun.CheckCountdownEnd()) {
        FinishExam();
        return;
    }
    if (FRun.Phase() != TPsmExamRun::epAnswering)
        return;
    const QString text = FRun.FooterText();
    // The footer is set only when its text changed.
    if (lblFooter->text() != text)
        lblFooter->setText(text);
}

void TPsmDlgExaming::SubmitAnswer(const QString& AText)
{
    switch (FRun.SubmitAnswer(AText)) {
    case TPsmExamRun::arIgnored: break;
    case TPsmExamRun::arWrong: ShowWrongNotice(); break;
    case TPsmExamRun::arNext:
        // A correct answer clears any pending wrong notice before the next question.
        tmrWrong.stop();
        pnlWrong->hide();
        ShowCurrentQuestion();
        break;
    case TPsmExamRun::arFinished: FinishExam(); break;
    }
}

void TPsmDlgExaming::ShowWrongNotice()
{
    // The wrong answer is selected, so the next keystroke replaces it.
    if (QLineEdit* box = frmQuestion->AnswerBox())
        box->selectAll();
    PlaceOverlays();
    pnlWrong->show();
    pnlWrong->raise();
    tmrWrong.start();   // a new wrong answer starts the time again
}

void TPsmDlgExaming::FinishExam()
{
    // The minute timer stops first, so it cannot call FinishExam again into a finished exam.
    tmrMinute.stop();
    lblFooter->setText(FRun.FooterText());
    tmrWrong.stop();
    pnlWrong->hide();
    // Disabling the frame stops further answers, including keys forwarded by keyPressEvent, which
    // checks isEnabled.
    frmQuestion->setEnabled(false);
    TDbError error;
    const bool saved = FRun.SaveExam(AnyDB, PsmSummaries, &error);
    // The rule's row is refreshed whether or not the save succeeded.
    if (PsmRuleViews)
        PsmRuleViews->RefreshListItem_ByRuleID(FRun.RuleID());
    // A record that could not be written must not look stored.
    if (!saved)
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("练习记录保存失败："));
    TProcedure::MsgBox(this, TPsmExamRun::ResultText(FRun.Exam()), MsgFlags::IconInformation, QStringLiteral("练习结束"));
    // FClosing makes MayClose let this and any later close through without asking.
    FClosing = true;
    accept();
}

bool TPsmDlgExaming::MayClose()
{
    if (FClosing)
        return true;
    // The program is ending with nobody there to answer: the exam is left as when the pupil
    // leaves it, nothing stored.
    if (TxProgramClosing::Unattended())
        return true;
    // FRun decides from the exam's state whether leaving needs the pupil's confirmation.
    switch (FRun.CloseDecision()) {
    case TPsmExamRun::cdAllow: return true;
    case TPsmExamRun::cdRefuse: return false;
    case TPsmExamRun::cdAsk: break;
    }
    return TProcedure::MsgBox(this, QStringLiteral("真的要退出练习吗？"), MsgFlags::YesNo | MsgFlags::IconQuestion) ==
           MsgAnswer::Yes;
}

void TPsmDlgExaming::closeEvent(QCloseEvent* AEvent)
{
    // allow starts false, so if MayClose does not finish inside Guarded the window stays open.
    bool allow = false;
    TProcedure::Guarded(this, [&] { allow = MayClose(); });
    if (!allow) {
        AEvent->ignore();
        return;
    }
    // All timers stop before the window goes, so none fires into a closed exam.
    tmrReady.stop();
    tmrCountdown.stop();
    tmrMinute.stop();
    tmrWrong.stop();
    FClosing = true;
    QDialog::closeEvent(AEvent);
}

void TPsmDlgExaming::reject()
{
    // Esc and other rejections take the same path as the close button: MayClose first, then the
    // timers stop.
    bool allow = false;
    TProcedure::Guarded(this, [&] { allow = MayClose(); });
    if (!allow)
        return;
    tmrReady.stop();
    tmrCountdown.stop();
    tmrMinute.stop();
    tmrWrong.stop();
    FClosing = true;
    QDialog::reject();
}

void TPsmDlgExaming::keyPressEvent(QKeyEvent* AEvent)
{
    // Keys pressed while the answer box lost the focus (a click elsewhere) still answer.
    // A key the box itself refused comes back here through its parents: it stops here.
    QLineEdit* box = frmQuestion->AnswerBox();
    if (box && !box->hasFocus() && !FForwardingKey && frmQuestion->isVisible() && frmQuestion->isEnabled() &&
        AEvent->key() != Qt::Key_Escape) {
        // The flag stops a key the box ignores from being forwarded again when it comes back up to
        // this window.
        FForwardingKey = true;
        box->setFocus();
        QCoreApplication::sendEvent(box, AEvent);
        FForwardingKey = false;
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void TPsmDlgExaming::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    // The overlays sit outside the layout, so they are placed by hand after every resize.
    PlaceOverlays();
}

void TPsmDlgExaming::PlaceOverlays()
{
    // The countdown panel covers the whole window.
    pnlCountdown->setGeometry(rect());
    const QSize label = lblCountdown->sizeHint().expandedTo(QSize(200, 160));
    const int left = (width() - label.width()) / 2;
    // For a 760×440 window and the minimum 200×160 label: left is (760-200)/2 = 280 and top is
    // (440-160)*2/5 = 112.
    const int top = (height() - label.height()) * 2 / 5;
    lblCountdown->setGeometry(left, top, label.width(), label.height());
    // The notice is at most 320 wide and keeps 20 pixels on each side on narrow windows. At width
    // 760 it is 320 wide from x 220, 40 from the top.
    const QSize notice(qMin(width() - 40, 320), 56);
    pnlWrong->setGeometry((width() - notice.width()) / 2, 40, notice.width(), notice.height());
}
