/*
 * Shows one logged parcel's message read-only and lets the user copy it again or open the
 * correction dialog. LoadTrack reads the row by identifier into FWxCodeText and shows an editor
 * version of it. The copy buttons queue timed steps on FSteps that reselect the whole editor text
 * and put FWxCodeText itself on the clipboard. After a saved correction, Modify reloads the row
 * and sets FChanged, which Show hands back so the caller can refresh. Every button handler runs
 * inside TProcedure::Guarded.
 */
#include "kiblets/005/dlg_wx_express_track_view.h"

#include "host/globals.h"
#include "kiblets/005/dlg_wx_express_track_modify.h"
#include "platform/user_prompt.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"
#include "views/timed_steps.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TDlgWxExpressTrackView::TDlgWxExpressTrackView(QWidget* AOwner) : TBaseDlgTopBar(AOwner)
{
    setObjectName(QStringLiteral("DlgWxExpressTrackView"));
    setWindowTitle(QStringLiteral("查看微信填单信息"));

    // Each button is inserted at count() - 2, ahead of the last two items in the toolbar's layout.
    // Successive inserts therefore keep the three buttons in creation order. The cast assumes the
    // toolbar's layout is a QHBoxLayout.
    auto tool = [this](const char* AName, const QString& ACaption) {
        auto* b = new QToolButton(pnlToolbar);
        b->setObjectName(QLatin1String(AName));
        b->setText(ACaption);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* bar = static_cast<QHBoxLayout*>(pnlToolbar->layout());
        bar->insertWidget(bar->count() - 2, b);
        return b;
    };
    btnCopyAll = tool("btnCopyAll", QStringLiteral("复制全部"));
    btnCopyAndClose = tool("btnCopyAndClose", QStringLiteral("复制并关闭"));
    btnModify = tool("btnModify", QStringLiteral("修改"));

    FSteps = new TTimedSteps(this);
    memoWxCode = new QPlainTextEdit(pnlClient);
    memoWxCode->setObjectName(QStringLiteral("memoWxCode"));
    memoWxCode->setReadOnly(true);
    memoWxCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoWxCode->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #E8F8E0; }"));
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memoWxCode);
    UnifyToolbarStyles();

    connect(btnCopyAll, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnCopyAllClick(); }); });
    connect(btnCopyAndClose, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnCopyAndCloseClick(); }); });
    connect(btnModify, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnModifyClick(); }); });
    resize(640, 460);
}

void TDlgWxExpressTrackView::LoadTrack(int ATrackID)
{
    FTrackID = ATrackID;
    T005WxExpressTrack track;
    // When the row cannot be read, the text is empty, but FTrackID is still set, so Modify still
    // tries that identifier.
    FWxCodeText = track.Load_ByID(AnyDB, ATrackID) ? track.MakeText_WxCodeWithRemark() : QString();
    // The editor shows the ToEditorText form, while the clipboard later receives FWxCodeText
    // unchanged.
    memoWxCode->setPlainText(TxNoteText::ToEditorText(FWxCodeText));
}

void TDlgWxExpressTrackView::AddCopySteps()
{
    const QTextCursor cursor = memoWxCode->textCursor();
    // characterCount() counts the document's final paragraph separator, so a full selection ends
    // at count - 1. For example, "ab" has a count of 3, and selectAll ends at 2.
    const bool allSelected = cursor.selectionStart() == 0
        && cursor.selectionEnd() == memoWxCode->document()->characterCount() - 1;
    if (!allSelected) {
        // The selection visibly goes away and comes back whole, so the user sees what is copied.
        QTextCursor none = memoWxCode->textCursor();
        none.clearSelection();
        memoWxCode->setTextCursor(none);
    }
    // With no delay when all is already selected, and 50 otherwise, the cleared selection can be
    // painted before selectAll restores it.
    FSteps->Then(allSelected ? 0 : 50, [this] {
        memoWxCode->selectAll();
        memoWxCode->setFocus();
        QApplication::clipboard()->setText(FWxCodeText);
        TProcedure::ShowHintText(memoWxCode, QStringLiteral("成功复制到剪贴板！"), 1500, MsgFlags::IconInformation);
    });
}

void TDlgWxExpressTrackView::btnCopyAllClick()
{
    AddCopySteps();
    FSteps->Start();
}

void TDlgWxExpressTrackView::btnCopyAndCloseClick()
{
    AddCopySteps();
    // The close is queued 500 after the copy step, so the hint appears before the dialog goes
    // away.
    FSteps->Then(500, [this] { close(); });
    FSteps->Start();
}

void TDlgWxExpressTrackView::btnModifyClick()
{
    // Cancelling the correction leaves the shown text and FChanged as they were.
    if (!TDlgWxExpressTrackModify_UI::Show(this, FTrackID))
        return;
    LoadTrack(FTrackID);
    FChanged = true;
}

bool TDlgWxExpressTrackView_UI::Show(QWidget* AOwner, int ATrackID)
{
    // The dialog lives on the stack and runs modally; FChanged is read after exec whichever way
    // the dialog was closed.
    TDlgWxExpressTrackView dlg(AOwner);
    dlg.LoadTrack(ATrackID);
    dlg.exec();
    return dlg.FChanged;
}
