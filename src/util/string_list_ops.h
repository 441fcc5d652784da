#pragma once

#include <QString>
#include <QStringList>

// Operations on an ordered list of texts. Indexes count from 0; an index outside the list reads
// as an empty text, never an error. A line "name=value" gives name its value; names and
// membership are compared ignoring letter case (full Unicode case folding, as the user's locale
// would), while "ignoring ASCII case" below folds A-Z only.

// Cuts text at every exact occurrence of sep; empty pieces are kept, and a text ending with sep
// (ignoring ASCII case) gets one more empty piece. An empty text gives an empty list.
void xListSplit(QStringList& list, const QString& text, const QString& sep);
// "，" counts as "," too when fullWidthToo.
void xListSplitComma(QStringList& list, const QString& text, bool fullWidthToo);
// Identifier lists "1,2|3": "|" counts as ",", "?" is dropped, items trimmed, empty items gone.
void xListSplitIDs(QStringList& list, const QString& text);
// Pieces of n characters counted from the right: "1234567" with 3 gives 1, 234, 567.
void xListSplitByLenFromRight(QStringList& list, const QString& text, int n);
// Every "[...]" (markers dropped, empty items kept).
void xListExtractBracketed(QStringList& list, const QString& text);

// Cuts every line before ";" and then before "//", and trims it.
void xListStripComments(QStringList& list);
void xListRemoveQuestionMarks(QStringList& list);
void xListDeleteEmpty(QStringList& list);          // exactly empty lines only
void xListDeleteAll(QStringList& list, const QString& s);
void xListDeleteStartingWith(QStringList& list, const QString& prefix);
void xListRemovePrefix(QStringList& list, const QString& prefix);
// Keeps the first of lines equal ignoring ASCII case.
void xListRemoveDuplicates(QStringList& list);
void xListReverse(QStringList& list);

void xListAdd(QStringList& list, const QString& s);
void xListAddNonEmpty(QStringList& list, const QString& s);
void xListAddInt(QStringList& list, qint64 n);
// Adds s when it is not empty and not in the list yet; true when added.
bool xListAddUnique(QStringList& list, const QString& s);
bool xListContains(const QStringList& list, const QString& s);

QString xListGet(const QStringList& list, int i);
QString xListGetFromEnd(const QStringList& list, int i);   // 0 is the last line
QString xListLast(const QStringList& list);
int xListGetInt(const QStringList& list, int i);            // 0 when not an integer

// Name-value lines.
int xListIndexOfName(const QStringList& list, const QString& name);   // -1 when absent
QString xListGetValue(const QStringList& list, const QString& name);  // empty when absent
void xListSetValue(QStringList& list, const QString& name, const QString& value);
int xListGetValueInt(const QStringList& list, const QString& name);
double xListGetValueFloat(const QStringList& list, const QString& name);
void xListSetValueInt(QStringList& list, const QString& name, qint64 n);
// "1" true, "0" false, anything else (or no such name) def.
bool xListGetBool(const QStringList& list, const QString& name, bool def);
// Values of the name "<index>@<name>", so item 3's price is the line "3@Price=...".
QString xListGetIndexedValue(const QStringList& list, int index, const QString& name);
void xListSetIndexedValue(QStringList& list, int index, const QString& name, const QString& value);

// The separator goes in only once the result is not empty: "", "a" gives "a".
QString xListJoin(const QStringList& list, const QString& sep);
// left + line + right for every non-empty line, without separator.
QString xListJoinWrapped(const QStringList& list, const QString& left, const QString& right);
QString xListJoinBracketed(const QStringList& list);

// Trims every non-empty line and pads it on the left with blanks to the ANSI width.
void xListPadLeftAnsi(QStringList& list, int width);
int xListMaxAnsiLength(const QStringList& list);

// The lines of a program resource; false when it is missing or unreadable.
bool xListLoadFromResource(QStringList& list, const QString& name, const QString& type);
