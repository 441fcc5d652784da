/*
 * Stateless helpers used by the dialog bases.
 */
#include "views/dialog_placement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>
#include <cstring>

QPoint TxDialogPlacement::DialogPosition(const QRect& AWorkArea, const QSize& ADialog)
{
    int left = (AWorkArea.width() - ADialog.width()) / 2;
    // Example: work area 1000×800 at (0,0) and dialog 400×300 give left = (1000−400)/2 = 300 and
    // top = round(500×2/5) = 200, so the dialog goes at (300,200).
    int top = static_cast<int>(std::nearbyint((AWorkArea.height() - ADialog.height()) * 2.0 / 5.0));
    // A dialog larger than the work area gives negative offsets; these are clamped to the area's
    // top-left corner.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    return AWorkArea.topLeft() + QPoint(left, top);
}

void TxDialogPlacement::MoveCaretToEnd(QWidget* AControl)
{
    if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        edit->setCursorPosition(edit->text().length());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(AControl)) {
        memo->moveCursor(QTextCursor::End);
    } else if (auto* rich = qobject_cast<QTextEdit*>(AControl)) {
        rich->moveCursor(QTextCursor::End);
    } else if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
        // Only an editable combo has a line edit; for other combos nothing changes.
        if (QLineEdit* line = combo->lineEdit())
            line->setCursorPosition(line->text().length());
    }
}

bool TxDialogPlacement::WantsOwnTaskbarButton(const char* AClassName)
{
    // A null class name gives false; the match is a case-sensitive substring test.
    return AClassName && std::strstr(AClassName, "Login") != nullptr;
}
