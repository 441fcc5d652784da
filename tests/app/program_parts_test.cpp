// The program as its entry point wires it: every Kiblet's configuration lines name forms that
// exist, and the pieces the host asks for are there.

#include "program_parts.h"

#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/tab_modules.h"

#include <gtest/gtest.h>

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

TEST(ProgramParts, KibletsWithTheirOwnTablesHaveTheirHook)
{
    TProgramParts parts;
    parts.RegisterClasses();
    // A Kiblet whose hook is missing would start without its tables.
    EXPECT_TRUE(TKibletInterfaceFactory::IsRegistered(QStringLiteral("TKibletInterface_007_Quillet")));
}
