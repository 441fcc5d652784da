#pragma once

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/options.h"
#include "host/program_context.h"
#include "host/site_links.h"

#include <gtest/gtest.h>

// The running Kiblet, the site links and the options as the menu and the web pages read them, in
// a program context of the test's own.
class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FKiblet.AppID = 7;
        FKiblet.AppName = QStringLiteral("Quillet");
        FKiblet.ChsName = QStringLiteral("Quillet");
        FKiblet.Version = QStringLiteral("1.2.3");
        FKiblet.UseFdb = true;
        FContext.Use(&TProgramObjects::CurrentKiblet, &FKiblet);
        FContext.Use(&TProgramObjects::SiteLinks, &FLinks);
        FContext.Use(&TProgramObjects::Options, &FOptions);
    }
    void TearDown() override { FContext.Release(); }

    TKibletConfig FKiblet;
    TCopyright FLinks;
    TOptions FOptions{7};
    TProgramContext FContext;
};
