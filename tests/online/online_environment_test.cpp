// The update's entry points as the program reaches them.

#include "host/globals.h"
#include "online/online_environment.h"
#include "online/update_flash.h"
#include "online/update_environment.h"
#include "platform/user_prompt.h"

#include <gtest/gtest.h>


// The replace-master tests build the installer lock name from this same string, so it must stay
// equal to the program name those tests pass.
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
    int fetches = 0;
    // Counts every network fetch either entry point tries. The stub never calls back, which is
    // enough here because the test only checks that no fetch starts.
    TUpdateEnvironment::Current().FetchText = [&](const QString&, std::function<void(bool, const QString&)>) {
        ++fetches;
    };
    TUpdate_UI::Update_Auto();
    TUpdate_UI::Update_Manual();
    // Reset runs before the checks so the counting stub, which holds the local counter by
    // reference, does not outlive this test.
    TUpdateEnvironment::Reset();
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(prompt.Prompt.History.empty());
}

TEST(WebViewGate, AsRootOnlyWhenTheEnvironmentAsksExplicitly)
{
    struct Row { bool root; const char* disable; const char* flags; bool allowed; };
    // By these rows, running as root is allowed only when the disable variable is exactly "1" or
    // the flags hold "--no-sandbox" as a whole word. "0", an empty value and "--no-sandboxx" are
    // refused.
    const Row rows[] = {
        {false, "", "", true},
        {true, "", "", false},
        {true, "0", "", false},
        {true, "1", "", true},
        {true, "", "--disable-gpu --no-sandbox", true},
        {true, "", "--no-sandboxx", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TWebViewGate::Allowed(r.root, r.disable, r.flags), r.allowed) << r.root << r.disable << r.flags;
    EXPECT_TRUE(TWebViewGate::RefusedText().contains("QTWEBENGINE_DISABLE_SANDBOX=1"));
}
