#pragma once

#include "host/program_parts.h"

// The program wired in one place: what the host gets from the views, the online services and
// the Kiblets. Every executable's entry point makes one and hands it to the start-up.
class TProgramParts final : public IProgramParts {
public:
    void RegisterClasses() override;
    int RunInstaller(const QString& AMasterFileName) override;
    void CreateGroupObjects() override;
    void CreateMenuObjects() override;
    void CreateMenuBar(QMainWindow* AWindow) override;
    void AfterDatabase() override;
    QWidget* CreateTopWeb(QWidget* AParent) override;
    void CheckNewVersion() override;
    void DeleteUpdateTempFiles(QTimer* ATimer) override;
};
