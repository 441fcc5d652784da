/*
 * Counts the memo's text in code points as it would be stored, and returns a warning naming the
 * label, the count and the limit when it is over.
 */
#include "kiblets/006/memo_limit.h"

#include "data/fb_text.h"
#include "views/note_text.h"

QString MemoTooLongText(const QPlainTextEdit* AMemo, const QString& ALabel, int AMaxChars)
{
    const int chars = CodePointCount(TxNoteText::ToStoredText(TxNoteText::EditorText(AMemo)));
    if (chars <= AMaxChars)
        return QString();
    return QStringLiteral("%1太长（%2个字，换行算2个字），最多只能有%3个字，请删减后再确定！")
        .arg(ALabel)
        .arg(chars)
        .arg(AMaxChars);
}
