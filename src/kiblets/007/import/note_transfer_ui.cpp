/*
 * Runs note import and export on worker threads behind a window-modal progress dialog. Each run
 * creates a TJob shared between the worker and the GUI thread. Run starts a QThread over the job,
 * forwards progress to the dialog through queued calls, and calls the matching done handler once
 * the thread finishes. An import is two runs: reading the document, then, after an optional
 * question about an earlier import, writing it over its own connection. End closes the dialog,
 * stores the outcome, emits Finished and shows the message.
 */
#include "kiblets/007/import/note_transfer_ui.h"

#include "platform/user_prompt.h"
#include "util/tdatetime.h"

#include <QDir>
#include <QProgressDialog>
#include <QThread>

struct T007NoteTransferUi::TJob {
    // Set on the GUI thread by Cancel and read by the worker through T007ImportProgress, hence
    // atomic.
    std::atomic<bool> Cancel{false};
    QString Path;
    T007ImportDocument Document;
    T007ImportStore::TWritten Written;
    std::vector<int> ArticleIDs;
    TxNoteExportMarkdown::TResult Exported;
    bool Ok = false;
    QString Error;
};

T007NoteTransferUi::T007NoteTransferUi(QWidget* AOwner, const TFbConnectParams& AParams, TFbConnection* AConnection)
    : QObject(AOwner), FOwner(AOwner), FParams(AParams), FConnection(AConnection)
{
}

T007NoteTransferUi::~T007NoteTransferUi()
{
    // A running thread is asked to cancel and waited for before deletion, so the worker does not
    // outlive this object.
    if (FThread) {
        FJob->Cancel = true;
        FThread->wait();
        delete FThread;
    }
    delete FProgress;
}

void T007NoteTransferUi::Cancel()
{
    if (FJob)
        FJob->Cancel = true;
}

void T007NoteTransferUi::Run(const QString& ALabel, std::function<void(TJob&, const T007ImportProgress&)> AWork,
                             std::function<void(TJob&)> ADone)
{
    // The dialog is made on first use and rebuilt whenever FProgress is null again.
    if (!FProgress) {
        FProgress = new QProgressDialog(FOwner);
        FProgress->setObjectName(QStringLiteral("NoteTransferProgress"));
        FProgress->setWindowTitle(QStringLiteral("笔记导入导出"));
        FProgress->setCancelButtonText(QStringLiteral("取消"));
        FProgress->setWindowModality(Qt::WindowModal);
        // Shown only when a run lasts over 400 ms; auto-reset and auto-close are off so that
        // reaching the maximum does not hide the dialog before End.
        FProgress->setMinimumDuration(400);
        FProgress->setAutoReset(false);
        FProgress->setAutoClose(false);
        connect(FProgress, &QProgressDialog::canceled, this, &T007NoteTransferUi::Cancel);
    }
    FProgress->setLabelText(ALabel);
    // A 0..0 range shows a busy bar until the first progress report sets a real range.
    FProgress->setRange(0, 0);
    FProgress->setValue(0);
    // The job is captured by shared_ptr, so the worker keeps it alive even if FJob is replaced.
    std::shared_ptr<TJob> job = FJob;
    QPointer<T007NoteTransferUi> self(this);
    // Called on the worker thread; the queued invoke runs the update on this object's thread, and
    // the QPointer check drops it if this object or the dialog is gone. Example: ADone 120 with
    // ATotal 100 shows 100 of 100; ATotal 0 keeps the busy bar.
    const auto report = [self](int ADone, int ATotal) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, ADone, ATotal] {
                if (!self || !self->FProgress)
                    return;
                self->FProgress->setRange(0, qMax(0, ATotal));
                self->FProgress->setValue(ATotal > 0 ? qMin(ADone, ATotal) : 0);
            },
            Qt::QueuedConnection);
    };
    FThread = QThread::create([job, AWork, report] { AWork(*job, T007ImportProgress{report, &job->Cancel}); });
    // Runs on this object's thread after the worker ends; FThread is cleared before ADone so that
    // ADone can call Run again and set a new thread, as ReadDone does.
    connect(FThread, &QThread::finished, this, [this, job, ADone] {
        FThread->deleteLater();
        FThread = nullptr;
        ADone(*job);
    });
    FThread->start();
}

void T007NoteTransferUi::StartImport(const QString& APath)
{
    if (IsRunning())
        return;
    FJob = std::make_shared<TJob>();
    FJob->Path = APath;
    Run(QStringLiteral("正在读取 %1 …").arg(QDir::toNativeSeparators(APath)),
        [](TJob& AJob, const T007ImportProgress& progress) {
            // Reading runs off the GUI thread; Read fills the document and the error.
            AJob.Ok = TxNoteImport::Read(AJob.Path, AJob.Document, AJob.Error, progress);
        },
        [this](TJob& AJob) { ReadDone(AJob); });
}

void T007NoteTransferUi::ReadDone(TJob& AJob)
{
    // Checked before Ok, so a cancelled read is reported as a cancel whatever it returned.
    if (AJob.Cancel) {
        End(false, QStringLiteral("导入已取消，笔记本没有改动。"));
        return;
    }
    if (!AJob.Ok) {
        End(false, AJob.Error);
        return;
    }
    if (AJob.Document.Notes.empty()) {
        End(false, QStringLiteral("%1 中没有可以导入的笔记。").arg(QDir::toNativeSeparators(AJob.Document.SourcePath)));
        return;
    }
    // The same document imported before: asked first.
    T007ImportStore::TPrevious previous;
    QString error;
    // A failed lookup or a missing connection skips the question and goes on to the write.
    if (FConnection && T007ImportStore(FConnection).FindPrevious(AJob.Document.SourcePath, AJob.Document.ContentHash,
                                                                 previous, error)
        && previous.Found) {
        // The bar goes while the question is open (a hidden one would show itself again).
        delete FProgress;
        const QString text =
            QStringLiteral("这个文档在 %1 已经导入过（%2 篇笔记）：\n%3\n\n再导入一次会把这些笔记再添加一份。仍然导入吗？")
                .arg(TDateTimeToQDateTime(previous.When).toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                .arg(previous.NoteCount)
                .arg(QDir::toNativeSeparators(previous.SourcePath));
        if (TxUserPrompt::Current().MessageBox(FOwner, text, MsgFlags::YesNo | MsgFlags::IconQuestion,
                                               QStringLiteral("导入笔记"))
            != MsgAnswer::Yes) {
            End(false, QStringLiteral("没有导入：这个文档以前导入过。"));
            return;
        }
    }
    // The worker attaches its own connection from a copy of the parameters rather than using
    // FConnection.
    const TFbConnectParams params = FParams;
    Run(QStringLiteral("正在导入 %1 篇笔记…").arg(AJob.Document.Notes.size()),
        [params](TJob& AJob, const T007ImportProgress& progress) {
            TFbConnection db;
            if (!db.Attach(params)) {
                AJob.Ok = false;
                AJob.Error = db.LastError();
                return;
            }
            // The import time is taken on the worker when the write starts.
            AJob.Ok = T007ImportStore(&db).Write(AJob.Document, TxClock::Now(), AJob.Written, AJob.Error, progress);
            db.Detach();
        },
        [this](TJob& AJob) { WriteDone(AJob); });
}

void T007NoteTransferUi::WriteDone(TJob& AJob)
{
    if (AJob.Cancel) {
        End(false, QStringLiteral("导入已取消，笔记本没有改动。"));
        return;
    }
    if (!AJob.Ok) {
        End(false, QStringLiteral("导入失败，笔记本没有改动。\n\n%1").arg(AJob.Error));
        return;
    }
    // The window shows the new notes before it says how many came in.
    Q_EMIT Imported(AJob.Written.ArticleIDs);
    // Groups counts the groups the notes went into, new ones included.
    End(true, QStringLiteral("已导入 %1 篇笔记到 %2 个分组。").arg(AJob.Written.Notes).arg(AJob.Written.Groups));
}

void T007NoteTransferUi::StartExport(const std::vector<int>& AArticleIDs, const QString& AFolder)
{
    if (IsRunning())
        return;
    FJob = std::make_shared<TJob>();
    FJob->Path = AFolder;
    FJob->ArticleIDs = AArticleIDs;
    const TFbConnectParams params = FParams;
    Run(QStringLiteral("正在导出 %1 篇笔记到 %2 …").arg(AArticleIDs.size()).arg(QDir::toNativeSeparators(AFolder)),
        [params](TJob& AJob, const T007ImportProgress& progress) {
            TFbConnection db;
            if (!db.Attach(params)) {
                AJob.Ok = false;
                AJob.Error = db.LastError();
                return;
            }
            AJob.Ok = TxNoteExportMarkdown::Export(&db, AJob.ArticleIDs, AJob.Path, AJob.Exported, AJob.Error, progress);
            db.Detach();
        },
        [this](TJob& AJob) {
            // A cancelled export keeps the files already written, so the message gives that count.
            if (AJob.Cancel)
                End(false, QStringLiteral("导出已取消，已写出 %1 篇笔记。").arg(AJob.Exported.Notes));
            else if (!AJob.Ok)
                End(false, QStringLiteral("导出失败：%1").arg(AJob.Error));
            else
                End(true, QStringLiteral("已导出 %1 篇笔记到 %2").arg(AJob.Exported.Notes).arg(QDir::toNativeSeparators(AJob.Path)));
        });
}

void T007NoteTransferUi::End(bool ASucceeded, const QString& AMessage)
{
    // The dialog goes before Finished and the message box, so the message does not appear over the
    // progress bar.
    delete FProgress;
    FLastSucceeded = ASucceeded;
    FLastMessage = AMessage;
    Q_EMIT Finished();
    // No box is shown for an empty message, but the outcome is still stored and Finished is still
    // emitted.
    if (!AMessage.isEmpty())
        TxUserPrompt::Current().MessageBox(FOwner, AMessage,
                                           ASucceeded ? MsgFlags::IconInformation : MsgFlags::IconWarning,
                                           QStringLiteral("笔记导入导出"));
}
