#pragma once

#include <Qt>

class QSplitter;
class QString;
class QWidget;

// The one tool-bar look of the program. Master bars are 34 high with buttons 3 px from the top,
// detail bars 27 high with 1 px. A button whose "Tag" property holds a number shows only in the
// styles whose digit that number contains (12: both, 2: detail bars only). Every button gets the
// hand cursor.
class TLayoutUtils {
public:
    static void SetToolBarAsMaster(QWidget* APanel) { SetToolBarStyle(APanel, 1); }
    static void SetToolBarStyle(QWidget* APanel, int AStyle);

    // The forms' splitters: named, their panes never collapse, a 4-pixel handle.
    static QSplitter* NewSplitter(Qt::Orientation AOrientation, QWidget* AParent, const QString& AName);
    // A named place in a form, with an empty vertical layout without margins for what goes in.
    static QWidget* NewPane(QWidget* AParent, const QString& AName);
};
