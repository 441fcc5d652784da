/*
 * Checks that note text has bare line feeds in the editor and CRLF when stored, and that comparing
 * the two forms ignores the difference.
 */
#include "kiblets/007/note_text.h"

#include <gtest/gtest.h>

TEST(NoteText, LineBreaksConvertAtTheEdge)
{
    EXPECT_EQ(TxNoteText::ToEditorText(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(TxNoteText::ToStoredText(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_TRUE(TxNoteText::IsSameText(QStringLiteral("a\r\nb"), QStringLiteral("a\nb")));
}
