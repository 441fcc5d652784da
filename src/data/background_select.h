#pragma once

#include "data/fb_connection.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// Statements that may run long (a search through every note's text) run here: on a thread and an
// attachment of their own, so the window never waits for them and the program's own connection
// stays free for saving. The rows, read completely, come back through Finished on the thread that
// started the run. Cancel stops a running statement at once.
class TBackgroundSelect : public QObject {
    Q_OBJECT
public:
    using TStatements = QList<QPair<QString, TFbParams>>;

    explicit TBackgroundSelect(QObject* AParent = nullptr);
    ~TBackgroundSelect() override;   // cancels a run and waits for its thread

    // Runs the statements one after the other on a new attachment made with AParams. A run still
    // going is cancelled first (its answer never arrives).
    void Start(const TFbConnectParams& AParams, const TStatements& AStatements);
    void Cancel();
    bool IsRunning() const { return FRunning; }

Q_SIGNALS:
    // The rows of each statement in order; on a failure AError says why and the rows are empty.
    void Finished(const QList<TFbRows>& ARows, const QString& AError, bool ACancelled);

private:
    struct TRun;
    void Join();

    std::shared_ptr<TRun> FRun;
    std::thread FThread;
    bool FRunning = false;
};
