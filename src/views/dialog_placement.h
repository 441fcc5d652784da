#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// What the dialog bases share: where a dialog first appears and where the caret goes when it
// first becomes active.
class TxDialogPlacement {
public:
    // Centred across the work area, two fifths of the spare height above it; never off the
    // top-left edge.
    static QPoint DialogPosition(const QRect& AWorkArea, const QSize& ADialog);
    // Caret after the last character of an edit or memo; for an editable drop-down the
    // selection starts at the end. Other widgets are left alone.
    static void MoveCaretToEnd(QWidget* AControl);
    // Windows whose class name contains "Login" get their own task-bar button.
    static bool WantsOwnTaskbarButton(const char* AClassName);
};
