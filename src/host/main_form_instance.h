#pragma once

class QWidget;
class QSplitter;
class TFrameStatusBar;

// Lets child forms and Kiblets reach the main window's left panel and status bar without knowing
// its class.
class TMainFormInstance {
public:
    QWidget* Form = nullptr;
    QWidget* LayoutLeft = nullptr;
    QWidget* pnlBack = nullptr;
    QSplitter* SplitterLeft = nullptr;
    TFrameStatusBar* StatusBar = nullptr;

    bool LeftPanelVisible() const;
    // Shows or hides the left panel; a newly shown panel gets 200 pixels beside the tab forms.
    void SetLeftPanelVisible(bool AVisible);
};
