#include "kiblets/005/kiblet_005.h"

#include "host/pending_child_form.h"

#include <QString>

void RegisterKiblet_005()
{
    TPendingChildForm::RegisterAs(QStringLiteral("TWxExpressMainForm"));
}

void CreateKibletObjects_005() {}
