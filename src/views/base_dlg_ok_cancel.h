#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;
class QWidget;

// Modal results as the dialogs use them: a handler of OK keeps the dialog open by setting none.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Base of the small fixed-size dialogs with "确定" and "取消" at the bottom. Subclasses put their
// controls into pnlClient (a layout of their own), size the dialog and override btnOKClick:
// call the base first, then validate and save; SetModalResult(mrNone) keeps the dialog open.
class TBaseDlgOKCancel : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDlgOKCancel(QWidget* AOwner = nullptr);

    QWidget* pnlClient;
    QFrame* pnlOKCancel;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Set at creation; the base dialogs never clear it, so every activation brings the dialog to
    // the front and puts the caret at the end until a subclass says otherwise.
    bool IsFirstActive = true;
    // The window that opened the dialog, when there is one.
    QPointer<QWidget> CallerHandle;

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int AResult) { FModalResult = AResult; }

    // A panel named "pnlTopToolbar": no bevels, 39 high; its flat buttons 29 high at top 4,
    // with the hand cursor.
    void UnifyFormStyles_TopBar();

    void setVisible(bool AVisible) override;

protected:
    virtual void btnOKClick();
    virtual void btnCancelClick() {}
    // Every activation; the first-activation work has already run.
    virtual void FormActivate() {}

    void keyPressEvent(QKeyEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void OnOKClicked();
    void OnCancelClicked();

    int FModalResult = mrNone;
    bool FPrepared = false;
};
