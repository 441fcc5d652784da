/*
 * Formats and shows the program's message boxes, error boxes, hints and popup menus. Boxes go
 * through TxUserPrompt::Current() and hints through TxHintPanel. Every error path
 * (ShowExceptionBox, ShowDbError other than a lost connection, PostWithExceptionBox and Guarded)
 * ends in an error box built by ExceptionBoxText with style 16.
 */
#include "views/procedure_messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "data/dataset.h"
#include "platform/user_prompt.h"
#include "views/hint_panel.h"

QString TProcedure::MsgBoxText(const QString& AText)
{
    QString s = AText;
    // Only the literal marker is replaced. Real line breaks already in the text are left as they
    // are.
    return s.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
}

int TProcedure::MsgBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption)
{
    return TxUserPrompt::Current().MessageBox(AOwner, MsgBoxText(AText), AFlags, ACaption);
}

void TProcedure::ShowHintText(QWidget* AControl, const QString& AText, int AMilliseconds, int AIconFlag)
{
    THintPanel* panel = TxHintPanel::ShowHintPanel_Center(AControl, 400, 70, AText, AIconFlag, AMilliseconds);
    // The colour is set only when the hint panel call returns a panel.
    if (panel)
        panel->SetColor(THintPanel::DefaultColor());
}

bool TProcedure::CloseHintText(QWidget* AControl) { return TxHintPanel::CloseHintPanel(AControl); }

QString TProcedure::ExceptionBoxText(const QString& AMessage, const QString& AFirstLine)
{
    // With a first line, the head is that line plus an empty line: "Save failed" and "x" give
    // "Save failed\r\n\r\nx". Without one, the stock line is followed by a single CR LF.
    const QString head = AFirstLine.isEmpty() ? QStringLiteral("出现错误提示，内容如下：\r\n")
                                              : AFirstLine + QStringLiteral("\r\n\r\n");
    return head + AMessage;
}

void TProcedure::ShowExceptionBox(const std::exception& AException, QWidget* AOwner, const QString& AFirstLine)
{
    // what() is read as UTF-8.
    ShowExceptionBox(QString::fromUtf8(AException.what()), AOwner, AFirstLine);
}

void TProcedure::ShowExceptionBox(const QString& AMessage, QWidget* AOwner, const QString& AFirstLine)
{
    TxUserPrompt::Current().MessageBox(AOwner, ExceptionBoxText(AMessage, AFirstLine), 16,
                                       QStringLiteral("错误提示"));
}

void TProcedure::ShowDbError(const TDbError& AError, QWidget* AOwner, const QString& AFirstLine)
{
    // A lost connection shows the raw error text under its own caption, and AFirstLine is ignored.
    if (AError.Kind == TDbErrorKind::ConnectionLost) {
        TxUserPrompt::Current().MessageBox(AOwner, AError.Text, 16, QStringLiteral("数据库连接失败"));
        return;
    }
    ShowExceptionBox(AError.Text, AOwner, AFirstLine);
}

QPoint TProcedure::PopupUnderControlPos(const QPoint& ABottomLeft, const QPoint& ABottomRight, int AControlWidth,
                                        int AScreenRight)
{
    // For example, with the bottom-left corner at x 1800, a width of 100 and the screen ending at
    // 1920: 1800 + 100 + 50 = 1950, which is beyond 1920, so the bottom-right corner is used.
    if (AScreenRight < ABottomLeft.x() + AControlWidth + 50)
        return ABottomRight;
    return ABottomLeft;
}

void TProcedure::PopupUnderControl(QMenu* AMenu, QWidget* AControl)
{
    if (!AMenu || !AControl)
        return;
    const QPoint bl = AControl->mapToGlobal(QPoint(0, AControl->height()));
    const QPoint br = AControl->mapToGlobal(QPoint(AControl->width(), AControl->height()));
    QScreen* screen = AControl->screen() ? AControl->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the right end is placed far past the control, so the left corner is
    // kept.
    const int screenRight = screen ? screen->geometry().x() + screen->geometry().width() : bl.x() + 100000;
    AMenu->popup(PopupUnderControlPos(bl, br, AControl->width(), screenRight));
}

bool TProcedure::PostWithExceptionBox(TDataSet* ADataSet, QWidget* AOwner)
{
    if (!ADataSet)
        return false;
    if (ADataSet->Post())
        return true;
    const QString error = ADataSet->LastError();
    // An empty LastError after a failed Post is taken as a refusal and returns false with no box.
    if (error.isEmpty())
        return false;
    QWidget* owner = AOwner;
    // The owner is chosen in order: the caller's widget, then the window of the dataset's nearest
    // widget ancestor, then the focused widget's window, then the active window. It may still end
    // up null.
    for (QObject* o = ADataSet->parent(); !owner && o; o = o->parent()) {
        if (o->isWidgetType())
            owner = static_cast<QWidget*>(o)->window();
    }
    if (!owner && QApplication::focusWidget())
        owner = QApplication::focusWidget()->window();
    if (!owner)
        owner = QApplication::activeWindow();
    ShowExceptionBox(error, owner);
    return false;
}

void TProcedure::Guarded(QWidget* AOwner, const std::function<void()>& AWork)
{
    // Catch clauses are tried in order, so TDataSetAbort is silenced before the std::exception
    // clause can see it.
    try {
        AWork();
    } catch (const TDataSetAbort&) {
    } catch (const std::exception& e) {
        ShowExceptionBox(e, AOwner);
    } catch (...) {
        // Anything not derived from std::exception gets a stock message, because there is no text
        // to show.
        ShowExceptionBox(QStringLiteral("未知错误"), AOwner);
    }
}
