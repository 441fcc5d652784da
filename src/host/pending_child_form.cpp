/*
 * A tab form that shows one centered line of text, and can be registered under any form class
 * name.
 */
#include "host/pending_child_form.h"

#include "host/tab_modules.h"

#include <QLabel>
#include <QVBoxLayout>

TPendingChildForm::TPendingChildForm(QWidget* parent) : TBaseChildForm(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("此功能正在建设中。"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void TPendingChildForm::RegisterAs(const QString& AClassName)
{
    // The factory ignores the name it was registered under; each creation makes a new form
    // parented to the widget it is given.
    TFormClassRegistry::RegisterClass(AClassName, [](QWidget* parent) { return new TPendingChildForm(parent); });
}
