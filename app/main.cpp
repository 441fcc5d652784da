#include "host/startup.h"
#include "kiblets/kiblet_registration.h"
#include "online/main_menu_hooks.h"
#include "online/update_hooks.h"

int main(int argc, char** argv)
{
    PrepareWebEngineEnvironment();
    RegisterKiblets();
    InstallMainMenuHooks();
    InstallUpdateHooks();
    return TStartupCode::Sub_Run(argc, argv);
}
