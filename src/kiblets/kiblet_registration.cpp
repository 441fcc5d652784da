#include "kiblets/kiblet_registration.h"

#include "host/child_form_host.h"
#include "host/kiblet_interface.h"
#include "kiblets/007/kiblet_hook_007.h"
#include "host/tab_modules.h"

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

void RegisterKiblets()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TKibletInterface_007_Quillet"),
                                           [] { return new TKibletInterface_007_Quillet; });
    for (const char* name : {"TQuilletMainForm", "TFormHome", "TFormSum1", "TFormSum2", "TFormSum3", "TFormSayMoney",
                             "TPsmMainForm", "TWxExpressMainForm", "TFormRedPacketInOut", "TFormRedPacketFriend"})
        RegisterPending(name);
}
