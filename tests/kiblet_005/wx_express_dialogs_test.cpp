// The new-parcel, correction, view and wait dialogs as the user works them.

#include "wx_express_fixture.h"

#include "kiblets/005/dlg_waiting_for_dup.h"
#include "kiblets/005/dlg_wx_express_track.h"
#include "kiblets/005/dlg_wx_express_track_modify.h"
#include "kiblets/005/dlg_wx_express_track_view.h"
#include "kiblets/005/wx_express_track.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "views/hint_panel.h"
#include "views/note_text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Returns the text of the hint panel over a control only while that panel is visible, so an empty
// result means no hint is showing.
QString HintOver(QWidget* AControl)
{
    THintPanel* hint = TxHintPanel::FindHintPanel(AControl);
    return hint && hint->isVisible() ? hint->Text() : QString();
}

} // namespace

class WxExpressDialogs : public TWxExpressFixture {
protected:
    void SetUp() override
    {
        TWxExpressFixture::SetUp();
        // Each test starts with this marker on the clipboard, so a check against it shows nothing
        // was copied.
        QApplication::clipboard()->setText(QStringLiteral("(before)"));
    }
    QString Clipboard() const { return QApplication::clipboard()->text(); }
    // Makes the engine refuse a value, as a full disk or a broken file would.
    void RefuseColumnValue(const char* AColumn, const char* AValue)
    {
        // Adds a CHECK constraint named CK_TEST, so any insert or update that writes exactly that
        // value to that column is rejected by the database.
        Exec(QStringLiteral("alter table T_005_WXEXPRESS_TRACK add constraint CK_TEST check (%1 <> '%2')")
                 .arg(QLatin1String(AColumn), QString::fromUtf8(AValue)));
    }
};

TEST_F(WxExpressDialogs, ANewParcelFromTheRollPrefixIsCopiedLoggedAndShown)
{
    // The two earlier parcels belong to couriers 1 and 2; only courier 1's number feeds the
    // waybill list below.
    AddTrack(1, 1, "SF1234567890123", "旧收件人", Day0 - 2);
    AddTrack(2, 2, "DPK9999999", "德邦的", Day0 - 1);
    StartForm();
    const TDateTime savedAt = Day0 + 1.0 / 24;
    // Pinning the clock makes the saved Creation exactly one hour past Day0.
    TxClock::SetFixedNow(savedAt);

    QStringList items;
    QString caption, label, selected, message;
    // WhenModal runs the lambda when the next modal window opens; an ASSERT inside returns only
    // from the lambda, so the expectations after Sub_AddRecord still run.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgWxExpressTrack*>(w);
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        label = dlg->lblWaybillNo->text();
        for (int i = 0; i < dlg->cboWaybillNo->count(); ++i)
            items << dlg->cboWaybillNo->itemText(i);
        EXPECT_TRUE(dlg->memoWxCode->toPlainText().isEmpty());
        // Picking the roll's prefix selects its stars 100 ms later, so typing replaces them.
        dlg->cboWaybillNo->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
        // test emits it to run the dialog's handler.
        Q_EMIT dlg->cboWaybillNo->activated(1);
        EXPECT_TRUE(WaitFor([dlg] { return dlg->cboWaybillNo->lineEdit()->hasSelectedText(); }));
        selected = dlg->cboWaybillNo->lineEdit()->selectedText();
        // The full-width digits replace the selected stars and are stored as ASCII: SF123456789
        // plus 4567 gives SF1234567894567.
        TypeKeys(dlg->cboWaybillNo->lineEdit(), QStringLiteral("４５６７"));
        TypeKeys(dlg->memoReceiver, QStringLiteral("李四\n上海市\n13900000000\n"));
        message = dlg->WxCodeText();
        dlg->btnOK->click();
    });
    const int id = Grid->Sub_AddRecord(1);
    EXPECT_EQ(caption, QStringLiteral("顺丰微信填单 （微信PC电脑版）"));
    EXPECT_EQ(label, QStringLiteral("顺丰快递单号"));
    // Empty entries alternate with the earlier number, first with its last four characters
    // starred, then with its last three.
    EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("SF123456789****"), QString(),
                                  QStringLiteral("SF1234567890***")}));
    EXPECT_EQ(selected, QStringLiteral("****"));
    ASSERT_EQ(id, 3);
    const TStoredTrack t = Stored(3);
    EXPECT_EQ(t.CompanyID, 1);
    EXPECT_EQ(t.WayBillNo, QStringLiteral("SF1234567894567"));
    // The receiver is kept as typed, line breaks as CR LF, not trimmed.
    EXPECT_EQ(t.ReceiverAddress, QStringLiteral("李四\r\n上海市\r\n13900000000\r\n"));
    EXPECT_DOUBLE_EQ(t.Creation, savedAt);
    // The message opens with a title line, a blank line and the receiver's lines joined by commas,
    // and the clipboard holds exactly that text.
    EXPECT_TRUE(message.startsWith(QStringLiteral("【Zanbu - 顺丰微信填单】\r\n\r\n李四，上海市，13900000000\r\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("顺丰快递单号：SF1234567894567\r\n")));
    EXPECT_EQ(Clipboard(), message);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
    // The list shows today's parcels again, on the new one.
    EXPECT_EQ(Grid->GetCurrentTrackID(), 3);
}

TEST_F(WxExpressDialogs, WithoutAnEarlierParcelOnlyAnEmptyEntryIsOffered)
{
    TDlgWxExpressTrack dlg;
    // Courier 2 has no earlier parcel here, so the only entry is empty.
    dlg.PrepareForAdd(2);
    ASSERT_EQ(dlg.cboWaybillNo->count(), 1);
    EXPECT_TRUE(dlg.cboWaybillNo->itemText(0).isEmpty());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("德邦微信填单 （微信PC电脑版）"));
    // An unknown courier gives no message, so OK keeps the dialog open.
    TDlgWxExpressTrack unknown;
    unknown.PrepareForAdd(9);
    unknown.cboWaybillNo->setEditText(QStringLiteral("X123"));
    EXPECT_TRUE(unknown.WxCodeText().isEmpty());
    unknown.show();
    // Courier 9 is unknown, so WxCodeText is empty and the click neither closes the dialog nor
    // writes a row.
    unknown.btnOK->click();
    EXPECT_TRUE(unknown.isVisible());
    EXPECT_EQ(Count(QStringLiteral("T_005_WXEXPRESS_TRACK")), 0);
}

TEST_F(WxExpressDialogs, RefusedInputsCopyNothingSaveNothingAndKeepTheDialogOpen)
{
    // 67 copies of ab joined by 66 line breaks: 134 letters plus 66 × 2 for CR LF gives 266 stored
    // characters, though the editor holds only 200.
    const QString longReceiver = QStringList(67, QStringLiteral("ab")).join(u'\n');   // 266 stored characters
    struct Case {
        const char* name;
        QString waybill;
        QString receiver;
        QString hint;      // over the message memo
        QString message;   // in a box
    };
    // A blank or starred waybill gets a hint over the message memo, an overlong waybill or
    // receiver gets a message box; blanks, the ideographic space U+3000 included, count as an
    // empty waybill.
    const std::vector<Case> cases = {
        {"no waybill", QStringLiteral(" \u3000 "), QStringLiteral("x"), QStringLiteral("快递单号为空，请输入快递单号！"), {}},
        {"stars left", QStringLiteral("SF123456789****"), QString(), QStringLiteral("快递单号含有*号，请输入完整的快递单号！"), {}},
        {"waybill too long", QString(31, u'7'), QString(), {},
         QStringLiteral("快递单号太长（31个字符），最多只能有30个字符，请检查快递单号！")},
        {"receiver too long", QStringLiteral("SF1"), longReceiver, {},
         QStringLiteral("收件人姓名地址电话太长（266个字，换行算2个字），最多只能有200个字，请删减后再确定！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history is cleared so Messages reflects only this case.
        FPrompt.Prompt.History.clear();
        TDlgWxExpressTrack dlg;
        dlg.PrepareForAdd(1);
        dlg.show();
        ASSERT_TRUE(WaitFor([&] { return dlg.isVisible(); }));
        dlg.cboWaybillNo->setEditText(c.waybill);
        TxNoteText::SetEditorText(dlg.memoReceiver, c.receiver);
        dlg.btnOK->click();
        // After each refusal the dialog stays open with OK enabled, the clipboard keeps its marker
        // and the table stays empty.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.btnOK->isEnabled());
        EXPECT_EQ(HintOver(dlg.memoWxCode), c.hint);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(Clipboard(), QStringLiteral("(before)"));
        EXPECT_EQ(Count(QStringLiteral("T_005_WXEXPRESS_TRACK")), 0);
        // The panel is closed so it cannot carry into the next case.
        TxHintPanel::CloseHintPanel(dlg.memoWxCode);
    }
    // Exactly at the limits it is taken.
    TDlgWxExpressTrack dlg;
    dlg.PrepareForAdd(1);
    dlg.show();
    // 30 waybill characters and 200 receiver characters without line breaks sit exactly on the two
    // limits and are accepted.
    dlg.cboWaybillNo->setEditText(QString(30, u'7'));
    TxNoteText::SetEditorText(dlg.memoReceiver, QString(200, QChar(0x5F20)));
    dlg.btnOK->click();
    // It shows the copy a moment, then saves and closes.
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); }));
    // The receiver is stored whole, all 200 characters.
    EXPECT_EQ(Stored(1).ReceiverAddress, QString(200, QChar(0x5F20)));
}

TEST_F(WxExpressDialogs, ASecondOkDuringTheWaitsLogsNothingMore)
{
    StartForm();
    int secondClicks = 0;
    bool enabledDuringWait = true;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgWxExpressTrack*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->cboWaybillNo->setEditText(QStringLiteral("SF1234567890123"));
        // Due inside the pauses after copying, as a double click's second click would be.
        QPointer<TDlgWxExpressTrack> guard(dlg);
        QTimer::singleShot(1, dlg, [&, guard] {
            if (!guard)
                return;
            ++secondClicks;
            enabledDuringWait = guard->btnOK->isEnabled();
            // Both clicks land while OK is disabled, so no second row is written.
            guard->btnOK->click();
            guard->btnOK->click();
        });
        dlg->btnOK->click();
    });
    // Sub_AddRecord returns the new track ID, 1 on an empty table.
    const int id = Grid->Sub_AddRecord(1);
    EXPECT_EQ(id, 1);
    // One timer run shows the clicks came inside the dialog's wait, before it closed.
    EXPECT_EQ(secondClicks, 1);
    EXPECT_FALSE(enabledDuringWait);
    EXPECT_EQ(Count(QStringLiteral("T_005_WXEXPRESS_TRACK")), 1);
}

TEST_F(WxExpressDialogs, AFailedInsertSaysSoAndKeepsTheParcelForAnotherTry)
{
    // Only the waybill SF999 is refused, so the retry with SF998 can succeed.
    RefuseColumnValue("WAYBILLNO", "SF999");
    TDlgWxExpressTrack dlg;
    dlg.PrepareForAdd(1);
    dlg.show();
    dlg.cboWaybillNo->setEditText(QStringLiteral("SF999"));
    TxNoteText::SetEditorText(dlg.memoReceiver, QStringLiteral("王五"));
    dlg.btnOK->click();
    // OK turns enabled again once the failed save is reported, which marks the end of the attempt.
    ASSERT_TRUE(WaitFor([&] { return dlg.btnOK->isEnabled(); }));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.FResultTrackID, 0);
    // The message is still copied before the save fails, and FResultTrackID stays 0.
    EXPECT_EQ(Clipboard(), dlg.WxCodeText());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("微信寄件信息已经复制到剪贴板，但是寄件记录没有保存：")));
    EXPECT_EQ(TxNoteText::EditorText(dlg.memoReceiver), QStringLiteral("王五"));
    // With the waybill put right, OK logs it.
    dlg.cboWaybillNo->setEditText(QStringLiteral("SF998"));
    dlg.btnOK->click();
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(Stored(dlg.FResultTrackID).WayBillNo, QStringLiteral("SF998"));
}

TEST_F(WxExpressDialogs, TheSfButtonAddsTheMissingOneAndExplainsItselfOtherwise)
{
    TDlgWxExpressTrack dlg;
    dlg.PrepareForAdd(1);
    dlg.show();
    // Typed with blanks and full-width digits, as scanners and input methods give it.
    dlg.cboWaybillNo->setEditText(QStringLiteral(" SF１２３４ ５６７８\u3000９０１２"));
    EXPECT_EQ(dlg.WaybillNo(), QStringLiteral("SF123456789012"));
    EXPECT_TRUE(dlg.memoWxCode->toPlainText().contains(T005WxExpressTrack::SfWarningLine()));
    // The button puts a 1 after SF, giving 15 characters with the cursor at the end.
    dlg.btnFixSF->click();
    // The old number shows selected a moment before it is replaced.
    EXPECT_EQ(dlg.cboWaybillNo->lineEdit()->selectedText(), dlg.cboWaybillNo->currentText());
    ASSERT_TRUE(WaitFor([&] { return dlg.cboWaybillNo->currentText() == QStringLiteral("SF1123456789012"); }));
    EXPECT_EQ(dlg.cboWaybillNo->lineEdit()->cursorPosition(), 15);
    EXPECT_FALSE(dlg.memoWxCode->toPlainText().contains(QStringLiteral("*****")));
    EXPECT_EQ(HintOver(dlg.memoReceiver), QStringLiteral("已修正，给顺丰快递单号补上数字1"));
    EXPECT_TRUE(Messages().isEmpty());

    dlg.btnFixSF->click();   // now 15 characters: nothing to put right
    EXPECT_EQ(dlg.cboWaybillNo->currentText(), QStringLiteral("SF1123456789012"));
    // On a 15-character number the button changes nothing and shows a warning box saying when it
    // is needed.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("某些旧扫描枪扫描顺丰快递单号时会少一个数字1，需要补上数字1！\r\n\r\n"
                                                      "只有在此情况下，才需要点击此按钮。")}));
    EXPECT_EQ(FPrompt.Prompt.History.back().flags, MsgFlags::IconWarning);

    // Other couriers' waybills are left alone.
    TDlgWxExpressTrack other;
    other.PrepareForAdd(2);
    other.cboWaybillNo->setEditText(QStringLiteral("SF123456789012"));
    // For courier 2 the button does nothing at all: the number stays and no message is added.
    other.btnFixSF->click();
    EXPECT_EQ(other.cboWaybillNo->currentText(), QStringLiteral("SF123456789012"));
    EXPECT_EQ(Messages().size(), 1);

    dlg.btnOK->click();
    // The saved waybill is the corrected one.
    ASSERT_TRUE(WaitFor([&] { return dlg.FResultTrackID > 0; }));
    EXPECT_EQ(Stored(dlg.FResultTrackID).WayBillNo, QStringLiteral("SF1123456789012"));
}

TEST_F(WxExpressDialogs, ARepeatWaitsThenOffersTheOldReceiverForTheSameCourier)
{
    // This parcel, courier 2, is current in the list and so is the one duplicated.
    AddTrack(1, 2, "DPK1000001", "赵六\r\n广州市", Day0);
    StartForm();
    QString waitText, receiver, label;
    WhenModal([&](QWidget* w) {
        auto* wait = qobject_cast<TDlgWaitingForDup*>(w);
        ASSERT_NE(wait, nullptr);
        waitText = wait->lblText->text();
        EXPECT_EQ(wait->windowTitle(), QStringLiteral("读取..."));
        EXPECT_FALSE(wait->pnlOKCancel->isVisible());
        // It closes itself; then the parcel dialog comes.
        WhenModal([&](QWidget* w2) {
            auto* dlg = qobject_cast<TDlgWxExpressTrack*>(w2);
            ASSERT_NE(dlg, nullptr);
            receiver = TxNoteText::EditorText(dlg->memoReceiver);
            label = dlg->lblWaybillNo->text();
            dlg->cboWaybillNo->setEditText(QStringLiteral("DPK1000002"));
            dlg->btnOK->click();
        });
    });
    const int id = Grid->Sub_DuplicateRecord();
    EXPECT_EQ(waitText, QStringLiteral("正在读取旧数据..."));
    // The stored CR LF shows as a plain line break in the editor and is stored again as CR LF.
    EXPECT_EQ(receiver, QStringLiteral("赵六\n广州市"));
    EXPECT_EQ(label, QStringLiteral("德邦快递单号"));
    ASSERT_EQ(id, 2);
    EXPECT_EQ(Stored(2).CompanyID, 2);
    EXPECT_EQ(Stored(2).ReceiverAddress, QStringLiteral("赵六\r\n广州市"));
    // An ID with no track returns 0.
    EXPECT_EQ(TDlgWxExpressTrack_UI::Show_ForDuplication(nullptr, 99), 0);
}

TEST_F(WxExpressDialogs, ACorrectionIsSavedAndAFailedOneKeepsTheTypedText)
{
    AddTrack(1, 1, "SF1", "甲", EncodeDateTime(2024, 5, 9, 14, 5, 0));
    // Only that one remark value is refused, so the later correction goes through.
    RefuseColumnValue("REMARK", "坏");
    TDlgWxExpressTrackModify dlg;
    ASSERT_TRUE(dlg.Prepare(1));
    EXPECT_EQ(dlg.EditCompanyName->text(), QStringLiteral("顺丰快递"));
    // Prepare fills the courier name and the creation time as year-month-day hour:minute.
    EXPECT_EQ(dlg.EditCreationDateTime->text(), QStringLiteral("2024-05-09 14:05"));
    dlg.show();
    TypeKeys(dlg.MemoRemark, QStringLiteral("坏"));
    dlg.btnOK->click();
    // A refused save keeps the dialog open with the typed remark and leaves the stored remark
    // empty.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.MemoRemark->toPlainText(), QStringLiteral("坏"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Stored(1).Remark.isEmpty());

    dlg.MemoRemark->selectAll();
    TypeKeys(dlg.MemoRemark, QStringLiteral("好\n两行"));
    // Typing appends to the existing waybill, SF1 becoming SF12, and the remark's line break is
    // stored as CR LF.
    TypeKeys(dlg.EditWaybillNo, QStringLiteral("2"));
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Stored(1).Remark, QStringLiteral("好\r\n两行"));
    EXPECT_EQ(Stored(1).WayBillNo, QStringLiteral("SF12"));

    // A receiver the column cannot hold is refused instead of being cut short.
    TDlgWxExpressTrackModify longer;
    ASSERT_TRUE(longer.Prepare(1));
    longer.show();
    longer.MemoReceiverAddress->selectAll();
    // 201 characters exceed the 200 the receiver may hold, so the dialog refuses with a second
    // message and the stored receiver stays as it was.
    TypeKeys(longer.MemoReceiverAddress, QString(201, u'x'));
    longer.btnOK->click();
    EXPECT_TRUE(longer.isVisible());
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_EQ(Stored(1).ReceiverAddress, QStringLiteral("甲"));

    // An ID with no track makes Show return false.
    EXPECT_FALSE(TDlgWxExpressTrackModify_UI::Show(nullptr, 42));
}

TEST_F(WxExpressDialogs, TheViewCopiesTheMessageWithItsRemarkAndReportsACorrection)
{
    AddTrack(1, 2, "DPK300", "孙七", Day0, "易碎");
    TDlgWxExpressTrackView dlg;
    dlg.LoadTrack(1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查看微信填单信息"));
    T005WxExpressTrack track;
    ASSERT_TRUE(track.Load_ByID(AnyDB, 1));
    // The view's text is the track's message with its remark line appended.
    EXPECT_EQ(dlg.WxCodeText(), track.MakeText_WxCodeWithRemark());
    EXPECT_TRUE(dlg.WxCodeText().endsWith(QStringLiteral("备注：易碎\r\n")));
    dlg.show();
    dlg.btnCopyAll->click();
    ASSERT_TRUE(WaitFor([&] { return Clipboard() == dlg.WxCodeText(); }));
    EXPECT_EQ(HintOver(dlg.memoWxCode), QStringLiteral("成功复制到剪贴板！"));
    // Copying alone leaves FChanged false; only a saved correction sets it.
    EXPECT_FALSE(dlg.FChanged);

    WhenModal([&](QWidget* w) {
        auto* modify = qobject_cast<TDlgWxExpressTrackModify*>(w);
        ASSERT_NE(modify, nullptr);
        modify->MemoRemark->selectAll();
        TypeKeys(modify->MemoRemark, QStringLiteral("当面验货"));
        modify->btnOK->click();
    });
    // btnModify opens the correction dialog modally; after its OK the view reloads, so its text
    // ends with the new remark.
    dlg.btnModify->click();
    EXPECT_TRUE(dlg.FChanged);
    EXPECT_TRUE(dlg.WxCodeText().endsWith(QStringLiteral("备注：当面验货\r\n")));

    dlg.btnCopyAndClose->click();
    EXPECT_TRUE(dlg.isVisible());   // the copy shows a moment first
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); }));
    // The copy taken on closing carries the corrected remark.
    EXPECT_TRUE(Clipboard().endsWith(QStringLiteral("备注：当面验货\r\n")));

    TDlgWxExpressTrackView missing;
    missing.LoadTrack(77);
    // An ID with no track leaves the message empty.
    EXPECT_TRUE(missing.memoWxCode->toPlainText().isEmpty());
}
