#include "kiblets/001/kiblet_001.h"

#include "host/pending_child_form.h"

#include <QString>

void RegisterKiblet_001()
{
    TPendingChildForm::RegisterAs(QStringLiteral("TFormSum1"));
    TPendingChildForm::RegisterAs(QStringLiteral("TFormSum2"));
    TPendingChildForm::RegisterAs(QStringLiteral("TFormSum3"));
}

void CreateKibletObjects_001() {}
