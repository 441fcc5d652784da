#pragma once

#include <QString>
#include <QStringList>

#include "util/tdatetime.h"

// Text helpers used all over the program. Positions are 1-based (the first character is 1),
// as the callers count them. Unless a helper says otherwise, searches ignore ASCII case only
// (A-Z / a-z): a user's Chinese text never changes meaning by a case rule.

// Trimming drops leading and trailing code points <= 32 (blanks and control characters);
// the ideographic space U+3000 is text and stays.
QString xTrim(const QString& s);
QString xTrimLeft(const QString& s);
QString xTrimRight(const QString& s);

// Equality and search ignoring ASCII case. xIndexOfIgnoreCase is 0-based (-1 when absent,
// also for an empty part).
bool xSameTextAscii(const QString& a, const QString& b);
int xIndexOfIgnoreCase(const QString& s, const QString& part, int from = 0);

QString xLeftStr(const QString& s, int n);
QString xRightStr(const QString& s, int n);
QString xDeleteLeft(const QString& s, int n);
QString xDeleteRight(const QString& s, int n);
// Returns the last n characters and shortens s by them.
QString xCutRight(QString& s, int n);
// Characters from position `from` to position `to`, both included.
QString xCopyFromTo(const QString& s, int from, int to);
QString xCopyFrom(const QString& s, int from);

// 1-based position of part in s, 0 when absent or when part is empty.
int xPosIgnoreCase(const QString& part, const QString& s);
bool xContains(const QString& s, const QString& part, bool caseSensitive);
bool xStartsWith(const QString& s, const QString& prefix);   // true for an empty prefix
bool xEndsWith(const QString& s, const QString& suffix);     // true for an empty suffix
bool xSameTrimmed(const QString& a, const QString& b);

QString xTextBefore(const QString& s, const QString& part);  // empty when part is absent
QString xTextAfter(const QString& s, const QString& part);   // empty when part is absent
// s itself when part does not occur exactly (case-sensitive), else xTextBefore.
QString xTextBeforeOrAll(const QString& s, const QString& part);
// False (outputs untouched) when part is absent; else the texts before and after it.
bool xSplitAtFirst(const QString& s, const QString& part, QString& before, QString& after);
// The text between the first head and the following tail (see the .cpp for the exact rule).
QString xTextBetween(const QString& s, const QString& head, const QString& tail,
                     bool includeTail = false, bool includeHead = false);

QString xRemovePrefix(const QString& s, const QString& prefix);
QString xRemoveSuffix(const QString& s, const QString& suffix);
// Removes part again and again from the start until it no longer occurs ("aabb" less "ab" is "").
QString xDeleteAll(const QString& s, const QString& part);
// Removes blanks and ideographic spaces.
QString xDeleteBlanks(const QString& s);
QString xReplaceAll(const QString& s, const QString& oldPart, const QString& newPart,
                    bool caseSensitive);

// b when a is empty, else a + sep + b.
QString xJoinText(const QString& a, const QString& b, const QString& sep);
// b when a is empty, a when b is empty, else a + sep + b.
QString xJoinNonEmpty(const QString& a, const QString& b, const QString& sep);

// The width a text takes in a fixed-pitch plain-text layout, counted as the bytes of the
// Chinese ANSI code page would count it: every character above U+007F takes 2, ASCII takes 1.
// (The layouts were designed on GBK systems; we no longer depend on a system code page.)
int xAnsiLength(const QString& s);
QString xPadLeftAnsi(const QString& s, int width, QChar ch = QLatin1Char(' '));
QString xSpaces(int n);

// Date-time text in the user's regional formats (falling back to ISO forms); def when unreadable.
TDateTime xStrToDateTimeDef(const QString& s, TDateTime def);

// Every text between head and tail, scanning s position by position; the list is cleared first.
void xExtractAllBetween(const QString& s, QStringList& list, const QString& head,
                        const QString& tail, bool includeTail, bool includeHead,
                        bool caseSensitive);

// Paths use "/" as their separator.
QString xRemoveLastBackslash(const QString& path);   // without one trailing "/"
QString xLastPathPart(const QString& path);          // the last folder or file name

class TxStr {
public:
    // Drops empty lines and lines starting with marker, cuts the others before the marker, and
    // joins the lines again, each ended by CR LF (used on SQL scripts with "//").
    static QString DeleteComment(const QString& text, const QString& marker);
    // Lines of a text the way a string list reads it: CR LF, LF and CR all end a line, and a
    // final line break does not add an empty line.
    static QStringList SplitLines(const QString& text);
};
