/*
 * Builds a text pane whose three tool buttons run the refresh hook and the copy methods through
 * TProcedure::Guarded. The copy methods work on the read-only plain-text control and confirm with
 * a short hint over it. All three return silently on an empty document; Sub_Copy_Selected refuses
 * without a selection, and Sub_Copy_SelectedOrAll falls back to the whole text.
 */
#include "views/base_frame_data_richedit.h"

#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TBaseFrameDataRichedit::TBaseFrameDataRichedit(QWidget* AParent) : TBaseFrameDataControl(AParent)
{
    btnBaseRefresh = AddToolButton(QStringLiteral("btnBaseRefresh"), QStringLiteral("刷新"));
    btnBaseCopySelected = AddToolButton(QStringLiteral("btnBaseCopySelected"), QStringLiteral("复制选中"));
    btnBaseCopyAll = AddToolButton(QStringLiteral("btnBaseCopyAll"), QStringLiteral("复制全部"));

    FRichEdit = new QPlainTextEdit(this);
    FRichEdit->setObjectName(QStringLiteral("RichEdit1"));
    FRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FRichEdit->setReadOnly(true);
    FRichEdit->clear();
    // Stretch factor 1 gives the text control all the spare height of the client area below the
    // tool bar.
    ClientLayout()->addWidget(FRichEdit, 1);

    // Each click is handed to TProcedure::Guarded, so an exception from the refresh hook or a copy
    // is dealt with there instead of escaping into the event loop.
    connect(btnBaseRefresh, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseRefreshClick(); }); });
    connect(btnBaseCopySelected, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { Sub_Copy_Selected(); }); });
    connect(btnBaseCopyAll, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { Sub_Copy_All(); }); });
}

void TBaseFrameDataRichedit::Sub_Copy_All()
{
    if (FRichEdit->document()->isEmpty())
        return;
    // Selecting everything replaces any selection the user had and moves the caret; copy() then
    // takes the whole text because it copies the current selection.
    FRichEdit->selectAll();
    FRichEdit->setFocus();
    FRichEdit->copy();
    TProcedure::ShowHintText(FRichEdit, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Sub_Copy_Selected()
{
    if (FRichEdit->document()->isEmpty())
        return;
    // Without a selection copy() would put nothing on the clipboard, so the user gets a stop hint
    // instead of a success message.
    if (!FRichEdit->textCursor().hasSelection()) {
        TProcedure::ShowHintText(FRichEdit, QStringLiteral("复制失败，请先选中要复制的文字！"), 1500,
                                 MsgFlags::IconStop);
        return;
    }
    FRichEdit->copy();
    TProcedure::ShowHintText(FRichEdit, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Sub_Copy_SelectedOrAll()
{
    if (FRichEdit->document()->isEmpty())
        return;
    if (FRichEdit->textCursor().hasSelection()) {
        FRichEdit->copy();
    } else {
        // Everything, without disturbing the caret.
        QApplication::clipboard()->setText(FRichEdit->toPlainText());
    }
    TProcedure::ShowHintText(FRichEdit, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Clear()
{
    FRichEdit->clear();
}

void TBaseFrameDataRichedit::SetBgColor_InfoBK()
{
    // $00E1FFFF written as blue-green-red.
    QPalette p = FRichEdit->palette();
    // Only the Base role changes, so just the text area's background turns pale yellow.
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    FRichEdit->setPalette(p);
}
