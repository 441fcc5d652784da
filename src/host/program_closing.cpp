#include "host/program_closing.h"

#include "platform/user_prompt.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
int GRequests = 0;
bool GEnding = false;

bool IsOpenModal(const QWidget* AWidget)
{
    return AWidget && AWidget->isWindow() && AWidget->isVisible() && AWidget->isModal();
}

void CloseAsCancelled(QWidget* AWindow)
{
    if (auto* dialog = qobject_cast<QDialog*>(AWindow))
        dialog->reject();
    else
        AWindow->close();
}

// A modal dialog shown after the close began (the code behind a closed dialog opens the next
// one) is closed as soon as its own loop runs: closing it while it is being shown would leave
// its exec() waiting on a hidden dialog.
class TLateDialogCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AWatched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(AWatched);
            if (w->isWindow() && w->isModal()) {
                const QPointer<QWidget> guard(w);
                QMetaObject::invokeMethod(
                    this,
                    [guard] {
                        if (IsOpenModal(guard))
                            CloseAsCancelled(guard);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

QPointer<TLateDialogCloser> GCloser;

} // namespace

void TxProgramClosing::NoteRequest() { ++GRequests; }
int TxProgramClosing::Requests() { return GRequests; }
bool TxProgramClosing::Ending() { return GEnding; }
void TxProgramClosing::SetEnding(bool AEnding) { GEnding = AEnding; }

void TxProgramClosing::BeginUnattended()
{
    GEnding = true;
    TxUserPrompt::BeginUnattended();
    if (!GCloser && qApp) {
        GCloser = new TLateDialogCloser(qApp);
        qApp->installEventFilter(GCloser);
    }
    RejectOpenDialogs();
}

bool TxProgramClosing::Unattended() { return TxUserPrompt::Unattended(); }

int TxProgramClosing::RejectOpenDialogs()
{
    int closed = 0;
    QList<QWidget*> tried;
    // The innermost first (the active one), so that each one's caller runs on before the dialog
    // around it ends.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (tried.contains(modal))
            break;   // it refused; the others are still closed below
        tried << modal;
        const QPointer<QWidget> guard(modal);
        CloseAsCancelled(modal);
        if (!IsOpenModal(guard))
            ++closed;
    }
    // Those not on top of the stack (window-modal ones, one behind a dialog that refused).
    QList<QPointer<QWidget>> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsOpenModal(w) && !tried.contains(w))
            others << w;
    for (const QPointer<QWidget>& w : others) {
        if (!IsOpenModal(w))
            continue;
        CloseAsCancelled(w);
        if (!IsOpenModal(w))
            ++closed;
    }
    return closed;
}

void TxProgramClosing::Reset()
{
    GEnding = false;
    TxUserPrompt::EndUnattended();
    delete GCloser;
}
