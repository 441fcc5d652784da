#include "kiblets/006/kiblet_006.h"

#include "host/pending_child_form.h"

#include <QString>

void RegisterKiblet_006()
{
    TPendingChildForm::RegisterAs(QStringLiteral("TFormRedPacketInOut"));
    TPendingChildForm::RegisterAs(QStringLiteral("TFormRedPacketFriend"));
}

void CreateKibletObjects_006() {}
