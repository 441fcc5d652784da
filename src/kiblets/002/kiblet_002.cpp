#include "kiblets/002/kiblet_002.h"

#include "host/pending_child_form.h"

#include <QString>

void RegisterKiblet_002()
{
    TPendingChildForm::RegisterAs(QStringLiteral("TFormSayMoney"));
}

void CreateKibletObjects_002() {}
