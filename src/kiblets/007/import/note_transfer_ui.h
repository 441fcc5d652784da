#pragma once

#include "data/fb_connection.h"
#include "kiblets/007/import/note_export_markdown.h"
#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_store.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QWidget;

// Imports and exports from the notepad's window. The reading of a document, the writing of its
// notes and the writing of an export run on a thread of their own (with an attachment of their
// own to the notebook), so the window keeps turning; a progress bar with a cancel button shows
// how far they are. A document imported before is asked about before its notes are added again.
class T007NoteTransferUi : public QObject {
    Q_OBJECT
public:
    // AOwner: the window the progress bar and the questions belong to. AParams: how to reach the
    // notebook; AConnection: the window's own connection (for the quick check of earlier imports).
    T007NoteTransferUi(QWidget* AOwner, const TFbConnectParams& AParams, TFbConnection* AConnection);
    ~T007NoteTransferUi() override;   // cancels a run that is still going and waits for its end

    bool IsRunning() const { return FThread != nullptr; }
    void StartImport(const QString& APath);
    void StartExport(const std::vector<int>& AArticleIDs, const QString& AFolder);
    // Cancels the running import or export (as the progress bar's button does).
    void Cancel();

    // The last run's outcome (for the window and the tests).
    QString LastMessage() const { return FLastMessage; }
    bool LastSucceeded() const { return FLastSucceeded; }

Q_SIGNALS:
    // An import wrote notes (AArticleIDs); the window shows them.
    void Imported(const std::vector<int>& AArticleIDs);
    // A run ended, whichever way (succeeded, failed, cancelled, declined).
    void Finished();

private:
    struct TJob;
    void Run(const QString& ALabel, std::function<void(TJob&, const T007ImportProgress&)> AWork,
             std::function<void(TJob&)> ADone);
    void ReadDone(TJob& AJob);
    void WriteDone(TJob& AJob);
    void End(bool ASucceeded, const QString& AMessage);

    QPointer<QWidget> FOwner;
    TFbConnectParams FParams;
    TFbConnection* FConnection;
    QThread* FThread = nullptr;
    std::shared_ptr<TJob> FJob;
    QPointer<QProgressDialog> FProgress;
    QString FLastMessage;
    bool FLastSucceeded = false;
};
