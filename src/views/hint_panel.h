#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QRect>

class QLabel;
class QTimer;

// A small panel laid over a window that shows a short hint and closes itself when its timer
// fires. Waiting panels use the same panel with the timer off.
class THintPanel : public QFrame {
    Q_OBJECT
public:
    explicit THintPanel(QWidget* AParent);

    QString Text() const;
    void SetText(const QString& AText);
    QFont LabelFont() const;
    void SetLabelFont(const QFont& AFont);
    // Message-box icon values: 16 stop, 48 warning, 64 information, 900 waiting; anything else
    // shows no image.
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int AIconFlag);
    // Milliseconds until the panel closes itself; 0 keeps it open. Setting it restarts the timer.
    int TimerInterval() const;
    void SetTimerInterval(int AMilliseconds);
    bool TimerActive() const;

    void SetColor(const QColor& AColor);
    QColor Color() const;
    bool HasImage() const;
    int ImageWidth() const;
    Qt::Alignment TextAlignment() const;

    // The panels' blue, $00F0CAA6 written as blue-green-red.
    static QColor DefaultColor();
    static QColor ColorFromBgr(quint32 ABgr);

private:
    void OnTimer();

    QTimer* FTimer;
    QLabel* FImage;
    QLabel* FLabel;
    int FIconIndex = 0;
};

// The bitmaps of the hint panels, by icon flag.
class TxHintIcons {
public:
    // "HINTPANEL_STOP_BMP" etc.; empty for a flag without image.
    static QString ResourceName(int AIconFlag);
    // The program's resource of that name when there is one, else a picture drawn from the
    // desktop style; null for a flag without image.
    static QPixmap Pixmap(int AIconFlag);
};

// Shows and closes the hint panel of a control. A control's panel lives in the control's parent
// (or in the control itself when it is a window); there is at most one, reused by later calls.
class TxHintPanel {
public:
    static constexpr int HintMilliseconds = 1500;
    static constexpr int WaitingIcon = 900;

    static THintPanel* FindHintPanel(QWidget* AControl);

    static THintPanel* ShowHintPanel_At(QWidget* AControl, int ALeft, int ATop, const QString& AText, int AIconFlag);
    // Closes after 1500 ms whatever duration is passed (every caller asks for 1500).
    static THintPanel* ShowHintPanel_Center(QWidget* AControl, int AWidth, int AHeight, const QString& AText,
                                            int AIconFlag, int AMilliseconds = HintMilliseconds);
    static THintPanel* ShowHintPanel_FullForm(QWidget* AForm, const QString& AText, int AIconFlag);

    static THintPanel* ShowWaitingPanel_At(QWidget* AControl, int ALeft, int ATop, const QString& AText);
    static THintPanel* ShowWaitingPanel_Center(QWidget* AControl, int AWidth, int AHeight, const QString& AText);
    static THintPanel* ShowWaitingPanel_FullForm(QWidget* AForm, const QString& AText);

    // Frees the control's panel and repaints where it was; false when there was none.
    static bool CloseHintPanel(QWidget* AControl);

    // Placement over a control inside its parent. AColumnsWidth is the width of a report list's
    // visible columns (negative when the control is no such list).
    static QRect CenterOverControl(const QRect& AControl, int AWidth, int AHeight, int AColumnsWidth = -1);
    // Placement on a window's client area, above its visible OK/Cancel panel.
    static QRect CenterOnForm(const QSize& AClient, int AOKCancelHeight, int AWidth, int AHeight);

private:
    enum TPlacement { hpAt, hpCenter, hpFullForm };
    static THintPanel* Show(QWidget* AControl, TPlacement APlacement, const QRect& ARequest, const QString& AText,
                            int AIconFlag, int AInterval);
};
