#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QToolButton;

// Base of the fixed-size dialogs with a tool bar at the top ending in "关闭返回". Subclasses put
// their tools into pnlToolbar's layout (before the stretch) and their controls into pnlClient.
class TBaseDlgTopBar : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDlgTopBar(QWidget* AOwner = nullptr);

    QFrame* pnlToolbar;
    QToolButton* btnClose;
    QWidget* pnlClient;

    bool IsFirstActive = true;
    QPointer<QWidget> CallerHandle;

    // The master tool-bar look on the panels named "pnlToolbar", "pnlSpace" and "pnlBack".
    // Runs again at the first show so that panels a subclass added get it too.
    void UnifyToolbarStyles();

    void setVisible(bool AVisible) override;

protected:
    virtual void btnCloseClick();
    virtual void FormActivate() {}

    void keyPressEvent(QKeyEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    bool FPrepared = false;
};
