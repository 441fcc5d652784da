#include "data/background_select.h"

#include <QMetaObject>

// What the thread and the starter share: the attachment (so Cancel can reach it) and the flag.
struct TBackgroundSelect::TRun {
    std::mutex Lock;
    TFbConnection* Connection = nullptr;   // while attached
    std::atomic<bool> Cancelled{false};
};

TBackgroundSelect::TBackgroundSelect(QObject* AParent) : QObject(AParent) {}

TBackgroundSelect::~TBackgroundSelect()
{
    Cancel();
    Join();
}

void TBackgroundSelect::Join()
{
    if (FThread.joinable())
        FThread.join();
}

void TBackgroundSelect::Cancel()
{
    if (!FRun)
        return;
    FRun->Cancelled = true;
    std::lock_guard<std::mutex> guard(FRun->Lock);
    if (FRun->Connection)
        FRun->Connection->CancelOperation();
}

void TBackgroundSelect::Start(const TFbConnectParams& AParams, const TStatements& AStatements)
{
    Cancel();
    Join();
    auto run = std::make_shared<TRun>();
    FRun = run;
    FRunning = true;
    // The destructor waits for the thread, so this object outlives it.
    FThread = std::thread([run, this, AParams, AStatements] {
        QList<TFbRows> answers;
        QString error;
        TFbConnection connection;
        if (!run->Cancelled && connection.Attach(AParams)) {
            {
                std::lock_guard<std::mutex> guard(run->Lock);
                run->Connection = &connection;
            }
            for (const auto& statement : AStatements) {
                TFbRows rows;
                if (run->Cancelled || !connection.Select(statement.first, statement.second, rows)) {
                    error = connection.LastError();
                    answers.clear();
                    break;
                }
                answers << rows;
            }
            std::lock_guard<std::mutex> guard(run->Lock);
            run->Connection = nullptr;
        } else if (!run->Cancelled) {
            error = connection.LastError();
        }
        connection.Detach();
        const bool cancelled = run->Cancelled;
        // Back on the starter's thread; a run that another replaced meanwhile says nothing.
        QMetaObject::invokeMethod(
            this,
            [this, run, answers, error, cancelled] {
                if (FRun != run)
                    return;
                FRunning = false;
                Q_EMIT Finished(answers, error, cancelled);
            },
            Qt::QueuedConnection);
    });
}
