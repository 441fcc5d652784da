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

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setReadOnly(true);
    RichEdit1->clear();
    ClientLayout()->addWidget(RichEdit1, 1);

    connect(btnBaseRefresh, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseRefreshClick(); }); });
    connect(btnBaseCopySelected, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { Sub_Copy_Selected(); }); });
    connect(btnBaseCopyAll, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { Sub_Copy_All(); }); });
}

void TBaseFrameDataRichedit::Sub_Copy_All()
{
    if (RichEdit1->document()->isEmpty())
        return;
    RichEdit1->selectAll();
    RichEdit1->setFocus();
    RichEdit1->copy();
    TProcedure::ShowHintText(RichEdit1, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Sub_Copy_Selected()
{
    if (RichEdit1->document()->isEmpty())
        return;
    if (!RichEdit1->textCursor().hasSelection()) {
        TProcedure::ShowHintText(RichEdit1, QStringLiteral("复制失败，请先选中要复制的文字！"), 1500,
                                 MsgFlags::IconStop);
        return;
    }
    RichEdit1->copy();
    TProcedure::ShowHintText(RichEdit1, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Sub_Copy_SelectedOrAll()
{
    if (RichEdit1->document()->isEmpty())
        return;
    if (RichEdit1->textCursor().hasSelection()) {
        RichEdit1->copy();
    } else {
        // Everything, without disturbing the caret.
        QApplication::clipboard()->setText(RichEdit1->toPlainText());
    }
    TProcedure::ShowHintText(RichEdit1, QStringLiteral("复制成功！"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataRichedit::Clear()
{
    RichEdit1->clear();
}

void TBaseFrameDataRichedit::SetBgColor_InfoBK()
{
    // $00E1FFFF written as blue-green-red.
    QPalette p = RichEdit1->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    RichEdit1->setPalette(p);
}
