#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The bare base of the data frames: a tool bar on top with a hidden "关闭返回" button at its
// right end, and the client area below, filled by the derived frame.
//
// Derived frames add their tool buttons with AddToolButton (left part of the bar, in call order)
// or to ToolBarLayout() before its stretch, and their widgets to ClientLayout().
class TBaseFrameDataControl : public QWidget {
    Q_OBJECT
public:
    explicit TBaseFrameDataControl(QWidget* AParent = nullptr);

    QFrame* pnlBasicToolBar;
    QToolButton* btnBaseClose;

    bool FIsFirstShow = true;
    TBaseFrameDataControl* FMaster() const { return F_FrameMaster; }
    void SetFMaster(TBaseFrameDataControl* AMaster) { F_FrameMaster = AMaster; }

    QHBoxLayout* ToolBarLayout() const { return FToolBarLayout; }
    QVBoxLayout* ClientLayout() const { return FClientLayout; }
    // A flat button in the left part of the tool bar, after those added before.
    QToolButton* AddToolButton(const QString& AObjectName, const QString& ACaption);

    // The current key of the master frame; 0 without a master or when it has no rows.
    int GetMasterKeyID() const;
    // The current record's key, for detail frames that follow this one; 0 at this level.
    virtual int GetCurrentKeyID() const { return 0; }

    void ToolBar_HideAllButtons();
    void ToolBar_HideAllButtons_HoldRefreshToolsBox();
    void ToolBar_HidePanel();
    virtual void ToolBar_HideToolsBox();
    void ToolBar_ShowCloseButton();
    // The two tool bar looks: master (34 high, button margins 2/3) and detail (27 high, 2/1). A
    // button with a positive "Tag" property stays visible only when its digits hold the look's
    // digit ("1" master, "2" detail).
    void ToolBar_SetAsMaster() { SetToolBarStyle(1); }
    void ToolBar_SetAsDetail() { SetToolBarStyle(2); }

protected:
    // Once, the first time the frame becomes visible.
    virtual void AfterFirstShow() {}
    virtual void btnBaseCloseClick();

    void showEvent(QShowEvent* AEvent) override;

private:
    void SetToolBarStyle(int AStyle);

    QPointer<TBaseFrameDataControl> F_FrameMaster;
    QHBoxLayout* FToolBarLayout;
    QVBoxLayout* FClientLayout;
    int FToolBarInsertAt = 0;
};
