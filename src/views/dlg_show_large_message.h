#pragma once

#include <QDialog>

class QPlainTextEdit;

// A resizable window, centred on the screen, showing a long text in one memo with both
// scroll bars.
class TDlgShowLargeMessage : public QDialog {
    Q_OBJECT
public:
    explicit TDlgShowLargeMessage(QWidget* AOwner = nullptr);

    QPlainTextEdit* FMemo;

    // Stored text uses CR LF; the memo shows plain lines.
    void SetText(const QString& AText);
    QString Text() const;

    void setVisible(bool AVisible) override;

private:
    bool FPlaced = false;
};
