#pragma once

#include <QMainWindow>
#include <QSize>
#include <QTimer>

class IProgramParts;
class QSplitter;
class TChildFormHost;
class TFrameStatusBar;
class TFrameTabs;
class TRightTimer;

// The program's only top-level window. Its start-up builds the program-wide objects, loads the
// options, opens the database, lets the Kiblet update its tables, builds the tab strip and the
// status bar and sizes itself; closing lets every tab form save, backs up, and saves the options.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // AParts wires in the layers above the host; it outlives the window.
    explicit TMainForm(IProgramParts& AParts, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The start-up steps; false abandons start-up (the window is then destroyed unshown and
    // nothing is written).
    bool StartUp();
    bool IsStartupSuccess = false;

    TChildFormHost* ChildForms() const { return FChildForms; }
    // What SIGTERM and SIGINT do: close the window the normal way, or, when it is closing
    // already and a form is asking the user something, end that question.
    void RequestClose();
    TFrameTabs* frmTabs = nullptr;
    TFrameStatusBar* frmStatusBar = nullptr;
    QWidget* layoutTopWeb = nullptr;
    QWidget* layoutTabs = nullptr;
    QWidget* layoutLeft = nullptr;
    QWidget* pnlBack = nullptr;
    QSplitter* SplitterLeft = nullptr;
    TRightTimer* RightTimer1 = nullptr;

    // "Zanbu·Quillet V1.0.0  Zanbu网址：https://... " (two blanks before the brand, one at the end).
    static QString MakeCaption(const QString& ASoftwareNameWithDot, const QString& AVersion, const QString& AWebsite);
    // Size rules from the configuration's "600x500" texts; an invalid size means "no change"
    // (minimum) or "tile over the work area" (default size).
    static QSize MinSizeFromText(const QString& AMinSize);
    static QSize DefaultSizeFromText(const QString& ADefaultSize);
    // Which module the first activation shows, from the count of earlier successful runs.
    static int ChooseFirstModule(int ALaunchCount, int ALastModuleID, bool ALastModuleExists, int AFirstBusinessID,
                                 int AHomeOrFirstID);
    // Where a window of this size goes in the work area: 0.5 across, 0.4 down (halves to even).
    static QPoint CenteredPosition(const QRect& AWorkArea, const QSize& AWindowSize);
    // Backups run at these full hours.
    static bool IsBackupHour(int AHour) { return AHour == 8 || AHour == 12 || AHour == 16 || AHour == 20; }

    void ShowFirstModule();

    // Start-up steps of a Kiblet with a database; false abandons start-up (the user was told).
    bool TryCreateFdbFile();
    bool OpenDatabase();
    bool UpdateDatabaseStruct();
    void ShowConnectionFailure();
    // The backup choices of the options, and the backups themselves.
    static void PrepareBackups();
    static void BackupOnExit();
    static void BackupOnTimer(double ARightDateTime);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void CreateFrames();
    void ApplyMinSize();
    void ApplyDefaultSize();
    void RestorePosition();
    void RightTimer1RightTimer(double ARightDateTime);
    void RememberPosition();

    IProgramParts& FParts;
    TChildFormHost* FChildForms = nullptr;
    bool FIsFirstActive = true;
    bool FClosingDone = false;
    // While the forms are asked and the exit backup runs.
    bool FClosing = false;
    bool FRetryingClose = false;
    // Dialogs closed for this close request; a dialog that will not close is not waited for
    // forever.
    static constexpr int kMaxModalsClosed = 50;
    int FModalsClosed = 0;
    QTimer TimerCheckNewVersion;
    QTimer tmrDeleteUpdateTempFiles;
};
