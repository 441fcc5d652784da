#pragma once

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/options.h"
#include "host/site_links.h"

#include <gtest/gtest.h>

// The running Kiblet, the site links and the options as the menu and the web pages read them;
// everything is put back afterwards.
class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FKiblet.AppID = 7;
        FKiblet.AppName = QStringLiteral("Quillet");
        FKiblet.ChsName = QStringLiteral("Quillet");
        FKiblet.Version = QStringLiteral("1.2.3");
        FKiblet.UseFdb = true;
        FOldKiblet = CurrentKiblet;
        FOldLinks = SiteLinks;
        FOldOptions = Options;
        CurrentKiblet = &FKiblet;
        SiteLinks = &FLinks;
        Options = &FOptions;
    }
    void TearDown() override
    {
        CurrentKiblet = FOldKiblet;
        SiteLinks = FOldLinks;
        Options = FOldOptions;
    }

    TKibletConfig FKiblet;
    TCopyright FLinks;
    TOptions FOptions{7};

private:
    TKibletConfig* FOldKiblet = nullptr;
    TCopyright* FOldLinks = nullptr;
    TOptions* FOldOptions = nullptr;
};
