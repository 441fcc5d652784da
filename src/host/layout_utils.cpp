/*
 * Applies the program's tool-bar look, and makes the named splitters and empty panes that forms
 * are built from.
 */
#include "host/layout_utils.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>

void TLayoutUtils::SetToolBarStyle(QWidget* APanel, int AStyle)
{
    if (!APanel)
        return;
    // Style 1 is the master look; any other value gives the detail look.
    const bool master = AStyle == 1;
    if (auto* frame = qobject_cast<QFrame*>(APanel))
        frame->setFrameShape(QFrame::NoFrame);
    APanel->setFixedHeight(master ? 34 : 27);
    if (QLayout* l = APanel->layout())
        l->setContentsMargins(2, master ? 3 : 1, 2, master ? 3 : 1);
    const QChar digit = master ? u'1' : u'2';
    for (QAbstractButton* b : APanel->findChildren<QAbstractButton*>()) {
        const int tag = b->property("Tag").toInt();
        // Tag 12 contains both digits and shows in both looks, while tag 2 is hidden on master
        // bars. A missing or non-number Tag reads as 0 and never hides. Buttons are only ever
        // hidden here, never shown again.
        if (tag > 0 && !b->isHidden() && !QString::number(tag).contains(digit))
            b->hide();
        b->setCursor(Qt::PointingHandCursor);
    }
}

QSplitter* TLayoutUtils::NewSplitter(Qt::Orientation AOrientation, QWidget* AParent, const QString& AName)
{
    auto* splitter = new QSplitter(AOrientation, AParent);
    splitter->setObjectName(AName);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(4);
    return splitter;
}

QWidget* TLayoutUtils::NewPane(QWidget* AParent, const QString& AName)
{
    auto* pane = new QWidget(AParent);
    pane->setObjectName(AName);
    (new QVBoxLayout(pane))->setContentsMargins(0, 0, 0, 0);
    // The layout made above belongs to the pane; callers reach it through the pane's layout().
    return pane;
}
