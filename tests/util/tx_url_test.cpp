/*
 * Checks how query values, versions, a random stamp and path pieces are added to URL text, and the
 * hex output of the MD5 helper for a string.
 */
#include "util/tx_md5.h"
#include "util/tx_url.h"

#include <gtest/gtest.h>

TEST(TxUrl, AddValueRules)
{
    struct Case { const char* url; const char* name; bool encode; const char* value; const char* expected; };
    // A value is skipped when its name already appears, ignoring case and even at the end of a
    // longer name; a bare trailing ? still gets an &.
    const Case cases[] = {
        {"http://h/p", "a", false, "1", "http://h/p?a=1"},
        {"http://h/p?x=1", "a", false, "1", "http://h/p?x=1&a=1"},
        {"http://h/p?", "a", false, "1", "http://h/p?&a=1"},
        {"http://h/p?AppIDName=1", "appidname", false, "2", "http://h/p?AppIDName=1"},
        {"http://h/p?xhd=1", "hd", false, "2", "http://h/p?xhd=1"},  // tail of a longer name counts
        {"http://h/p", "hd", true, "a b&c=中", "http://h/p?hd=a%20b%26c%3D%E4%B8%AD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxUrl::AddValue_2(c.url, c.name, c.encode, QString::fromUtf8(c.value)), c.expected) << c.url;
    EXPECT_EQ(TxUrl::AddValue("u", "n", 42), "u?n=42");
    EXPECT_EQ(TxUrl::AddValue_3("u", "ver2", 1.05), "u?ver2=1.05");
}

TEST(TxUrl, VersionsSlashesAndRand)
{
    // The version keeps at least two decimals, and more when the value needs them.
    EXPECT_EQ(TxUrl::AddVersion("u", 1.5), "u?version=1.50");
    EXPECT_EQ(TxUrl::AddVersion("u", 1.005), "u?version=1.005");
    EXPECT_EQ(TxUrl::AddVersion("u", 1.0), "u?version=1.00");
    EXPECT_EQ(TxUrl::VersionText(1.012), "1.012");
    EXPECT_EQ(TxUrl::CatUrl("http://h", "a"), "http://h/a");
    EXPECT_EQ(TxUrl::CatUrl("http://h/", "/a"), "http://h/a");
    EXPECT_EQ(TxUrl::CatUrl("", "a"), "/a");
    EXPECT_EQ(TxUrl::TryAddLastSlash("http://h"), "http://h/");
    EXPECT_EQ(TxUrl::TryAddLastSlash("http://h/"), "http://h/");
    // When a second argument is given, a text that ends in it, ignoring case, gets no slash.
    EXPECT_EQ(TxUrl::TryAddLastSlash("a.LNK", ".lnk"), "a.LNK");
    const QString r = TxUrl::AddRand("u?x=1");
    EXPECT_TRUE(r.startsWith("u?x=1&rand=")) << r.toStdString();
    bool ok = false;
    // u?x=1&rand= is 11 characters long, so what follows must parse as an unsigned number.
    r.mid(11).toULongLong(&ok);
    EXPECT_TRUE(ok);
}

TEST(TxMD5, DigestsTheFirstHalfOfTheUtf16Bytes)
{
    EXPECT_EQ(TxMD5::GetMD5Code_ByString("AB"), "8214D1003F68A7D9B0356C0CBD7EEE1A");  // bytes 41h 00h
    EXPECT_EQ(TxMD5::GetMD5Code_ByString(""), "D41D8CD98F00B204E9800998ECF8427E");
}
