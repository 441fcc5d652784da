#pragma once

#include "online/replace_master.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class TTimedSteps;

// The installer run: "_TempUpdate/_Main MasterExeName=<name>" waits for the old
// program to end, swaps the program's files (rolling back on failure), starts the new program
// and ends.
//
// On this platform a running program file can be renamed, so a failed rename does not tell that
// the old program still runs. The installer asks the old program's single-instance lock instead
// (TStartupCode::MakeSingleMutexName(program folder, AppIDName)) and holds it during the swap, so
// the program cannot start half replaced.
class TDlgReplaceMaster : public QDialog {
    Q_OBJECT
public:
    // AUpdateDir: the installer's folder; AMasterExeName: a bare file name (anything else is
    // refused by DoUpdate_01_CheckFiles); AAppIDName: e.g. "007_Quillet".
    TDlgReplaceMaster(const QString& AUpdateDir, const QString& AMasterExeName, const QString& AAppIDName,
                      QWidget* parent = nullptr);
    ~TDlgReplaceMaster() override;

    QLabel* lblNow = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer TimerReplace;

    int FTimerTickCount = 0;
    QString FMasterDir;     // with trailing "/"
    QString FMasterExeName;
    QString FUpdateDir;     // with trailing "/"
    QString FAppIDName;
    TUpFileList FFileList;

    // The wait before the first try (the Part's four seconds), and how much longer the installer
    // waits for the old program's lock before it gives up.
    int WaitBeforeReplaceMs = 4000;
    int MaxLockWaitMs = 30000;
    // How long each hint of the run stays before the next step.
    int HintWaitMs = 200;

    // The lock name of the old program.
    QString MasterLockName() const;
    // True when the old program (its lock) still runs.
    bool IsMasterRunning() const;

    void DisplayHint(const QString& AHint);
    bool DoUpdate_01_CheckFiles();
    bool DoUpdate_04_ReplaceFiles();
    // What happened, after the dialog ended.
    bool Succeeded() const { return FSucceeded; }
    const TSwapResult& SwapResult() const { return FSwapResult; }

    // The whole run after the wait, step by step with a hint shown before each: lock, check,
    // swap, start the new program; the dialog then ends (accepted on success).
    void StartReplace();

    // The texts of the boxes.
    static QString InUseText(const QString& AMasterFileName);
    static QString MissingFileText(const QString& AFileName);
    static QString RollbackFailedText(const QString& AMasterDir, const QStringList& AKeptBakFiles);
    static QString SuccessText();

    // The handler of TStartupCode::ReplaceMasterHandler: the running program's folder is the
    // installer's folder; the Kiblet is the one this executable was built for. Exit code 0 on
    // success, 1 otherwise.
    static int RunInstaller(const QString& AUpdateDir, const QString& AMasterExeName, const QString& AAppIDName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TimerReplaceTimer();

    void ReleaseLock();
    void Finish(bool AOk);

    bool FSucceeded = false;
    bool FPlaced = false;
    int FLock = 0;
    TTimedSteps* FSteps = nullptr;
    TSwapResult FSwapResult;
};
