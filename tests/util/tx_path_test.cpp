/*
 * Checks path joining with one slash at the seam, and the removal or addition of one trailing
 * slash.
 */
#include "util/tx_path.h"

#include <gtest/gtest.h>

TEST(TxPathTest, CatDirKeepsExactlyOneSlash)
{
    struct Case { const char* dir; const char* name; const char* expected; };
    // CatDir drops at most one slash from each side of the seam, so a doubled slash in the name
    // survives and a trailing one is kept.
    const Case cases[] = {
        {"/data/A", "/b.txt", "/data/A/b.txt"},
        {"/data/A/", "/b", "/data/A/b"},
        {"/data/A", "b", "/data/A/b"},
        {"/data/A/", "b/", "/data/A/b/"},
        {"/data/A/", "//b", "/data/A//b"},   // only one leading slash is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxPath::CatDir(c.dir, c.name), QString(c.expected)) << c.dir << " + " << c.name;
    EXPECT_EQ(TxPath::CatDir3("/data", "/bak/", "/x.fdb"), "/data/bak/x.fdb");
}

TEST(TxPathTest, TrailingSlash)
{
    // DeleteLastSlant removes only one slash, and AddLastChar adds one only when it is missing.
    EXPECT_EQ(TxPath::DeleteLastSlant("/data/A/"), "/data/A");
    EXPECT_EQ(TxPath::DeleteLastSlant("/data/A//"), "/data/A/");
    EXPECT_EQ(TxPath::DeleteLastSlant("/data/A"), "/data/A");
    EXPECT_EQ(TxPath::AddLastChar("/data/A"), "/data/A/");
    EXPECT_EQ(TxPath::AddLastChar("/data/A/"), "/data/A/");
}
