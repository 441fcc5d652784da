/*
 * Tests how Kiblet configuration records are read from INI text or from the built-in resource. The
 * cases cover section names of the form "<id>_<code>_<display>", boolean values, the [Default]
 * section that supplies defaults, repeated and list keys, and the identifier helpers of
 * TKibletUtils. LoadText gives each test a fresh list filled from the given text.
 */
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"

#include <gtest/gtest.h>

namespace {

TKibletConfigList LoadText(const QString& text)
{
    TKibletConfigList list;
    list.LoadFromText(text);
    return list;
}

} // namespace

// The resource holds seven records, and Find_ByAppID returns null for an identifier that is not
// present, as 8 shows.
TEST(KibletConfig, ResourceGivesTheNotepadRecord)
{
    TKibletConfigList list;
    list.LoadFromRes();
    ASSERT_EQ(list.Count(), 7);
    const TKibletConfig* q = list.Find_ByAppID(7);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->SectionName, "007_Quillet_Quillet");
    EXPECT_EQ(q->AppName, "Quillet");
    EXPECT_EQ(q->ChsName, "Quillet");
    EXPECT_EQ(q->Version, "1.0.0");
    EXPECT_EQ(q->MinSize, "600x500");
    EXPECT_EQ(q->DefaultSize, "1200x680");
    EXPECT_TRUE(q->UseFdb);
    EXPECT_TRUE(q->IsSingleMode);
    EXPECT_EQ(q->FTabStrings, QStringList{"1,收发红包,QuilletMainForm,LeftPanelVisible=0,"});
    EXPECT_EQ(q->FGroupCategoryStrings, QStringList{"1,t_007_Article,记事文档"});
    EXPECT_TRUE(q->FdbResName.isEmpty());
    EXPECT_TRUE(q->TabColor.isEmpty());
    EXPECT_TRUE(q->StatusBarWidths.isEmpty());
    // Identifiers come from the AppID padded to three digits, an underscore and the AppName. The
    // software name puts a fixed prefix before the name, with and without a middle dot.
    EXPECT_EQ(q->GetAppID_AppName(), "007_Quillet");
    EXPECT_EQ(q->GetSoftwareNameWithDot(), QString::fromUtf8("Zanbu·Quillet"));
    EXPECT_EQ(q->GetSoftwareNameNoDot(), "ZanbuQuillet");

    // 003 has only the defaults; 001's "//Tabs=" line adds nothing.
    const TKibletConfig* k3 = list.Find_ByAppID(3);
    ASSERT_NE(k3, nullptr);
    EXPECT_EQ(k3->Version, "0.0.0");
    EXPECT_EQ(k3->DefaultSize, "Tiled");
    EXPECT_EQ(k3->MinSize, "500x500");
    EXPECT_FALSE(k3->UseFdb);
    EXPECT_EQ(list.Find_ByAppID(1)->FTabStrings.size(), 4);
    EXPECT_EQ(list.Find_ByAppID(6)->ChsName, "Lorrim");
    EXPECT_DOUBLE_EQ(list.Find_ByAppID(1)->GetVersionAsFloat(), 1.05);
    EXPECT_EQ(list.Find_ByAppID(8), nullptr);
}

// The name is split on underscores and each part is trimmed, so " 12 _ X _ Y " gives 12, X and Y.
// Parts after the third are ignored, so "009_A_B_C" gives A and B. Only two parts, an id of zero,
// a negative or non-numeric id, or an empty code all reject the name.
TEST(KibletConfig, SectionNameRules)
{
    struct Case { const char* name; bool kiblet; int id; const char* code; const char* display; };
    const Case cases[] = {
        {"007_Quillet_Quillet", true, 7, "Quillet", "Quillet"},
        {"009_A_B_C", true, 9, "A", "B"},
        {" 12 _ X _ Y ", true, 12, "X", "Y"},
        {"008_Test", false, 0, "", ""},
        {"0_X_Y", false, 0, "", ""},
        {"-3_X_Y", false, 0, "", ""},
        {"A_B_C", false, 0, "", ""},
        {"5__Y", false, 0, "", ""},
        {"Default", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        int id = 0;
        QString code, display;
        // The outputs are only checked for accepted names; the test makes no demand on them after
        // a rejection.
        EXPECT_EQ(TKibletConfig::ParseSectionName(QString::fromUtf8(c.name), id, code, display), c.kiblet) << c.name;
        if (c.kiblet) {
            EXPECT_EQ(id, c.id) << c.name;
            EXPECT_EQ(code, c.code) << c.name;
            EXPECT_EQ(display, c.display) << c.name;
        }
    }
}

// TryReadBool accepts true or false in any case with surrounding spaces, and integers including
// hex, where nonzero is true ("0x10", "-1"). For "yes" or "" it reports failure and the caller
// keeps its earlier value, as the two "yes" cases with opposite starting values show.
TEST(KibletConfig, BooleanRules)
{
    struct Case { const char* value; bool before; bool after; };
    const Case cases[] = {
        {"True", false, true}, {"TRUE", false, true}, {"false", true, false}, {"1", false, true},
        {"0", true, false},    {"0x10", false, true}, {"0x0", true, false},   {"-1", false, true},
        {"yes", true, true},   {"yes", false, false}, {"", true, true},       {" True ", false, true},
    };
    for (const auto& c : cases) {
        bool v = c.before;
        bool b = false;
        if (TKibletConfig::TryReadBool(QString::fromUtf8(c.value), b))
            v = b;
        EXPECT_EQ(v, c.after) << c.value << " from " << c.before;
    }
}

TEST(KibletConfig, DefaultsListsAndRepeatedKeys)
{
    // The text mixes a line before any section, [Default], a blank line, a repeated Version key, a
    // "//Tabs" line, Tabs in three spellings of case, a ";" comment and a line without "=".
    const auto list = LoadText(QStringLiteral(
        "ignored=1\n[Default]\nVersion=0.0.0\nUseFdb=True\nTabs=FromDefault\n\n"
        "[009_A_B_C]\nVersion=2.0.1\nVersion=3.0.0\nUseFdb=yes\n//Tabs=Commented\n"
        "tabs=one\nTABS=two\n; comment\nnoequals\n"
        "[010_X_Y]\nUseFdb=0\n"));
    ASSERT_EQ(list.Count(), 2);
    const TKibletConfig* a = list.Items(0);
    EXPECT_EQ(a->AppID, 9);
    EXPECT_EQ(a->Version, "2.0.1");         // first line counts
    EXPECT_TRUE(a->UseFdb);                 // "yes" keeps the [Default] value
    // Tabs keys match without regard to case and collect in file order. Neither the "//" line nor
    // the [Default] Tabs value is included.
    EXPECT_EQ(a->FTabStrings, (QStringList{"one", "two"}));
    const TKibletConfig* b = list.Items(1);
    EXPECT_FALSE(b->UseFdb);
    EXPECT_TRUE(b->FTabStrings.isEmpty());  // lists come from the Kiblet's own section only
    // [010_X_Y] has no Version, so it inherits "0.0.0" from [Default], while its "UseFdb=0"
    // overrides the default True.
    EXPECT_EQ(b->Version, "0.0.0");
}

TEST(KibletUtils, Identifiers)
{
    // Pads with zeros to three digits but never shortens a longer number, as 1234 shows.
    EXPECT_EQ(TKibletUtils::MakeAppID00N(7), "007");
    EXPECT_EQ(TKibletUtils::MakeAppID00N(42), "042");
    EXPECT_EQ(TKibletUtils::MakeAppID00N(1234), "1234");
    EXPECT_EQ(TKibletUtils::MakeAppIDName(7, "Quillet"), "007_Quillet");
    // In this test build the id comes out as 7.
    EXPECT_EQ(TKibletUtils::GetAppID_ByComplier(), 7);
}
