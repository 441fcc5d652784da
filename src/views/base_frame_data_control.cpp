/*
 * Provides a frame widget, not a dialog: a 41-pixel tool bar above a client layout. AddToolButton
 * inserts each new button at FToolBarInsertAt and moves that index on, so buttons appear in call
 * order to the left of the stretch. The close button sits after the stretch and stays hidden until
 * ToolBar_ShowCloseButton. The first show runs AfterFirstShow once.
 */
#include "views/base_frame_data_control.h"

#include "host/layout_utils.h"

#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"
#include "views/tx_fonts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TBaseFrameDataControl::TBaseFrameDataControl(QWidget* AParent)
    : QWidget(AParent)
    , pnlBasicToolBar(new QFrame(this))
    , btnBaseClose(new QToolButton(pnlBasicToolBar))
    , FToolBarLayout(new QHBoxLayout(pnlBasicToolBar))
    , FClientLayout(new QVBoxLayout)
{
    setFont(TxFonts::SongPixels(12));

    pnlBasicToolBar->setObjectName(QStringLiteral("pnlBasicToolBar"));
    pnlBasicToolBar->setFixedHeight(41);
    FToolBarLayout->setSpacing(2);
    FToolBarLayout->addStretch(1);

    btnBaseClose->setObjectName(QStringLiteral("btnBaseClose"));
    btnBaseClose->setText(QStringLiteral("关闭返回"));
    btnBaseClose->setAutoRaise(true);
    btnBaseClose->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TxToolGlyphs::Dress(btnBaseClose, TxToolGlyphs::Back, QStringLiteral("关闭这个窗口"));
    btnBaseClose->hide();
    // btnBaseClose is added after the stretch, so buttons inserted at lower indices stay to its
    // left.
    FToolBarLayout->addWidget(btnBaseClose);
    connect(btnBaseClose, &QToolButton::clicked, this, [this] {
        try {
            btnBaseCloseClick();
        } catch (const std::exception& e) {
            TProcedure::ShowExceptionBox(e, this);
        }
    });

    FClientLayout->setContentsMargins(0, 0, 0, 0);
    FClientLayout->setSpacing(0);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(pnlBasicToolBar);
    root->addLayout(FClientLayout, 1);

    ToolBar_SetAsMaster();
}

QToolButton* TBaseFrameDataControl::AddToolButton(const QString& AObjectName, const QString& ACaption)
{
    auto* b = new QToolButton(pnlBasicToolBar);
    b->setObjectName(AObjectName);
    b->setText(ACaption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCursor(Qt::PointingHandCursor);
    // The post-increment keeps the order: a second call inserts just after the first button, still
    // before the stretch.
    FToolBarLayout->insertWidget(FToolBarInsertAt++, b);
    return b;
}

int TBaseFrameDataControl::GetMasterKeyID() const
{
    // Without a master frame the key is 0.
    return F_FrameMaster ? F_FrameMaster->GetCurrentKeyID() : 0;
}

void TBaseFrameDataControl::ToolBar_HideAllButtons()
{
    // findChildren searches recursively, so btnBaseClose and any nested buttons are hidden too.
    for (QAbstractButton* b : pnlBasicToolBar->findChildren<QAbstractButton*>())
        b->hide();
}

void TBaseFrameDataControl::ToolBar_HideAllButtons_HoldRefreshToolsBox()
{
    for (QAbstractButton* b : pnlBasicToolBar->findChildren<QAbstractButton*>()) {
        const QString name = b->objectName();
        // Only the two named buttons are spared; if they are already hidden, they stay hidden,
        // since nothing here shows them.
        if (name != QLatin1String("btnBaseRefresh") && name != QLatin1String("btnBaseToolsBox"))
            b->hide();
    }
}

void TBaseFrameDataControl::ToolBar_HidePanel()
{
    pnlBasicToolBar->hide();
}

void TBaseFrameDataControl::ToolBar_HideToolsBox()
{
    if (auto* w = findChild<QWidget*>(QStringLiteral("btnBaseGrid_ToolsBox")))
        w->hide();
}

void TBaseFrameDataControl::ToolBar_ShowCloseButton()
{
    btnBaseClose->show();
    // A descendant named "btnClose" is shown as well, when one exists.
    if (auto* w = findChild<QWidget*>(QStringLiteral("btnClose")))
        w->show();
}

void TBaseFrameDataControl::btnBaseCloseClick()
{
    // Only a frame that lives in a form of its own closes it, as cancelled.
    QWidget* form = window();
    // window() returns the frame itself when it has no parent window; there is then no form to
    // close.
    if (!form || form == this)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(form))
        dialog->reject();
    else if (form->parentWidget())   // a secondary window; never the program's main window
        form->close();
}

void TBaseFrameDataControl::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    if (FIsFirstShow) {
        // The flag is cleared before AfterFirstShow runs, so a failing call or a later show does
        // not run it again.
        FIsFirstShow = false;
        try {
            AfterFirstShow();
        } catch (const std::exception& e) {
            TProcedure::ShowExceptionBox(e, this);
        }
    }
}

void TBaseFrameDataControl::SetToolBarStyle(int AStyle)
{
    TLayoutUtils::SetToolBarStyle(pnlBasicToolBar, AStyle);
}
