#pragma once

class QWidget;

// The one tool-bar look of the program. Master bars are 34 high with buttons 3 px from the top,
// detail bars 27 high with 1 px. A button whose "Tag" property holds a number shows only in the
// styles whose digit that number contains (12: both, 2: detail bars only). Every button gets the
// hand cursor.
class TLayoutUtils {
public:
    static void SetToolBarAsMaster(QWidget* APanel) { SetToolBarStyle(APanel, 1); }
    static void SetToolBarAsDetail(QWidget* APanel) { SetToolBarStyle(APanel, 2); }
    static void SetToolBarStyle(QWidget* APanel, int AStyle);
};
