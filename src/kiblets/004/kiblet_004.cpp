#include "kiblets/004/kiblet_004.h"

#include "host/pending_child_form.h"

#include <QString>

void RegisterKiblet_004()
{
    TPendingChildForm::RegisterAs(QStringLiteral("TPsmMainForm"));
}

void CreateKibletObjects_004() {}
