/*
 * Checks the free string helpers and the TxStr comment and line helpers against worked inputs.
 * Most lookups ignore case for ASCII letters only, and missing markers yield empty text. Helpers
 * that take a string by reference change it in place. The ANSI helpers count a Chinese character
 * as two columns, and the date parser falls back to the given default.
 */
#include "util/tx_str.h"

#include <gtest/gtest.h>

namespace {
const QString kIdeoSpace = QString(QChar(0x3000));
}

TEST(TxStrTrim, RemovesControlAndBlanksButNotIdeographicSpace)
{
    // Control characters such as \x01 are trimmed like blanks, from the ends only.
    EXPECT_EQ(xTrim(QStringLiteral("\t\r\n a b \x01")), QStringLiteral("a b"));
    EXPECT_EQ(xTrim(kIdeoSpace + "x" + kIdeoSpace), kIdeoSpace + "x" + kIdeoSpace);
    EXPECT_EQ(xTrim(QStringLiteral("   ")), QString());
    EXPECT_EQ(xTrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(xTrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
}

TEST(TxStrPieces, LeftRightDeleteCopy)
{
    EXPECT_EQ(xLeftStr("abcdef", 2), "ab");
    EXPECT_EQ(xLeftStr("ab", 5), "ab");
    EXPECT_EQ(xLeftStr("ab", -1), "");
    EXPECT_EQ(xRightStr("abcdef", 2), "ef");
    EXPECT_EQ(xRightStr("ab", 5), "ab");
    EXPECT_EQ(xDeleteLeft("abcdef", 2), "cdef");
    EXPECT_EQ(xDeleteRight("abcdef", 2), "abcd");
    EXPECT_EQ(xDeleteRight("ab", 5), "");
    // Positions are 1-based and inclusive: 2 to 4 of abcdef is bcd, an end past the text stops
    // there, and an end before the start gives nothing.
    EXPECT_EQ(xCopyFromTo("abcdef", 2, 4), "bcd");
    EXPECT_EQ(xCopyFromTo("abcdef", 5, 9), "ef");
    EXPECT_EQ(xCopyFromTo("abcdef", 4, 3), "");
    EXPECT_EQ(xCopyFrom("abcdef", 5), "ef");
    EXPECT_EQ(xCopyFrom("abcdef", 7), "");

    QString s = QStringLiteral("1234567");
    // The cut characters are returned and removed from the string; asking for more than is left
    // takes the whole rest and empties it.
    EXPECT_EQ(xCutRight(s, 3), "567");
    EXPECT_EQ(s, "1234");
    EXPECT_EQ(xCutRight(s, 10), "1234");
    EXPECT_EQ(s, "");
}

TEST(TxStrSearch, IgnoresAsciiCaseOnly)
{
    // CD is found at index 2 of abcdcd and reported as 3, since positions are 1-based and 0 means
    // not found, which an empty needle also gives.
    EXPECT_EQ(xPosIgnoreCase("CD", "abcdcd"), 3);
    EXPECT_EQ(xPosIgnoreCase("", "abc"), 0);
    EXPECT_EQ(xPosIgnoreCase("x", "abc"), 0);
    // Only A-Z fold: accented and full-width letters keep their case.
    EXPECT_EQ(xPosIgnoreCase(QStringLiteral("É"), QStringLiteral("é")), 0);
    EXPECT_EQ(xPosIgnoreCase(QStringLiteral("Ａ"), QStringLiteral("ａ")), 0);

    // The third argument turns on case sensitivity; an empty needle is never contained, unlike in
    // xStartsWith and xEndsWith below.
    EXPECT_TRUE(xContains("Hello", "ELL", false));
    EXPECT_FALSE(xContains("Hello", "ELL", true));
    EXPECT_TRUE(xContains("Hello", "ell", true));
    EXPECT_FALSE(xContains("Hello", "", false));

    EXPECT_TRUE(xStartsWith("Hello", "hE"));
    EXPECT_TRUE(xStartsWith("Hello", ""));
    EXPECT_FALSE(xStartsWith("He", "Hello"));
    EXPECT_TRUE(xEndsWith("Hello", "LO"));
    EXPECT_TRUE(xEndsWith("Hello", ""));
    EXPECT_FALSE(xEndsWith("lo", "Hello"));

    EXPECT_TRUE(xSameTrimmed("  ABC\t", "abc"));
    EXPECT_FALSE(xSameTrimmed("ab c", "abc"));
}

TEST(TxStrSearch, TextBeforeAfterAndSplit)
{
    EXPECT_EQ(xTextBefore("Name=Value=2", "="), "Name");
    EXPECT_EQ(xTextAfter("Name=Value=2", "="), "Value=2");
    EXPECT_EQ(xTextBefore("abc", "x"), "");
    EXPECT_EQ(xTextAfter("abc", "x"), "");
    // The plain forms search ignoring case, so the X at the second place matches x and the rest is
    // bxc.
    EXPECT_EQ(xTextAfter("aXbxc", "x"), "bxc");

    // "OrAll" tests the occurrence case-sensitively but cuts ignoring case.
    EXPECT_EQ(xTextBeforeOrAll("abc", "x"), "abc");
    EXPECT_EQ(xTextBeforeOrAll("aXbxc", "X"), "a");
    EXPECT_EQ(xTextBeforeOrAll("aXbxc", "Y"), "aXbxc");
    // aXb holds no lowercase x, so the check fails and the whole text comes back, although a
    // case-blind cut would stop at X.
    EXPECT_EQ(xTextBeforeOrAll("aXb", "x"), "aXb");

    QString before = "keep", after = "keep";
    EXPECT_FALSE(xSplitAtFirst("abc", "x", before, after));
    EXPECT_EQ(before, "keep");
    EXPECT_EQ(after, "keep");
    EXPECT_TRUE(xSplitAtFirst("a-B-c", "b", before, after));
    EXPECT_EQ(before, "a-");
    EXPECT_EQ(after, "-c");
}

TEST(TxStrSearch, TextBetween)
{
    struct Case { const char* s; const char* head; const char* tail; bool incTail, incHead; const char* expected; };
    // The flags after the markers are include-tail, then include-head, so true,false keeps only
    // the closing bracket.
    const Case cases[] = {
        {"key=[v]", "[", "]", false, false, "v"},
        {"key=[v", "[", "]", false, false, ""},       // tail missing
        {"key=v]", "[", "]", false, false, ""},       // head missing
        {"key=[v]", "[", "]", true, true, "[v]"},
        {"key=[v]", "[", "]", true, false, "v]"},
        {"key=[]", "[", "]", true, true, ""},          // empty result gets no markers
        {"abc]def", "", "]", false, false, "abc"},     // no head: from the beginning
        {"key=[v]tail", "[", "", false, false, "v]tail"},
        {"<A>x</a>", "<a>", "</A>", false, false, "x"},
        {"a]b[c]d", "[", "]", false, false, "c"},     // tail searched after the head
    };
    for (const Case& c : cases)
        EXPECT_EQ(xTextBetween(c.s, c.head, c.tail, c.incTail, c.incHead), QString(c.expected))
            << c.s << " " << c.head << " " << c.tail;
}

TEST(TxStrEdit, PrefixSuffixDeleteReplace)
{
    EXPECT_EQ(xRemovePrefix("HTTP://x", "http://"), "x");
    EXPECT_EQ(xRemovePrefix("ftp://x", "http://"), "ftp://x");
    EXPECT_EQ(xRemoveSuffix("a.EXE", ".exe"), "a");
    EXPECT_EQ(xRemoveSuffix("a.exe", ".txt"), "a.exe");

    // Deletion repeats until nothing is left to match: aabb loses its middle ab, leaving ab, which
    // goes too; case counts here.
    EXPECT_EQ(xDeleteAll("aabb", "ab"), "");
    EXPECT_EQ(xDeleteAll("a-b-c", "-"), "abc");
    EXPECT_EQ(xDeleteAll("aAa", "a"), "A");
    EXPECT_EQ(xDeleteAll("abc", ""), "abc");
    EXPECT_EQ(xDeleteBlanks(QStringLiteral(" 合 计") + kIdeoSpace + "x"), QStringLiteral("合计x"));

    struct Case { const char* s; const char* o; const char* n; bool cs; const char* expected; };
    // Replacement scans left to right and never rescans its own output: aaa with aa to b gives b
    // plus the last a.
    const Case cases[] = {
        {"aaa", "aa", "b", true, "ba"},
        {"aaa", "aa", "b", false, "ba"},
        {"abc", "abc", "abc", true, "abc"},
        {"aBc", "b", "b", false, "aBc"},          // old equals new exactly: unchanged
        {"aBcb", "b", "x", true, "aBcx"},
        {"aBcb", "b", "x", false, "axcx"},
        {"aa", "a", "aa", true, "aaaa"},          // inserted text is not searched again
        {"abc", "", "x", true, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xReplaceAll(c.s, c.o, c.n, c.cs), QString(c.expected)) << c.s << " " << c.o;
    // Case-insensitive replacement folds beyond ASCII (locale upper case), keeping positions.
    EXPECT_EQ(xReplaceAll(QStringLiteral("straße Éa"), QStringLiteral("éA"), "x", false),
              QStringLiteral("straße x"));
}

TEST(TxStrEdit, Joins)
{
    // xJoinText adds the separator whenever the first part is non-empty; xJoinNonEmpty adds it
    // only between two non-empty parts.
    EXPECT_EQ(xJoinText("", "b", ","), "b");
    EXPECT_EQ(xJoinText("a", "", ","), "a,");
    EXPECT_EQ(xJoinText("a", "b", ","), "a,b");
    EXPECT_EQ(xJoinNonEmpty("", "b", ","), "b");
    EXPECT_EQ(xJoinNonEmpty("a", "", ","), "a");
    EXPECT_EQ(xJoinNonEmpty("a", "b", ","), "a,b");
}

TEST(TxStrAnsi, ChineseCountsTwo)
{
    // a合b is 1+2+1 = 4 columns; padding fills on the left up to the width, 合计 gains two spaces for
    // 6, and a longer text is never cut.
    EXPECT_EQ(xAnsiLength(""), 0);
    EXPECT_EQ(xAnsiLength("abc"), 3);
    EXPECT_EQ(xAnsiLength(QStringLiteral("合计")), 4);
    EXPECT_EQ(xAnsiLength(QStringLiteral("a合b")), 4);
    EXPECT_EQ(xPadLeftAnsi(QStringLiteral("合计"), 6, QLatin1Char(' ')), QStringLiteral("  合计"));
    EXPECT_EQ(xPadLeftAnsi("12", 5, QLatin1Char('0')), "00012");
    EXPECT_EQ(xPadLeftAnsi(QStringLiteral("合计"), 3), QStringLiteral("合计"));
    EXPECT_EQ(xSpaces(3), "   ");
    EXPECT_EQ(xSpaces(-1), "");
}

TEST(TxStrExtract, AllBetween)
{
    QStringList list = {"old"};
    // The old list is cleared first; each head-to-tail pair adds one item, an empty pair adds an
    // empty item, and an unclosed head adds nothing.
    xExtractAllBetween("[001][A][]", list, "[", "]", false, false, false);
    EXPECT_EQ(list, QStringList({"001", "A", ""}));

    xExtractAllBetween("x[a]y[b", list, "[", "]", true, true, false);
    EXPECT_EQ(list, QStringList({"[a]"}));

    // A later head re-opens the item.
    xExtractAllBetween("[a[b]", list, "[", "]", false, false, false);
    EXPECT_EQ(list, QStringList({"b"}));

    // The last flag makes the markers case-sensitive, so neither mixed-case pair matches and the
    // list ends up empty.
    xExtractAllBetween("<B>x</b><b>y</B>", list, "<b>", "</b>", false, false, false);
    EXPECT_EQ(list, QStringList({"x", "y"}));
    xExtractAllBetween("<B>x</b><b>y</B>", list, "<b>", "</b>", false, false, true);
    EXPECT_EQ(list, QStringList());

    // A tail inside the head is not a close ("<b>" contains ">").
    xExtractAllBetween("<b>x>", list, "<b>", ">", false, false, true);
    EXPECT_EQ(list, QStringList({"x"}));
    // Head and tail may be the same marker.
    xExtractAllBetween("say \"hi\" and \"yo\"", list, "\"", "\"", false, false, true);
    EXPECT_EQ(list, QStringList({"hi", "yo"}));
}

TEST(TxStrPath, LastPathPart)
{
    EXPECT_EQ(xRemoveLastBackslash("/data/bak/"), "/data/bak");
    EXPECT_EQ(xRemoveLastBackslash("/data/bak"), "/data/bak");
    EXPECT_EQ(xLastPathPart("/data/bak/2024年05月01日/"), QStringLiteral("2024年05月01日"));
    EXPECT_EQ(xLastPathPart("/data/a.fdb"), "a.fdb");
    EXPECT_EQ(xLastPathPart("a.fdb"), "a.fdb");
}

TEST(TxStrDateText, ParsesOwnFormsAndFallsBack)
{
    // Dash and slash dates both parse, with or without a time; non-dates, empty text and 30
    // February give the default.
    EXPECT_DOUBLE_EQ(xStrToDateTimeDef("2024-05-01 09:30:00", -1), EncodeDateTime(2024, 5, 1, 9, 30, 0));
    EXPECT_DOUBLE_EQ(xStrToDateTimeDef("2024/5/1", -1), EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(xStrToDateTimeDef("not a date", -1), -1);
    EXPECT_DOUBLE_EQ(xStrToDateTimeDef("", 7), 7);
    EXPECT_DOUBLE_EQ(xStrToDateTimeDef("2024-02-30", 7), 7);
}

TEST(TxStrComment, DeleteComment)
{
    const QString script = QStringLiteral(
        "// header\r\n"
        "create table t (id int); // trailing\r\n"
        "\r\n"
        "  // indented comment stays cut\n"
        "insert into t values (1);");
    // Comment lines vanish, a trailing comment is cut from its marker on, an indented one leaves
    // its indent, and each kept line ends in CRLF.
    EXPECT_EQ(TxStr::DeleteComment(script, "//"),
              QStringLiteral("create table t (id int); \r\n  \r\ninsert into t values (1);\r\n"));
    // The marker is matched ignoring case.
    EXPECT_EQ(TxStr::DeleteComment("REM a\r\nx rem y\r\n", "rem"), QStringLiteral("x \r\n"));
    EXPECT_EQ(TxStr::DeleteComment("", "//"), QString());
}

TEST(TxStrComment, SplitLines)
{
    // CRLF, LF and CR each end a line; a final ending adds no empty line, but an empty line in the
    // middle is kept.
    EXPECT_EQ(TxStr::SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TxStr::SplitLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(TxStr::SplitLines(""), QStringList());
}
