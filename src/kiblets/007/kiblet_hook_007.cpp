#include "kiblets/007/kiblet_hook_007.h"

#include "data/any_db.h"
#include "host/app_paths.h"
#include "host/frame_status_bar.h"
#include "host/globals.h"
#include "host/main_form_instance.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/schema_007.h"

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
    // A shared notebook changes under every program: each other user's save would make this
    // copy's index rebuild itself from all the notes over the network. Searches ask the server.
    if (AnyDB->IsRemote())
        return;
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
