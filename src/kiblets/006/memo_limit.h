#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a memo bound to a VARCHAR column would be cut short by the column without a word:
// the dialogs refuse it with this message instead. Empty when the memo fits (line breaks count
// as stored, CR LF = 2).
QString MemoTooLongText(const QPlainTextEdit* AMemo, const QString& ALabel, int AMaxChars);
