#pragma once

#include "views/base_frame_data_control.h"

#include <functional>

class QPlainTextEdit;
class QToolButton;

// A text pane: a tool bar ("刷新", "复制选中", "复制全部") over a plain-text control. The control is
// read-only unless a derived pane makes it writable.
class TBaseFrameDataRichedit : public TBaseFrameDataControl {
    Q_OBJECT
public:
    explicit TBaseFrameDataRichedit(QWidget* AParent = nullptr);

    QToolButton* btnBaseRefresh;
    QToolButton* btnBaseCopySelected;
    QToolButton* btnBaseCopyAll;
    QPlainTextEdit* FRichEdit;

    // Copying, with a short hint over the text (nothing at all when there is no text).
    void Sub_Copy_All();
    void Sub_Copy_Selected();
    void Sub_Copy_SelectedOrAll();

    void Clear();
    void ClearMemo() { Clear(); }
    void Display_None() { Clear(); }
    // The pale yellow background of information texts.
    void SetBgColor_InfoBK();

protected:
    virtual void btnBaseRefreshClick() {}
    // Runs a handler from the event loop: whatever it throws is shown, never passed on.
};
