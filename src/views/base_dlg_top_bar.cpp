/*
 * Provides the common dialog with a top tool bar: a bar whose stretch pushes "关闭返回" to the right,
 * above a client panel. The close button and Escape both reject. The first show restyles the
 * tool-bar panels, then fixes size and position, as the OK/Cancel base does. Each activation calls
 * FormActivate, with exceptions shown in a message box.
 */
#include "views/base_dlg_top_bar.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "host/layout_utils.h"
#include "views/dialog_placement.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"
#include "views/tx_fonts.h"


TBaseDlgTopBar::TBaseDlgTopBar(QWidget* AOwner)
    : QDialog(AOwner), pnlToolbar(new QFrame(this)), btnClose(new QToolButton(pnlToolbar)), pnlClient(new QWidget(this))
{
    setFont(TxFonts::SongPixels(12));
    CallerHandle = AOwner;

    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("关闭返回"));
    btnClose->setAutoRaise(true);
    btnClose->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TxToolGlyphs::Dress(btnClose, TxToolGlyphs::Back, QStringLiteral("关闭这个窗口 (Esc)"));

    auto* bar = new QHBoxLayout(pnlToolbar);
    bar->setSpacing(2);
    // The stretch is placed before btnClose so that the button sits at the right end and tools
    // inserted before the stretch line up on the left.
    bar->addStretch(1);
    bar->addWidget(btnClose);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(pnlToolbar);
    root->addWidget(pnlClient, 1);

    // This first pass finds only pnlToolbar; panels a subclass adds are styled in setVisible.
    UnifyToolbarStyles();
    // The lambda catches exceptions from a btnCloseClick override so that they reach a message box
    // instead of the event loop.
    connect(btnClose, &QToolButton::clicked, this, [this] {
        try {
            btnCloseClick();
        } catch (const std::exception& e) {
            TProcedure::ShowExceptionBox(e, this);
        }
    });
}

void TBaseDlgTopBar::UnifyToolbarStyles()
{
    for (const char* name : {"pnlToolbar", "pnlSpace", "pnlBack"}) {
        if (auto* panel = findChild<QWidget*>(QLatin1String(name)))
            TLayoutUtils::SetToolBarAsMaster(panel);
    }
}

void TBaseDlgTopBar::setVisible(bool AVisible)
{
    if (AVisible && !FPrepared) {
        FPrepared = true;
        if (TxDialogPlacement::WantsOwnTaskbarButton(metaObject()->className()) && parentWidget())
            setParent(nullptr, windowFlags());
        // Styling runs before adjustSize so that the styled bar heights count in the size that is
        // then fixed.
        UnifyToolbarStyles();
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        setFixedSize(size());
        if (QScreen* s = screen())
            move(TxDialogPlacement::DialogPosition(s->availableGeometry(), size()));
    }
    QDialog::setVisible(AVisible);
}

void TBaseDlgTopBar::btnCloseClick() { reject(); }

void TBaseDlgTopBar::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        AEvent->accept();
        // Escape calls reject directly, so an override of btnCloseClick does not run for the key.
        reject();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void TBaseDlgTopBar::changeEvent(QEvent* AEvent)
{
    QDialog::changeEvent(AEvent);
    // Only gaining activation continues; losing it also sends ActivationChange.
    if (AEvent->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (IsFirstActive) {
        raise();
        activateWindow();
        TxDialogPlacement::MoveCaretToEnd(focusWidget());
    }
    try {
        FormActivate();
    } catch (const std::exception& e) {
        TProcedure::ShowExceptionBox(e, this);
    }
}
