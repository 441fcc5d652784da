/*
 * Keeps the Kiblets' tab forms in a stacked widget, one instance per form class, found again
 * through a dynamic property that records the class each form was made as. Showing creates a form
 * through the class registry only when none is found; closing asks the form, saves its options,
 * then removes and deletes it. The bulk operations walk the stack from the last index down.
 */
#include "host/child_form_host.h"

#include "host/tab_modules.h"

namespace {
const char* const kClassProperty = "childFormClass";
}

TBaseChildForm::TBaseChildForm(QWidget* parent) : QWidget(parent) {}

TChildFormHost::TChildFormHost(QWidget* parent) : QStackedWidget(parent) {}

QWidget* TChildFormHost::FindChildForm(const QString& AFormClass) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->property(kClassProperty).toString() == AFormClass)
            return widget(i);
    return nullptr;
}

QWidget* TChildFormHost::ShowMdiChildForm(const QString& AFormClass)
{
    QWidget* form = FindChildForm(AFormClass);
    const bool created = form == nullptr;
    if (created) {
        form = TFormClassRegistry::Create(AFormClass, this);
        if (!form)
            return nullptr;
        // Tagged with the class name so FindChildForm returns this same instance next time instead
        // of a new one being created.
        form->setProperty(kClassProperty, AFormClass);
        form->setWindowTitle(QString());
        addWidget(form);
    }
    setCurrentWidget(form);
    form->show();
    // IsFirstActive is cleared before FormActivate runs, so activation happens once per form even
    // when it is shown again later.
    if (auto* child = qobject_cast<TBaseChildForm*>(form); child && child->IsFirstActive) {
        child->IsFirstActive = false;
        child->FormActivate();
    }
    FLastModuleForm = form;
    return form;
}

bool TChildFormHost::CloseChildForm(const QString& AFormClass)
{
    QWidget* form = FindChildForm(AFormClass);
    if (!form)
        return true;
    auto* child = qobject_cast<TBaseChildForm*>(form);
    if (child && !child->CloseQuery())
        return false;
    if (child)
        child->SaveOptions();
    removeWidget(form);
    // Cleared before the delete so the host never keeps a pointer to the freed form.
    if (FLastModuleForm == form)
        FLastModuleForm = nullptr;
    delete form;
    return true;
}

bool TChildFormHost::CloseQueryAll()
{
    for (int i = count() - 1; i >= 0; --i)
        if (auto* child = qobject_cast<TBaseChildForm*>(widget(i)); child && !child->CloseQuery())
            return false;
    return true;
}

void TChildFormHost::SaveOptionsAll()
{
    for (int i = count() - 1; i >= 0; --i)
        if (auto* child = qobject_cast<TBaseChildForm*>(widget(i)))
            child->SaveOptions();
}

void TChildFormHost::FreeAll()
{
    for (int i = count() - 1; i >= 0; --i) {
        QWidget* w = widget(i);
        removeWidget(w);
        delete w;
    }
    FLastModuleForm = nullptr;
}
