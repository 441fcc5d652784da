/*
 * Picks the running Kiblet's hook and makes it from a registry of creators keyed by class name.
 * The Kiblet's own class "TKibletInterface_<id>_<name>" wins first. Next comes a shared shell
 * class for three known Kiblets, and otherwise the empty TKibletInterface_None.
 */
#include "host/kiblet_interface.h"

#include "host/globals.h"
#include "host/kiblet_config.h"

std::map<QString, TKibletInterfaceFactory::Creator>& TKibletInterfaceFactory::Registry()
{
    // A function-level static is built on first use, so registrations made from other static
    // initialisers find it ready.
    static std::map<QString, Creator> registry;
    return registry;
}

void TKibletInterfaceFactory::RegisterClass(const QString& AClassName, Creator ACreator)
{
    // A second registration under the same name replaces the first.
    Registry()[AClassName] = std::move(ACreator);
}

bool TKibletInterfaceFactory::IsRegistered(const QString& AClassName)
{
    return Registry().count(AClassName) > 0;
}

QString TKibletInterfaceFactory::ChosenClassName()
{
    if (!CurrentKiblet)
        return QStringLiteral("TKibletInterface_None");
    const QString own = QStringLiteral("TKibletInterface_%1").arg(CurrentKiblet->GetAppID_AppName());
    if (IsRegistered(own))
        return own;
    QString shell;
    if (CurrentKiblet->Is_001_Sum())
        shell = QStringLiteral("TShell_001_Sum");
    else if (CurrentKiblet->Is_002_SayMoney())
        shell = QStringLiteral("TShell_002_SayMoney");
    else if (CurrentKiblet->Is_004_PrimarySchoolMath())
        shell = QStringLiteral("TShell_004_PrimarySchoolMath");
    if (!shell.isEmpty() && IsRegistered(shell))
        return shell;
    return QStringLiteral("TKibletInterface_None");
}

TKibletInterface* TKibletInterfaceFactory::CreateOneInstance()
{
    const QString name = ChosenClassName();
    auto it = Registry().find(name);
    if (it != Registry().end())
        return it->second();
    // Reached when the chosen name has no registered creator.
    return new TKibletInterface_None;
}
