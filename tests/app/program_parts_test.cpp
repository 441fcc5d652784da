// The program as its entry point wires it: every Kiblet has its module, every configured form
// exists, every hook the layers below rely on is installed, and each Kiblet's module makes its
// objects into a context and takes them back with it.

#include "program_parts.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/kiblet_module.h"
#include "host/options.h"
#include "host/program_context.h"
#include "host/tab_modules.h"
#include "online/main_menu.h"
#include "util/tx_date_time.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <typeinfo>

TEST(ProgramParts, EveryConfiguredTabNamesARegisteredForm)
{
    TProgramParts parts;
    parts.RegisterClasses();
    TKibletConfigList configs;
    configs.LoadFromRes();
    ASSERT_GT(configs.Count(), 0);
    for (int i = 0; i < configs.Count(); ++i) {
        const TKibletConfig* c = configs.Items(i);
        EXPECT_EQ(TTabModuleList::UnregisteredFormClasses(c->FTabStrings), QStringList()) << qPrintable(c->SectionName);
    }
    // A typo is caught, not silently dropped.
    EXPECT_EQ(TTabModuleList::UnregisteredFormClasses({QStringLiteral("1,数字求和,FormSumm1,LeftPanelVisible=1,"),
                                                       QStringLiteral("Home")}),
              QStringList{QStringLiteral("FormSumm1")});
}

TEST(ProgramParts, TheHooksOfTheLowerLayersAreInstalled)
{
    TxDateTime::SetDateRangeDialog({});
    TDmMainMenu::OnUpdateManual() = nullptr;
    TProgramParts parts;
    parts.RegisterClasses();
    // Without them "其它时段" and the menu's update check would silently do nothing.
    EXPECT_TRUE(TxDateTime::HasDateRangeDialog());
    EXPECT_TRUE(static_cast<bool>(TDmMainMenu::OnUpdateManual()));
}

TEST(ProgramParts, EveryKibletWithTabsHasItsModule)
{
    TProgramParts parts;
    TKibletConfigList configs;
    configs.LoadFromRes();
    for (int i = 0; i < configs.Count(); ++i) {
        const TKibletConfig* c = configs.Items(i);
        if (c->FTabStrings.isEmpty())
            continue;   // a configuration entry without a program of its own
        TKibletModule* module = parts.FindModule(c->AppID);
        ASSERT_NE(module, nullptr) << qPrintable(c->SectionName);
        EXPECT_EQ(module->AppID(), c->AppID);
    }
    // And no module without a configuration.
    for (const auto& module : parts.Modules())
        EXPECT_NE(configs.Find_ByAppID(module->AppID()), nullptr) << module->AppID();
}

// Each Kiblet as the start-up makes it: its options sections and objects into a context of its
// own, its hook (one of its own for a Kiblet with tables), and all of it released with the context.
TEST(ProgramParts, EachModuleMakesItsObjectsAndHookAndReleasesThem)
{
    TProgramParts parts;
    TKibletConfigList configs;
    configs.LoadFromRes();
    QTemporaryDir dir;
    for (const auto& module : parts.Modules()) {
        TKibletConfig* config = configs.Find_ByAppID(module->AppID());
        ASSERT_NE(config, nullptr);
        SCOPED_TRACE(config->SectionName.toStdString());
        {
            TProgramContext context;
            context.Use(&TProgramObjects::CurrentKiblet, config);
            auto* options = context.Add(&TProgramObjects::Options, new TOptions(module->AppID()));
            module->AddOptionSections(*options);
            const int before = context.Count();
            module->CreateObjects(context);
            const std::unique_ptr<TKibletInterface> hook = module->CreateHook();
            ASSERT_NE(hook, nullptr);
            if (config->UseFdb)
                EXPECT_NE(typeid(*hook), typeid(TKibletInterface_None));
            // The Kiblet's options read and write with the others.
            options->LoadFromFile(dir.filePath(QStringLiteral("Options.ini")));
            module->SaveOptions();
            EXPECT_TRUE(options->SaveToFile(dir.filePath(QStringLiteral("Options.ini"))));
            EXPECT_GE(context.Count(), before);
        }
        EXPECT_EQ(Options, nullptr);
        EXPECT_EQ(CurrentKiblet, nullptr);
    }
}
