#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <QTimer>

class IProgramParts;
class TProgramContext;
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
    // AParts wires in the layers above the host; AContext receives the program-wide objects the
    // start-up makes. Both outlive the window.
    TMainForm(IProgramParts& AParts, TProgramContext& AContext, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The start-up steps; false abandons start-up (the window is then destroyed unshown and
    // nothing is written) and StartupExitCode() tells why, as the process's exit code.
    bool StartUp();
    bool IsStartupSuccess = false;
    int StartupExitCode() const { return FStartupExitCode; }
    // Non-zero once the options could not be written at the end of the run.
    int ClosingExitCode() const { return FClosingExitCode; }

    TChildFormHost* ChildForms() const { return FChildForms; }
    // What a signal (SIGTERM, SIGHUP, SIGINT) and a logout do: nobody is there to answer, so
    // every open dialog is closed as cancelled and every question takes its safe answer, and
    // the window then closes the normal way (the forms save, the exit backup, the options).
    // Also ends a question the closing steps are asking already.
    void RequestClose();
    // The closing steps have run (the window is closed or about to be).
    bool ClosingDone() const { return FClosingDone; }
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
    // The options name a server: the notebook is shared there, not the file beside the program.
    static bool IsServerNotebook();
    bool UpdateDatabaseStruct();
    void ShowConnectionFailure();
    // The backup choices of the options, and the backups themselves.
    static void PrepareBackups();
    static void BackupOnExit();
    // Answers the failures (one text per target), which the caller reports.
    static QStringList BackupOnTimer(double ARightDateTime);
    // The options of a successful run, written once at its end (close, or destruction without
    // one). A failure leaves the old file, is told once (a box on a close by the user, the log
    // when a signal ends the program) and makes the exit code non-zero.
    bool SaveOptionsAtEnd();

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

    void ReportTimedBackupFailures(const QStringList& AFailures);
    void CloseWhenUnwound();
    bool AskFormsToClose();
    static void StartupFailureBox(const QString& AText, const QString& ACaption);

    IProgramParts& FParts;
    TProgramContext& FContext;
    TChildFormHost* FChildForms = nullptr;
    bool FIsFirstActive = true;
    // While the forms are asked and the exit backup runs.
    bool FClosing = false;
    bool FClosingDone = false;
    bool FOptionsSaved = false;
    int FStartupExitCode = 0;
    int FClosingExitCode = 0;
    // A close nobody attends (RequestClose): the event-loop level the closing steps wait for,
    // that of the code that was running when the first dialog opened, and since when.
    bool FUnattendedClose = false;
    int FUnwoundLoopLevel = 0;
    QElapsedTimer FUnattendedSince;
    QTimer TimerCheckNewVersion;
    QTimer tmrDeleteUpdateTempFiles;
};
