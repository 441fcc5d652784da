// The update's wiring into the host.

#include "host/globals.h"
#include "host/main_form.h"
#include "host/startup.h"
#include "online/update_flash.h"
#include "online/update_hooks.h"
#include "platform/user_prompt.h"

#include <gtest/gtest.h>

TEST(UpdateHooks, InstalledIntoTheHost)
{
    const auto savedReplace = TStartupCode::ReplaceMasterHandler;
    const auto savedHooks = TMainForm::Hooks();
    TMainForm::Hooks().CheckNewVersion = nullptr;
    TMainForm::Hooks().DeleteUpdateTempFiles = nullptr;
    InstallUpdateHooks();
    EXPECT_TRUE(static_cast<bool>(TStartupCode::ReplaceMasterHandler));
    EXPECT_TRUE(static_cast<bool>(TMainForm::Hooks().CheckNewVersion));
    EXPECT_TRUE(static_cast<bool>(TMainForm::Hooks().DeleteUpdateTempFiles));
    TStartupCode::ReplaceMasterHandler = savedReplace;
    TMainForm::Hooks() = savedHooks;

    // The installer's lock name comes from the Kiblet this executable is built for.
    EXPECT_EQ(CompiledAppIDName(), QStringLiteral("007_Quillet"));
}

TEST(UpdateHooks, NoKibletNoCheck)
{
    // Without a running Kiblet (no start-up happened) both entry points do nothing.
    if (CurrentKiblet)
        GTEST_SKIP() << "another test left a Kiblet running";
    TScopedPrompt prompt;
    EXPECT_FALSE(TUpdate_UI::Update_Auto());
    EXPECT_FALSE(TUpdate_UI::Update_Manual());
    EXPECT_TRUE(prompt.Prompt.History.empty());
}
