/*
 * Provides the common OK/Cancel dialog: a client panel above a 45-pixel bar with the two buttons
 * on the right. Clicks go through OnOKClicked and OnCancelClicked. Each sets the modal result,
 * calls the virtual handler, and closes only if the handler left that result in place. The first
 * show fixes size and position. Each activation calls FormActivate. Exceptions from the virtual
 * hooks end in a message box.
 */
#include "views/base_dlg_ok_cancel.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "views/dialog_placement.h"
#include "views/procedure_messages.h"
#include "views/tx_fonts.h"

TBaseDlgOKCancel::TBaseDlgOKCancel(QWidget* AOwner)
    : QDialog(AOwner), pnlClient(new QWidget(this)), pnlOKCancel(new QFrame(this)),
      btnOK(new QPushButton(QStringLiteral("确定"), pnlOKCancel)),
      btnCancel(new QPushButton(QStringLiteral("取消"), pnlOKCancel))
{
    setFont(TxFonts::SongPixels(12));
    setSizeGripEnabled(false);
    CallerHandle = AOwner;

    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlOKCancel->setObjectName(QStringLiteral("pnlOKCancel"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    pnlOKCancel->setFixedHeight(45);

    auto* buttons = new QHBoxLayout(pnlOKCancel);
    buttons->setContentsMargins(10, 8, 10, 8);
    // The stretch comes first, which pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Stretch factor 1 gives the client panel all spare height; the button bar keeps its fixed 45.
    root->addWidget(pnlClient, 1);
    root->addWidget(pnlOKCancel);

    // OK is the default button so Enter in an edit confirms, as the OK kind does.
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TBaseDlgOKCancel::OnOKClicked);
    connect(btnCancel, &QPushButton::clicked, this, &TBaseDlgOKCancel::OnCancelClicked);
}

void TBaseDlgOKCancel::setVisible(bool AVisible)
{
    // FPrepared limits this work to the first show; showing the dialog again after hiding it keeps
    // its size and place.
    if (AVisible && !FPrepared) {
        FPrepared = true;
        // Dropping the parent while keeping the flags makes the dialog a top-level window. This
        // runs before QDialog::setVisible, because setParent hides the widget. CallerHandle still
        // holds the owner.
        if (TxDialogPlacement::WantsOwnTaskbarButton(metaObject()->className()) && parentWidget())
            setParent(nullptr, windowFlags());
        // WA_Resized is set only when someone called resize. Otherwise the size hint is used, and
        // setFixedSize then freezes the result.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        setFixedSize(size());
        if (QScreen* s = screen())
            move(TxDialogPlacement::DialogPosition(s->availableGeometry(), size()));
    }
    QDialog::setVisible(AVisible);
}

void TBaseDlgOKCancel::btnOKClick() { btnOK->setFocus(); }

void TBaseDlgOKCancel::OnOKClicked()
{
    // mrOk is set before the handler runs so that the handler can veto with mrNone. An exception
    // also resets it to mrNone, so the dialog stays open after the error box.
    FModalResult = mrOk;
    try {
        btnOKClick();
    } catch (const std::exception& e) {
        FModalResult = mrNone;
        TProcedure::ShowExceptionBox(e, this);
    }
    if (FModalResult == mrOk)
        done(QDialog::Accepted);
}

void TBaseDlgOKCancel::OnCancelClicked()
{
    // Unlike OK, an exception here leaves mrCancel, so the dialog still closes after the error
    // box.
    FModalResult = mrCancel;
    try {
        btnCancelClick();
    } catch (const std::exception& e) {
        TProcedure::ShowExceptionBox(e, this);
    }
    if (FModalResult == mrCancel)
        done(QDialog::Rejected);
}

void TBaseDlgOKCancel::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        // Clicking the button sends Escape through OnCancelClicked, so btnCancelClick and its veto
        // apply to the key too.
        btnCancel->click();
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void TBaseDlgOKCancel::changeEvent(QEvent* AEvent)
{
    QDialog::changeEvent(AEvent);
    // ActivationChange comes both when the window gains activation and when it loses it; only
    // gaining continues.
    if (AEvent->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (IsFirstActive) {
        raise();
        activateWindow();
        TxDialogPlacement::MoveCaretToEnd(focusWidget());
    }
    try {
        // FormActivate runs on every activation, after the IsFirstActive block.
        FormActivate();
    } catch (const std::exception& e) {
        TProcedure::ShowExceptionBox(e, this);
    }
}

void TBaseDlgOKCancel::UnifyFormStyles_TopBar()
{
    auto* panel = findChild<QWidget*>(QStringLiteral("pnlTopToolbar"));
    if (!panel)
        return;
    if (auto* frame = qobject_cast<QFrame*>(panel))
        frame->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(39);
    if (QLayout* l = panel->layout()) {
        QMargins m = l->contentsMargins();
        m.setTop(4);
        l->setContentsMargins(m);
    }
    const auto buttons = panel->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        const auto* tool = qobject_cast<QToolButton*>(b);
        const auto* push = qobject_cast<QPushButton*>(b);
        // Only flat buttons are restyled: auto-raise tool buttons and flat push buttons.
        const bool flat = (tool && tool->autoRaise()) || (push && push->isFlat());
        if (!flat)
            continue;
        b->setFixedHeight(29);
        // The button is moved by hand only when the panel has no layout, because a layout would
        // reposition it.
        if (!panel->layout())
            b->move(b->x(), 4);
        b->setCursor(Qt::PointingHandCursor);
    }
}
