#include "kiblets/007/kiblet_hook_007.h"

#include "data/any_db.h"
#include "host/app_paths.h"
#include "host/frame_status_bar.h"
#include "host/globals.h"
#include "host/main_form_instance.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/schema_007.h"

#include <QCryptographicHash>
#include <QPointer>

bool TKibletInterface_007_Quillet::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T007DatabaseUpdate::AlterStruct_All(AConnection, AError);
}

void TKibletInterface_007_Quillet::InitGlobalData()
{
    TKibletInterface::InitGlobalData();
    if (!NoteSearch || !AnyDB || !App || App->fdbFilePath.isEmpty())
        return;
    if (AnyDB->IsRemote()) {
        // Drafts name notes by number: those of a server's notebook are kept apart from the local
        // file's, so switching between the two never offers one notebook's draft for the other's
        // note of the same number.
        if (Drafts007) {
            const QByteArray tag = QCryptographicHash::hash(AnyDB->ConnectionDescription().toUtf8(),
                                                            QCryptographicHash::Sha256)
                                       .toHex()
                                       .left(12);
            Drafts007->SetDatabasePath(App->GetDataDirWithSlant() + QStringLiteral("mini007-server-%1.fdb")
                                                                       .arg(QString::fromLatin1(tag)));
        }
        // A shared notebook changes under every program: each other user's save would make this
        // copy's index rebuild itself from all the notes over the network. Searches ask the server.
        return;
    }
    QPointer<TFrameStatusBar> bar =
        MainFormInstance && MainFormInstance->Form ? MainFormInstance->Form->findChild<TFrameStatusBar*>() : nullptr;
    if (bar) {
        QObject::connect(NoteSearch, &T007NoteSearch::StatusText, bar, [bar](const QString& AText) {
            if (bar)
                bar->Display_Middle(AText);
        });
    }
    NoteSearch->Start(AnyDB, AnyDB->ConnectParams(), T007NoteSearch::IndexPathFor(App->fdbFilePath));
}
