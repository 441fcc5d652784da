#pragma once

#include "host/program_parts.h"

#include <memory>
#include <vector>

class TKibletModule;

// The program wired in one place: the Kiblets' modules, the program-wide objects in their order,
// the hooks of the layers below, and what the host gets from the views and the online services.
// Every executable's entry point makes one and hands it to the start-up.
class TProgramParts final : public IProgramParts {
public:
    TProgramParts();
    ~TProgramParts() override;

    void RegisterClasses() override;
    TKibletModule* FindModule(int AAppID) override;
    int RunInstaller(const QString& AMasterFileName) override;
    void CreateProgramObjects(TProgramContext& AContext) override;
    void CreateMenuBar(QMainWindow* AWindow) override;
    void AfterDatabase() override;
    QWidget* CreateTopWeb(QWidget* AParent) override;
    void CheckNewVersion() override;
    void DeleteUpdateTempFiles(QTimer* ATimer) override;
    QString MoreOptionsUsage() const override;

    const std::vector<std::unique_ptr<TKibletModule>>& Modules() const { return FModules; }

    // The hooks through which lower layers reach the ones above them (the date-range dialog of
    // the date helpers, the menu's manual update check). Installed by RegisterClasses.
    static void InstallProgramHooks();

private:
    std::vector<std::unique_ptr<TKibletModule>> FModules;
};
