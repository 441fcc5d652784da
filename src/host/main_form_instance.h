#pragma once

class QWidget;
class QSplitter;

// Lets child forms and Kiblets reach the main window's left panel without knowing its class.
class TMainFormInstance {
public:
    QWidget* Form = nullptr;
    QWidget* LayoutLeft = nullptr;
    QWidget* pnlBack = nullptr;
    QSplitter* SplitterLeft = nullptr;

    bool LeftPanelVisible() const;
    // Shows or hides the left panel; a newly shown panel gets 200 pixels beside the tab forms.
    void SetLeftPanelVisible(bool AVisible);
};
