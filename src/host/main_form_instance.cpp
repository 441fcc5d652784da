/*
 * Reports and sets the left panel's visibility, giving a panel that has just been shown a fixed
 * width in the splitter.
 */
#include "host/main_form_instance.h"

#include <QSplitter>
#include <QWidget>

bool TMainFormInstance::LeftPanelVisible() const { return LayoutLeft && !LayoutLeft->isHidden(); }

void TMainFormInstance::SetLeftPanelVisible(bool AVisible)
{
    if (!LayoutLeft)
        return;
    const bool wasVisible = LeftPanelVisible();
    LayoutLeft->setVisible(AVisible);
    if (AVisible && !wasVisible && SplitterLeft) {
        QList<int> sizes = SplitterLeft->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            // With a 900-pixel total the sizes become {200, 700}. A total under 200 leaves the tab
            // side at 0 rather than negative.
            SplitterLeft->setSizes({200, std::max(0, total - 200)});
        }
    }
}
