/*
 * Checks TxMarkup::Escape against a table. The five XML special characters become entities, and
 * each line break form (CRLF, CR, LF) becomes the given separator. A tab becomes a numeric
 * reference, other control characters are dropped, existing entities are escaped again, and a
 * surrogate pair passes through whole.
 */
#include "util/tx_markup.h"

#include <gtest/gtest.h>

TEST(TxMarkup, EscapesMarkupQuotesAndLineBreaksAndDropsWhatXmlCannotCarry)
{
    struct Case {
        QString text;
        QString escaped;
    };
    const Case cases[] = {
        {QStringLiteral("<a href=\"x\">&'</a>"), QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;")},
        {QStringLiteral("一\r\n二\r三\n四"), QStringLiteral("一|二|三|四")},
        {QStringLiteral("a\tb"), QStringLiteral("a&#9;b")},
        {QStringLiteral("a\x01" "b\x1f"), QStringLiteral("ab")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},   // never taken for a reference
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},   // a surrogate pair
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMarkup::Escape(c.text, QLatin1String("|")), c.escaped) << qPrintable(c.text);
    // The separator goes into the output as given, not escaped, so markup such as <br> survives.
    EXPECT_EQ(TxMarkup::Escape(QStringLiteral("x\r\ny"), QLatin1String("<br>")), QStringLiteral("x<br>y"));
}
