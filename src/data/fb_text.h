#pragma once

#include <QByteArray>
#include <QString>

// Text limits of the database, in code points: a character outside the basic plane (an emoji,
// a rare CJK character) is one character, as Firebird counts it in a UTF8 column.

int CodePointCount(const QString& text);

// The first maxChars characters of text; a surrogate pair is never split.
QString LeftCodePoints(const QString& text, int maxChars);

// text as UTF-8, cut to at most maxChars characters and maxBytes bytes, always at a character
// boundary. A negative limit means no limit.
QByteArray Utf8Limited(const QString& text, int maxChars, int maxBytes);
