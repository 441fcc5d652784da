/*
 * A dialog that composes a WeChat shipping message from a waybill number and the receiver's text,
 * copies the message to the clipboard and logs the parcel. Every edit to the waybill or the
 * receiver goes through RebuildWxCode, which keeps the message in FWxCodeText and mirrors it in
 * the read-only memo. OK runs CanCopyAndSave, then CopyThenSave copies the message and queues a
 * hint and the database insert on FSteps; the insert closes the dialog when it succeeds. The
 * waybill box offers entries made by T005WxExpressUtils from the courier's last waybill, and
 * choosing one selects its trailing stars.
 */
#include "kiblets/005/dlg_wx_express_track.h"

#include "data/db_error.h"
#include "host/globals.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/wx_express_utils.h"
#include "platform/user_prompt.h"
#include "util/tdatetime.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"
#include "views/timed_steps.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The pale green of the message memos.
const char* const kMessageStyle = "QPlainTextEdit { background-color: #E8F8E0; }";

} // namespace

TDlgWxExpressTrack::TDlgWxExpressTrack(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgWxExpressTrack"));

    lblWaybillNo = new QLabel(QStringLiteral("单号"), pnlClient);
    lblWaybillNo->setObjectName(QStringLiteral("lblWaybillNo"));
    cboWaybillNo = new QComboBox(pnlClient);
    cboWaybillNo->setObjectName(QStringLiteral("cboWaybillNo"));
    cboWaybillNo->setEditable(true);
    // With NoInsert and no completer, typed text stays in the edit line and the list keeps only
    // the prefilled entries.
    cboWaybillNo->setInsertPolicy(QComboBox::NoInsert);
    cboWaybillNo->setCompleter(nullptr);
    cboWaybillNo->setMinimumWidth(260);
    btnFixSF = new QPushButton(QStringLiteral("修正顺丰单号(补数字1)"), pnlClient);
    btnFixSF->setObjectName(QStringLiteral("btnFixSF"));
    // Not auto-default, so having focus never makes this button the dialog's Enter button.
    btnFixSF->setAutoDefault(false);

    lblReceiver = new QLabel(QStringLiteral("收件人姓名地址电话"), pnlClient);
    lblReceiver->setObjectName(QStringLiteral("lblReceiver"));
    memoReceiver = new QPlainTextEdit(pnlClient);
    memoReceiver->setObjectName(QStringLiteral("memoReceiver"));
    memoReceiver->setFixedHeight(80);

    lblWxCode = new QLabel(QStringLiteral("微信寄件信息"), pnlClient);
    lblWxCode->setObjectName(QStringLiteral("lblWxCode"));
    memoWxCode = new QPlainTextEdit(pnlClient);
    memoWxCode->setObjectName(QStringLiteral("memoWxCode"));
    memoWxCode->setReadOnly(true);
    memoWxCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoWxCode->setStyleSheet(QLatin1String(kMessageStyle));

    lblHelp1 = new QLabel(
        QStringLiteral("1、请打开微信PC电脑版，将上述信息发送给【文件传输助手】。发给微信好友、微信群同样有效。"), pnlClient);
    lblHelp1->setObjectName(QStringLiteral("lblHelp1"));
    lblHelp2 = new QLabel(QStringLiteral("2、打开微信填单链接，粘贴收件人地址"), pnlClient);
    lblHelp2->setObjectName(QStringLiteral("lblHelp2"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(lblWaybillNo, 0, 0);
    auto* waybillRow = new QHBoxLayout;
    waybillRow->addWidget(cboWaybillNo, 1);
    waybillRow->addWidget(btnFixSF);
    grid->addLayout(waybillRow, 0, 1);
    grid->addWidget(lblReceiver, 1, 0, Qt::AlignTop);
    grid->addWidget(memoReceiver, 1, 1);
    grid->addWidget(lblWxCode, 2, 0, Qt::AlignTop);
    grid->addWidget(memoWxCode, 2, 1);
    // When the dialog grows, only the message row takes the extra height.
    grid->setRowStretch(2, 1);
    auto* root = new QVBoxLayout(pnlClient);
    root->setContentsMargins(12, 12, 12, 6);
    root->addLayout(grid, 1);
    root->addWidget(lblHelp1);
    root->addWidget(lblHelp2);

    btnOK->setText(QStringLiteral("确定，复制到剪贴板"));
    // Enter in the receiver memo is a line break, never a confirmation.
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);

    FSteps = new TTimedSteps(this);
    TimerSelectStars = new QTimer(this);
    TimerSelectStars->setObjectName(QStringLiteral("TimerSelectStars"));
    TimerSelectStars->setSingleShot(true);
    TimerSelectStars->setInterval(100);

    connect(TimerSelectStars, &QTimer::timeout, this,
            [this] { TProcedure::Guarded(this, [this] { TimerSelectStarsTimer(); }); });
    // activated fires only on a user's choice, not on setCurrentIndex, so the prefilling in
    // PrepareForAdd never selects stars.
    connect(cboWaybillNo, &QComboBox::activated, this, [this] { TimerSelectStars->start(); });
    // Both edit fields rebuild the message on every change, so FWxCodeText always matches what OK
    // would copy.
    connect(cboWaybillNo, &QComboBox::editTextChanged, this,
            [this] { TProcedure::Guarded(this, [this] { RebuildWxCode(); }); });
    connect(memoReceiver, &QPlainTextEdit::textChanged, this,
            [this] { TProcedure::Guarded(this, [this] { RebuildWxCode(); }); });
    connect(btnFixSF, &QPushButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnFixSFClick(); }); });

    resize(640, 560);
}

void TDlgWxExpressTrack::PrepareForAdd(int ACompanyID)
{
    // FCompanyID is set first because MakeTrack and btnFixSFClick read it.
    FCompanyID = ACompanyID;
    // An unknown company, or no company list, leaves the name and the short name empty; the dialog
    // still opens.
    const T005ExpressCompany* company = ExpressCompanies ? ExpressCompanies->Find_ByCompanyID(ACompanyID) : nullptr;
    const QString name = company ? company->CompanyName : QString();
    const QString shortName = company ? company->GetShortName() : QString();
    setWindowTitle(QStringLiteral("%1微信填单 （微信PC电脑版）").arg(shortName));
    lblWaybillNo->setText(name + QStringLiteral("单号"));

    cboWaybillNo->clear();
    // Index 0 is an empty entry, so the box starts blank.
    cboWaybillNo->addItem(QString());
    T005WxExpressTrack last;
    // Entries from the last waybill are added only when that parcel loads and its number has more
    // than 6 characters. An empty entry sits between the two forms.
    if (last.Load_Last_ByCompanyID(AnyDB, ACompanyID) && last.WayBillNo.size() > 6) {
        cboWaybillNo->addItem(T005WxExpressUtils::WaybillNoToxxxx(last.WayBillNo));
        cboWaybillNo->addItem(QString());
        cboWaybillNo->addItem(T005WxExpressUtils::WaybillNoToxxx(last.WayBillNo));
    }
    cboWaybillNo->setCurrentIndex(0);
    cboWaybillNo->setEditText(QString());
    cboWaybillNo->setFocus();
    // The waybill is blank at this point, so this empties the message memo.
    RebuildWxCode();
}

bool TDlgWxExpressTrack::PrepareForDuplication(int ATrackID)
{
    T005WxExpressTrack old;
    if (!old.Load_ByID(AnyDB, ATrackID))
        return false;
    PrepareForAdd(old.CompanyID);
    // Setting the memo fires textChanged, which rebuilds the message. The message stays empty
    // until a waybill is typed.
    TxNoteText::SetEditorText(memoReceiver, old.ReceiverAddress);
    return true;
}

QString TDlgWxExpressTrack::WaybillNo() const
{
    return T005WxExpressUtils::CleanWaybillNo(cboWaybillNo->currentText());
}

QString TDlgWxExpressTrack::ReceiverText() const
{
    return TxNoteText::ToStoredText(TxNoteText::EditorText(memoReceiver));
}

T005WxExpressTrack TDlgWxExpressTrack::MakeTrack() const
{
    T005WxExpressTrack track;
    track.CompanyID = FCompanyID;
    track.WayBillNo = WaybillNo();
    track.ReceiverAddress = ReceiverText();
    track.CreationDateTime = TxClock::Now();
    return track;
}

void TDlgWxExpressTrack::RebuildWxCode()
{
    FWxCodeText.clear();
    // An empty waybill leaves the message empty, whatever the receiver text says.
    if (!WaybillNo().isEmpty()) {
        T005WxExpressTrack track = MakeTrack();
        // Only the message uses a trimmed receiver; the saved parcel keeps ReceiverText untrimmed.
        track.ReceiverAddress = track.ReceiverAddress.trimmed();
        FWxCodeText = track.MakeText_WxCode();
    }
    const QString shown = TxNoteText::ToEditorText(FWxCodeText);
    // The memo is rewritten only when the text differs, so its scroll position and selection are
    // not reset on every keystroke.
    if (memoWxCode->toPlainText() != shown)
        memoWxCode->setPlainText(shown);
}

void TDlgWxExpressTrack::TimerSelectStarsTimer()
{
    TimerSelectStars->stop();
    QLineEdit* edit = cboWaybillNo->lineEdit();
    const QString text = edit->text();
    int stars = 0;
    // Four stars are tested first, because a text that ends in four stars also ends in three.
    // Example: for "12345****" (9 characters) the selection starts at 5 and covers 4.
    if (text.endsWith(QStringLiteral("****")))
        stars = 4;
    else if (text.endsWith(QStringLiteral("***")))
        stars = 3;
    if (stars == 0)
        return;
    edit->setFocus();
    edit->setSelection(text.size() - stars, stars);
}

void TDlgWxExpressTrack::btnFixSFClick()
{
    // For any company ID other than 1, the button does nothing.
    if (FCompanyID != 1)
        return;
    const QString waybill = WaybillNo();
    // A number that does not qualify gets the explanation box and stays unchanged.
    if (!T005WxExpressUtils::IsShortSfWaybillNo(FCompanyID, waybill)) {
        TProcedure::MsgBox(this,
                           QStringLiteral("某些旧扫描枪扫描顺丰快递单号时会少一个数字1，需要补上数字1！#13#10#13#10"
                                          "只有在此情况下，才需要点击此按钮。"),
                           MsgFlags::IconWarning);
        return;
    }
    // The old number shows selected for a moment before it is replaced.
    cboWaybillNo->lineEdit()->selectAll();
    // The waybill is captured by value, so the fixed number is built from the text as it was at
    // the click, even if it is typed over during the pause.
    FSteps->Then(100, [this, waybill] {
        QLineEdit* edit = cboWaybillNo->lineEdit();
        cboWaybillNo->setEditText(T005WxExpressUtils::FixShortSfWaybillNo(waybill));
        // The cursor moves to the end, which clears the selection shown before the pause.
        edit->setCursorPosition(edit->text().size());
        RebuildWxCode();
        TProcedure::ShowHintText(memoReceiver, QStringLiteral("已修正，给顺丰快递单号补上数字1"), 1500,
                                 MsgFlags::IconInformation);
    });
    FSteps->Start();
}

void TDlgWxExpressTrack::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    // From the first click until the dialog closes: a second click during the pauses that follow would
    // otherwise log the parcel twice.
    btnOK->setEnabled(false);
    // The dialog stays open while the copy is shown; the last step closes it.
    SetModalResult(mrNone);
    // A refused check gives the button back at once. After CopyThenSave, the button comes back
    // only when Save fails.
    if (CanCopyAndSave())
        CopyThenSave();
    else
        btnOK->setEnabled(true);
}

bool TDlgWxExpressTrack::CanCopyAndSave()
{
    // The checks run in this order: empty, stars, length, then message. Each failure shows its own
    // hint and puts focus where the correction is typed.
    const QString waybill = WaybillNo();
    if (waybill.isEmpty()) {
        TProcedure::ShowHintText(memoWxCode, QStringLiteral("快递单号为空，请输入快递单号！"), 1500, MsgFlags::IconStop);
        cboWaybillNo->setFocus();
        return false;
    }
    // Stars mean the entry from the list was never completed. They are selected again so that
    // typing replaces them.
    if (waybill.contains(u'*')) {
        TProcedure::ShowHintText(memoWxCode, QStringLiteral("快递单号含有*号，请输入完整的快递单号！"), 1500,
                                 MsgFlags::IconStop);
        cboWaybillNo->setFocus();
        TimerSelectStars->start();
        return false;
    }
    // What the log cannot hold is refused before anything is copied: the user would otherwise
    // send a message for a parcel that is never logged.
    const QString tooLong = MakeTrack().TooLongText();
    if (!tooLong.isEmpty()) {
        TProcedure::MsgBox(this, tooLong, MsgFlags::IconStop);
        // Focus goes to the waybill only when the waybill exceeds WayBillNoMaxLength; otherwise
        // the receiver is taken as the cause.
        if (waybill.size() > T005WxExpressTrack::WayBillNoMaxLength)
            cboWaybillNo->setFocus();
        else
            memoReceiver->setFocus();
        return false;
    }
    // The waybill has passed its checks but MakeText_WxCode built nothing, so OK is refused
    // without a message.
    if (FWxCodeText.isEmpty()) {
        cboWaybillNo->setFocus();
        return false;
    }
    return true;
}

void TDlgWxExpressTrack::CopyThenSave()
{
    // Selecting the memo shows what was copied. The clipboard gets FWxCodeText with CR LF breaks,
    // not the memo's display form.
    memoWxCode->selectAll();
    memoWxCode->setFocus();
    QApplication::clipboard()->setText(FWxCodeText);
    // The hint and the save are queued on FSteps, so the user sees the copy confirmed before the
    // save closes the dialog.
    FSteps->Then(20, [this] {
        TProcedure::ShowHintText(memoWxCode, QStringLiteral("成功复制到剪贴板！"), 1500, MsgFlags::IconInformation);
    });
    FSteps->Then(400, [this] {
        // On failure the message stays on the clipboard and OK is enabled again for another try.
        if (!Save()) {
            btnOK->setEnabled(true);
            return;
        }
        SetModalResult(mrOk);
        done(QDialog::Accepted);
    });
    FSteps->Start();
}

bool TDlgWxExpressTrack::Save()
{
    // A fresh track is built here, so its creation time and texts are the ones at save time, not
    // at the click.
    T005WxExpressTrack track = MakeTrack();
    TDbError error;
    if (!track.DB_Insert(AnyDB, &error)) {
        // The message is on the clipboard but the parcel is not logged: say so and keep
        // everything typed, so OK can try again.
        TProcedure::ShowExceptionBox(error.Text, this,
                                     QStringLiteral("微信寄件信息已经复制到剪贴板，但是寄件记录没有保存："));
        return false;
    }
    // DB_Insert fills in TrackID for the new row; FResultTrackID stays 0 until this point.
    FResultTrackID = track.TrackID;
    return true;
}

int TDlgWxExpressTrack_UI::Show_ForAdd(QWidget* AOwner, int ACompanyID)
{
    TDlgWxExpressTrack dlg(AOwner);
    dlg.PrepareForAdd(ACompanyID);
    // The result of exec is not used: FResultTrackID alone tells whether a parcel was logged, and
    // it stays 0 on cancel or on a failed save.
    dlg.exec();
    return dlg.FResultTrackID;
}

int TDlgWxExpressTrack_UI::Show_ForDuplication(QWidget* AOwner, int ATrackID)
{
    TDlgWxExpressTrack dlg(AOwner);
    if (!dlg.PrepareForDuplication(ATrackID))
        return 0;
    dlg.exec();
    return dlg.FResultTrackID;
}
