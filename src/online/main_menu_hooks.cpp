/*
 * Wires this layer into the host: InstallMainMenuHooks fills host hook slots and the form class
 * registry with factories for the menu module, its bar, the top banner frame and the home and
 * about tabs. PrepareWebEngineEnvironment adjusts the process environment for the web engine.
 */
#include "online/main_menu_hooks.h"

#include "host/globals.h"
#include "host/main_form.h"
#include "host/tab_modules.h"
#include "host/var_man.h"
#include "online/about_form.h"
#include "online/form_home.h"
#include "online/frame_top_web.h"
#include "online/main_menu.h"
#include "online/update_flash.h"

#include <QByteArray>
#include <unistd.h>

namespace {

void CreateMenuObjects() { VarMan->AddObject(new TDmMainMenu, DmMainMenu); }

} // namespace

void InstallMainMenuHooks()
{
    GlobalObjectHooks().CreateMenuObjects = &CreateMenuObjects;
    // The bar is built only if the menu object exists, so CreateMenuObjects must have run first.
    TMainForm::Hooks().CreateMenuBar = [](QMainWindow* AWindow) {
        if (DmMainMenu)
            DmMainMenu->SetupMenuBar(AWindow);
    };
    TMainForm::Hooks().CreateTopWeb = [](QWidget* AParent) -> QWidget* { return new TFrameTopWeb(AParent); };
    TDmMainMenu::OnUpdateManual() = [] { TUpdate_UI::Update_Manual(); };
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormHome"),
                                      [](QWidget* parent) { return new TFormHome(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormAbout"),
                                      [](QWidget* parent) { return new TFormAbout(parent); });
}

void PrepareWebEngineEnvironment()
{
    // This acts only for an effective root user, and a value the user already set is kept.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
