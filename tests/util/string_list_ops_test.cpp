/*
 * Tests helpers that change a QStringList in place. They split text into pieces, strip comments
 * and blanks, delete and de-duplicate entries, read and write Name=Value lines, join, pad by ANSI
 * width and load lines from a resource. The split functions replace the list's old content rather
 * than appending to it. The getters return an empty string or 0 for an index outside the list.
 * Matching of names, prefixes and duplicates ignores case, while xListDeleteAll compares exactly.
 */
#include "util/string_list_ops.h"

#include <gtest/gtest.h>

TEST(TxStrListSplit, SplitKeepsEmptyPieces)
{
    struct Case { const char* text; const char* sep; QStringList expected; };
    // Every piece between separators is kept, so n separators give n+1 pieces, but empty input
    // gives an empty list rather than one empty piece. The "stale" start entry checks that the
    // list is cleared first.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {",", ",", {"", ""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"aX", "x", {"aX", ""}},   // cut exactly, but the ending test ignores ASCII case
    };
    for (const Case& c : cases) {
        QStringList list = {"stale"};
        xListSplit(list, c.text, c.sep);
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

TEST(TxStrListSplit, CommaIdsAndFixedLength)
{
    QStringList list;
    // With true the full-width comma also separates pieces; with false only the ASCII comma does.
    xListSplitComma(list, QStringLiteral("a，b,c"), true);
    EXPECT_EQ(list, QStringList({"a", "b", "c"}));
    xListSplitComma(list, QStringLiteral("a，b,c"), false);
    EXPECT_EQ(list, QStringList({QStringLiteral("a，b"), "c"}));

    // xListSplitIDs cuts at commas and bars, drops question marks and blanks, and leaves out empty
    // pieces.
    xListSplitIDs(list, " 1?,2|?3,, |4 ");
    EXPECT_EQ(list, QStringList({"1", "2", "3", "4"}));

    // Pieces are cut from the right, so only the first one can be short: 7 characters in threes
    // give 1, 234, 567.
    xListSplitByLenFromRight(list, "1234567", 3);
    EXPECT_EQ(list, QStringList({"1", "234", "567"}));
    xListSplitByLenFromRight(list, "123456", 3);
    EXPECT_EQ(list, QStringList({"123", "456"}));
    xListSplitByLenFromRight(list, "", 3);
    EXPECT_EQ(list, QStringList());

    // Each bracket pair yields its content, and an empty pair yields an empty entry.
    xListExtractBracketed(list, "[001][A][]");
    EXPECT_EQ(list, QStringList({"001", "A", ""}));
}

TEST(TxStrListEdit, CleaningOperations)
{
    // A comment starts at whichever of ';' or '//' comes first; the rest of the line is dropped
    // and what remains is trimmed.
    QStringList list = {"a=1 ; note", "b // c", "  x;y//z ", "plain"};
    xListStripComments(list);
    EXPECT_EQ(list, QStringList({"a=1", "b", "x", "plain"}));

    list = {" ?a? ", "b"};
    // The blanks and the question marks around a are all gone from the result.
    xListRemoveQuestionMarks(list);
    EXPECT_EQ(list, QStringList({"a", "b"}));

    list = {"", "  ", "a", ""};
    // Only truly empty entries are removed; entries made only of blanks stay.
    xListDeleteEmpty(list);
    EXPECT_EQ(list, QStringList({"  ", "a"}));

    list = {"a", "A", "b", "a"};
    // Deletion compares exactly, so "A" survives.
    xListDeleteAll(list, "a");
    EXPECT_EQ(list, QStringList({"A", "b"}));

    list = {"#x", "#Y", "ok", "abc"};
    // The prefix test ignores case. An empty prefix deletes nothing, even though every string
    // starts with it.
    xListDeleteStartingWith(list, "AB");
    EXPECT_EQ(list, QStringList({"#x", "#Y", "ok"}));
    xListDeleteStartingWith(list, "");
    EXPECT_EQ(list.size(), 3);

    list = {"pre_a", "PRE_b", "c"};
    // Removing the prefix also ignores case, so PRE_b loses its prefix.
    xListRemovePrefix(list, "pre_");
    EXPECT_EQ(list, QStringList({"a", "b", "c"}));

    list = {"a", "B", "A", "b", "c", "a"};
    // Duplicates are found ignoring case, and the first one keeps its place and spelling.
    xListRemoveDuplicates(list);
    EXPECT_EQ(list, QStringList({"a", "B", "c"}));

    list = {"1", "2", "3"};
    xListReverse(list);
    EXPECT_EQ(list, QStringList({"3", "2", "1"}));
}

TEST(TxStrListAccess, AddAndGetOutsideRangeIsEmpty)
{
    QStringList list;
    // xListAdd keeps an empty string, xListAddNonEmpty skips it, and xListAddInt appends the
    // decimal text.
    xListAdd(list, "");
    xListAddNonEmpty(list, "");
    xListAddNonEmpty(list, "x");
    xListAddInt(list, -42);
    EXPECT_EQ(list, QStringList({"", "x", "-42"}));

    EXPECT_TRUE(xListAddUnique(list, "y"));
    EXPECT_FALSE(xListAddUnique(list, "X"));   // membership ignores case
    EXPECT_FALSE(xListAddUnique(list, ""));
    EXPECT_EQ(list.size(), 4);

    // Indexes outside the list on either side give an empty string. xListGetFromEnd counts 0 as
    // the last entry, so 4 is past the front of a four-entry list.
    EXPECT_EQ(xListGet(list, 1), "x");
    EXPECT_EQ(xListGet(list, -1), "");
    EXPECT_EQ(xListGet(list, 4), "");
    EXPECT_EQ(xListGetFromEnd(list, 0), "y");
    EXPECT_EQ(xListGetFromEnd(list, 3), "");
    EXPECT_EQ(xListGetFromEnd(list, 4), "");
    EXPECT_EQ(xListLast(list), "y");
    EXPECT_EQ(xListLast(QStringList()), "");

    // xListGetInt trims the entry and gives 0 for text that is not an integer, such as 1.5 or a
    // word, and for an index outside the list.
    const QStringList ints = {" 12 ", "1.5", "abc", "-3"};
    EXPECT_EQ(xListGetInt(ints, 0), 12);
    EXPECT_EQ(xListGetInt(ints, 1), 0);
    EXPECT_EQ(xListGetInt(ints, 2), 0);
    EXPECT_EQ(xListGetInt(ints, 3), -3);
    EXPECT_EQ(xListGetInt(ints, 9), 0);
}

TEST(TxStrListAccess, NameValueLines)
{
    // Name lookup ignores case and the value is trimmed, and a value that is not a number reads as
    // 0.
    QStringList list = {"Count= 7 ", "price=1.25", "Flag=1", "Off=0", "Odd=yes", "Bad=x1"};
    EXPECT_EQ(xListGetValueInt(list, "count"), 7);
    EXPECT_EQ(xListGetValueInt(list, "missing"), 0);
    EXPECT_EQ(xListGetValueInt(list, "Bad"), 0);
    EXPECT_DOUBLE_EQ(xListGetValueFloat(list, "Price"), 1.25);
    EXPECT_DOUBLE_EQ(xListGetValueFloat(list, "Bad"), 0.0);

    // xListGetBool returns the default both for a missing name and for a value that is neither
    // true nor false text.
    EXPECT_TRUE(xListGetBool(list, "Flag", false));
    EXPECT_FALSE(xListGetBool(list, "Off", true));
    EXPECT_TRUE(xListGetBool(list, "Odd", true));
    EXPECT_FALSE(xListGetBool(list, "Odd", false));
    EXPECT_TRUE(xListGetBool(list, "Missing", true));

    // Setting an existing name rewrites that line in place, with the new spelling of the name; a
    // new name is appended.
    xListSetValueInt(list, "COUNT", 8);
    EXPECT_EQ(list.at(0), "COUNT=8");
    xListSetValueInt(list, "New", -1);
    EXPECT_EQ(xListLast(list), "New=-1");

    // Indexed values are stored as index@Name=value lines. Setting one again replaces its line
    // rather than adding a second, as the count check shows.
    xListSetIndexedValue(list, 3, "Price", "9.5");
    EXPECT_EQ(xListLast(list), "3@Price=9.5");
    EXPECT_EQ(xListGetIndexedValue(list, 3, "price"), "9.5");
    EXPECT_EQ(xListGetIndexedValue(list, 4, "Price"), "");
    xListSetIndexedValue(list, 3, "Price", "10");
    EXPECT_EQ(xListGetIndexedValue(list, 3, "Price"), "10");
    EXPECT_EQ(list.count(QStringLiteral("3@Price=10")), 1);
}

TEST(TxStrListJoin, SeparatorOnlyAfterNonEmptyResult)
{
    // The separator is written only once the result is non-empty. So leading empty entries vanish,
    // while later empty ones still produce a separator.
    struct Case { QStringList lines; const char* expected; };
    const Case cases[] = {
        {{}, ""},
        {{"", "a"}, "a"},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
        {{"", "", "b", "c"}, "b,c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xListJoin(c.lines, ","), QString(c.expected)) << c.expected;

    // The wrapped and bracketed joins skip empty entries completely.
    EXPECT_EQ(xListJoinWrapped({"a", "", "b"}, "<", ">"), "<a><b>");
    EXPECT_EQ(xListJoinBracketed({"001", "", "A"}), "[001][A]");
}

TEST(TxStrListAnsi, PadAndMeasure)
{
    // ANSI length counts each CJK character as two, so " 合计 " measures 6. After padding that entry
    // is right-aligned without its blanks, while "" stays empty and "   " becomes six blanks.
    QStringList list = {QStringLiteral(" 合计 "), "12", "", "   "};
    EXPECT_EQ(xListMaxAnsiLength(list), 6);
    xListPadLeftAnsi(list, 6);
    EXPECT_EQ(list, QStringList({QStringLiteral("  合计"), "    12", "", "      "}));
}

TEST(TxStrListResource, LoadsLinesOfAResource)
{
    QStringList list;
    // Names are not case-sensitive; the byte-order mark is not part of the first line.
    ASSERT_TRUE(xListLoadFromResource(list, "kibletconfigs_INI", "RES"));
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list.at(0), "");
    EXPECT_EQ(list.at(1), "[Default]");
    EXPECT_TRUE(list.at(2).startsWith("Version="));
    // Lines are split so that no carriage return is left in any entry.
    EXPECT_FALSE(list.join("").contains(QLatin1Char('\r')));
}

TEST(TxStrListResource, MissingResourceIsFalse)
{
    QStringList list = {"keep"};
    // On failure the list keeps its old content.
    EXPECT_FALSE(xListLoadFromResource(list, "no_such_resource_anywhere", "RES"));
    EXPECT_EQ(list, QStringList({"keep"}));
}
