// The update's entry points as the program reaches them.

#include "host/globals.h"
#include "online/online_environment.h"
#include "online/update_flash.h"
#include "platform/user_prompt.h"

#include <gtest/gtest.h>

TEST(OnlineEnvironment, InstallerLockIsNamedAfterTheCompiledKiblet)
{
    EXPECT_EQ(CompiledAppIDName(), QStringLiteral("007_Quillet"));
}

TEST(OnlineEnvironment, NoKibletNoCheck)
{
    // Without a running Kiblet (no start-up happened) both entry points do nothing.
    if (CurrentKiblet)
        GTEST_SKIP() << "another test left a Kiblet running";
    TScopedPrompt prompt;
    EXPECT_FALSE(TUpdate_UI::Update_Auto());
    EXPECT_FALSE(TUpdate_UI::Update_Manual());
    EXPECT_TRUE(prompt.Prompt.History.empty());
}
