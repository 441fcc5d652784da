#include "kiblets/kiblet_registration.h"

#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "kiblets/007/kiblet_hook_007.h"
#include "kiblets/007/notepad_globals.h"
#include "kiblets/007/quillet_main_form.h"
#include "host/tab_modules.h"
#include "views/group_globals.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A tab form whose screen is not built yet: says so instead of leaving the tab blank.
class TPendingChildForm : public TBaseChildForm {
public:
    explicit TPendingChildForm(QWidget* parent) : TBaseChildForm(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("此功能正在建设中。"), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
};

void RegisterPending(const char* className)
{
    TFormClassRegistry::RegisterClass(QLatin1String(className),
                                      [](QWidget* parent) { return new TPendingChildForm(parent); });
}

} // namespace

void CreateKibletObjects()
{
    CreateGroupGlobals();
    if (CurrentKiblet && CurrentKiblet->AppID == 7)
        CreateNotepadGlobals();
}

void RegisterKiblets()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TKibletInterface_007_Quillet"),
                                           [] { return new TKibletInterface_007_Quillet; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TQuilletMainForm"),
                                      [](QWidget* parent) { return new TQuilletMainForm(parent); });
    for (const char* name : {"TFormSum1", "TFormSum2", "TFormSum3", "TFormSayMoney",
                             "TPsmMainForm", "TWxExpressMainForm", "TFormRedPacketInOut", "TFormRedPacketFriend"})
        RegisterPending(name);
}
