#pragma once

#include "data/db_error.h"

#include <QPoint>
#include <QString>
#include <exception>
#include <functional>

class QMenu;
class QWidget;
class TDataSet;

// The message helpers every screen uses. Every box goes through the program's one answerer
// (TxUserPrompt), so nothing here ever opens a QMessageBox itself.
class TProcedure {
public:
    // "#13#10" written into a message stands for a line break (CR LF).
    static QString MsgBoxText(const QString& AText);
    // Shows the box owned by AOwner with the classic style flags (16 stop, 32 question, 48 warning,
    // 64 information, + 4 for Yes/No); an empty caption leaves the default one. Answers the button
    // pressed (6 = Yes).
    static int MsgBox(QWidget* AOwner, const QString& AText, int AFlags = 0, const QString& ACaption = QString());

    // A transient hint centred over the control, 400 x 70, closing itself after 1500 ms.
    static void ShowHintText(QWidget* AControl, const QString& AText, int AMilliseconds = 1500,
                             int AIconFlag = 64);
    static bool CloseHintText(QWidget* AControl);

    // The error box: the first line and an empty line (or the stock opening line when none is
    // given), then the message.
    static QString ExceptionBoxText(const QString& AMessage, const QString& AFirstLine = QString());
    static void ShowExceptionBox(const std::exception& AException, QWidget* AOwner,
                                 const QString& AFirstLine = QString());
    static void ShowExceptionBox(const QString& AMessage, QWidget* AOwner, const QString& AFirstLine = QString());

    // An error of the data layer: a lost connection shows the connection message (caption
    // "数据库连接失败"), anything else the error box with AFirstLine.
    static void ShowDbError(const TDbError& AError, QWidget* AOwner, const QString& AFirstLine = QString());

    // Runs a handler that the event loop called: nothing may escape it. A refusal by a dataset
    // event (TDataSetAbort) ends it quietly; any other exception shows the error box.
    static void Guarded(QWidget* AOwner, const std::function<void()>& AWork);

    // Posts the dataset; a failure shows the error box, owned by the window that holds the
    // dataset (or the focused one), and answers false. A refusal by an event shows nothing.
    static bool PostWithExceptionBox(TDataSet* ADataSet, QWidget* AOwner = nullptr);

    // Pops the menu up below the control's left edge, or below its right edge when the control
    // would run within 50 pixels of the screen's right side. Non-blocking.
    static void PopupUnderControl(QMenu* AMenu, QWidget* AControl);
    // The position rule on its own: the screen positions of the control's bottom-left and
    // bottom-right corners and the right end of the screen.
    static QPoint PopupUnderControlPos(const QPoint& ABottomLeft, const QPoint& ABottomRight, int AControlWidth,
                                       int AScreenRight);
};
