#pragma once

#include "util/tdatetime.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <vector>

class QHBoxLayout;

// The bottom bar of the main window: the maker's web site on the left, a free text panel in the
// middle that takes the remaining width, optional fixed-width panels, and the clock on the right.
class TFrameStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TFrameStatusBar(QWidget* parent = nullptr);

    // Width list such as "100,80"; empty or "none" adds nothing; items that are not whole
    // numbers above 0 are skipped.
    void AddStatusPanels(const QString& AText);
    QLabel* AddStatusPanel(int AWidth);
    void Display_Middle(const QString& AText);
    void Display_CurrentDateTime();

    static QStringList ParsePanelWidths(const QString& AText);  // pure, for tests
    // "2024-03-05 18:00 星期二"
    static QString DateTimeText(TDateTime ANow);

    QLabel* lblWebsite = nullptr;
    QLabel* lblDateTime = nullptr;
    QLabel* MiddlePanel = nullptr;
    std::vector<QLabel*> ExtraPanels;

private:
    QHBoxLayout* FLayout = nullptr;
    QTimer TimerClock;
};
