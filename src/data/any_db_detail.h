#pragma once

// Small text and value helpers the statement object's files share.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace anydb_detail {

// Letters a to z upper-cased, every other character as it is.
QString UpperAscii(const QString& s);
// The text, leading blanks skipped, begins with the word (letter case ignored).
bool StartsWithWord(const QString& text, const QString& word);
bool EndsWithIgnoreCase(const QString& text, const QString& suffix);
bool IsNullVariant(const QVariant& v);
// Every line followed by CR LF.
QString LinesToText(const QStringList& lines);
// A column value as text: numbers as numbers, NULL as "".
QString VariantToText(const QVariant& v);
// A column value as an integer: 0 for NULL, text that is no number, or out of range.
int VariantToInt(const QVariant& v);

} // namespace anydb_detail
