#pragma once

#include <QStackedWidget>
#include <QWidget>

// Base of the Kiblets' tab forms. Before the form goes away (tab closed, program closing) the
// host asks CloseQuery, which saves what the user is editing; false keeps the form.
class TBaseChildForm : public QWidget {
    Q_OBJECT
public:
    explicit TBaseChildForm(QWidget* parent = nullptr);
    bool IsFirstActive = true;
    virtual bool CloseQuery() { return true; }
    // Called the first time the form is shown in the stack.
    virtual void FormActivate() {}
    // Puts what the form keeps between runs into the options; called before the options file is
    // written and before the form is closed, never from a destructor.
    virtual void SaveOptions() {}
};

// The area under the tab strip where the tab forms live, one at a time. Each form class exists
// at most once: showing it again shows the same window with its state.
class TChildFormHost : public QStackedWidget {
    Q_OBJECT
public:
    explicit TChildFormHost(QWidget* parent = nullptr);

    // Shows the form of that registered class, creating it the first time. Null when the class
    // is not registered.
    QWidget* ShowMdiChildForm(const QString& AFormClass);
    QWidget* FindChildForm(const QString& AFormClass) const;
    // Asks the form to close; false when it refused.
    bool CloseChildForm(const QString& AFormClass);
    // Asks every form, last first; false as soon as one refuses.
    bool CloseQueryAll();
    // SaveOptions of every form, last first.
    void SaveOptionsAll();
    // Frees every form, last first.
    void FreeAll();

private:
    QWidget* FLastModuleForm = nullptr;
};
