/*
 * Splits text into lists, cleans lines, reads and writes "name=value" lines, and joins lists back
 * into text. Every name-value reader and writer goes through xListIndexOfName, so get, set, the
 * int, float and bool readers and the indexed forms all act on the same line. That line is the
 * first one whose text before its first "=" equals the name ignoring case. Numeric values are read
 * with the strict parsers of number_text, after xTrim.
 */
#include "util/string_list_ops.h"

#include <algorithm>

#include "util/number_text.h"
#include "util/tx_res.h"
#include "util/tx_str.h"

void xListSplit(QStringList& list, const QString& text, const QString& sep)
{
    list.clear();
    if (text.isEmpty())
        return;
    // An empty sep would be found again at the same position without advancing from, so the whole
    // text becomes a single item.
    if (sep.isEmpty()) {
        list.append(text);
        return;
    }
    int from = 0;
    // "a,,b," with "," yields "a", "" and "b" in the loop. from then equals the text size, so
    // nothing more is appended until the trailing-separator test adds the last "".
    for (int i = text.indexOf(sep); i >= 0; i = text.indexOf(sep, from)) {
        list.append(text.mid(from, i - from));
        from = i + sep.size();
    }
    if (from < text.size())
        list.append(text.mid(from));
    if (xEndsWith(text, sep))
        list.append(QString());
}

void xListSplitComma(QStringList& list, const QString& text, bool fullWidthToo)
{
    QString t = text;
    if (fullWidthToo)
        t.replace(QChar(0xFF0C), QLatin1Char(','));
    xListSplit(list, t, QStringLiteral(","));
}

void xListSplitIDs(QStringList& list, const QString& text)
{
    QString t = text;
    // "|" and "," are unified before splitting, so "1,2|3" gives three items.
    t.replace(QLatin1Char('|'), QLatin1Char(','));
    xListSplit(list, t, QStringLiteral(","));
    // Question marks are removed and items trimmed before empty ones are dropped, so an item that
    // was only "?" or blanks disappears.
    xListRemoveQuestionMarks(list);
    xListDeleteEmpty(list);
}

void xListSplitByLenFromRight(QStringList& list, const QString& text, int n)
{
    list.clear();
    // With no usable piece length the whole text becomes the only item, or the list stays empty
    // for an empty text.
    if (n < 1) {
        xListAddNonEmpty(list, text);
        return;
    }
    QString rest = text;
    // Pieces are cut off the right end and then reversed into reading order, so only the leftmost
    // piece can be short.
    while (!rest.isEmpty())
        list.append(xCutRight(rest, n));
    xListReverse(list);
}

void xListExtractBracketed(QStringList& list, const QString& text)
{
    xExtractAllBetween(text, list, QStringLiteral("["), QStringLiteral("]"), false, false, false);
}

void xListStripComments(QStringList& list)
{
    for (QString& line : list) {
        // ";" is cut first: "a // b ; c" becomes "a // b " and then "a".
        const int semi = line.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            line.truncate(semi);
        const int slashes = line.indexOf(QLatin1String("//"));
        if (slashes >= 0)
            line.truncate(slashes);
        line = xTrim(line);
    }
}

void xListRemoveQuestionMarks(QStringList& list)
{
    for (QString& line : list)
        line = xTrim(QString(line).remove(QLatin1Char('?')));
}

void xListDeleteEmpty(QStringList& list)
{
    list.removeIf([](const QString& s) { return s.isEmpty(); });
}

void xListDeleteAll(QStringList& list, const QString& s)
{
    list.removeIf([&s](const QString& line) { return line == s; });
}

void xListDeleteStartingWith(QStringList& list, const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    list.removeIf([&prefix](const QString& line) { return xStartsWith(line, prefix); });
}

void xListRemovePrefix(QStringList& list, const QString& prefix)
{
    for (QString& line : list)
        line = xRemovePrefix(line, prefix);
}

void xListRemoveDuplicates(QStringList& list)
{
    QStringList kept;
    for (const QString& line : std::as_const(list)) {
        // Each line is compared with every kept line using A-Z folding only. The first spelling
        // met is the one kept.
        const bool seen = std::any_of(kept.cbegin(), kept.cend(),
                                      [&line](const QString& k) { return xSameTextAscii(k, line); });
        if (!seen)
            kept.append(line);
    }
    list = kept;
}

void xListReverse(QStringList& list) { std::reverse(list.begin(), list.end()); }

void xListAdd(QStringList& list, const QString& s) { list.append(s); }

void xListAddNonEmpty(QStringList& list, const QString& s)
{
    if (!s.isEmpty())
        list.append(s);
}

void xListAddInt(QStringList& list, qint64 n) { list.append(QString::number(n)); }

bool xListContains(const QStringList& list, const QString& s)
{
    // Uses Qt's Unicode case-insensitive comparison, unlike the A-Z folding of
    // xListRemoveDuplicates.
    return list.contains(s, Qt::CaseInsensitive);
}

bool xListAddUnique(QStringList& list, const QString& s)
{
    if (s.isEmpty() || xListContains(list, s))
        return false;
    list.append(s);
    return true;
}

QString xListGet(const QStringList& list, int i)
{
    return (i >= 0 && i < list.size()) ? list.at(i) : QString();
}

QString xListGetFromEnd(const QStringList& list, int i) { return xListGet(list, list.size() - 1 - i); }

QString xListLast(const QStringList& list) { return xListGetFromEnd(list, 0); }

// Gives 0 for an absent index, for a non-integer and for "0" alike.
int xListGetInt(const QStringList& list, int i)
{
    int n = 0;
    return TryStrToInt(xTrim(xListGet(list, i)), n) ? n : 0;
}

int xListIndexOfName(const QStringList& list, const QString& name)
{
    for (int i = 0; i < list.size(); ++i) {
        const QString& line = list.at(i);
        const int eq = line.indexOf(QLatin1Char('='));
        // Only lines with "=" are candidates, and the text before it is not trimmed: " Price=5"
        // does not match "Price", while "price=5" does.
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString xListGetValue(const QStringList& list, const QString& name)
{
    const int i = xListIndexOfName(list, name);
    if (i < 0)
        return {};
    const QString& line = list.at(i);
    // The value is everything after the first "=", untrimmed, and it may hold further "=" signs.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

void xListSetValue(QStringList& list, const QString& name, const QString& value)
{
    const QString line = name + QLatin1Char('=') + value;
    const int i = xListIndexOfName(list, name);
    // Only the first matching line is replaced. A new line keeps the caller's spelling of the
    // name.
    if (i >= 0)
        list[i] = line;
    else
        list.append(line);
}

int xListGetValueInt(const QStringList& list, const QString& name)
{
    int n = 0;
    return TryStrToInt(xTrim(xListGetValue(list, name)), n) ? n : 0;
}

double xListGetValueFloat(const QStringList& list, const QString& name)
{
    double x = 0;
    return TryStrToFloat(xTrim(xListGetValue(list, name)), x) ? x : 0.0;
}

void xListSetValueInt(QStringList& list, const QString& name, qint64 n)
{
    xListSetValue(list, name, QString::number(n));
}

bool xListGetBool(const QStringList& list, const QString& name, bool def)
{
    if (xListIndexOfName(list, name) < 0)
        return def;
    const QString v = xTrim(xListGetValue(list, name));
    // Only exact "1" or "0" after trimming is read; "True" or "yes" gives def.
    if (v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("0"))
        return false;
    return def;
}

namespace {
QString IndexedName(int index, const QString& name)
{
    // Index 3 with "Price" gives "3@Price".
    return QString::number(index) + QLatin1Char('@') + name;
}
} // namespace

QString xListGetIndexedValue(const QStringList& list, int index, const QString& name)
{
    return xListGetValue(list, IndexedName(index, name));
}

void xListSetIndexedValue(QStringList& list, int index, const QString& name, const QString& value)
{
    xListSetValue(list, IndexedName(index, name), value);
}

QString xListJoin(const QStringList& list, const QString& sep)
{
    QString result;
    for (const QString& line : list)
        result = result.isEmpty() ? line : result + sep + line;
    return result;
}

QString xListJoinWrapped(const QStringList& list, const QString& left, const QString& right)
{
    QString result;
    for (const QString& line : list)
        if (!line.isEmpty())
            result += left + line + right;
    return result;
}

QString xListJoinBracketed(const QStringList& list)
{
    return xListJoinWrapped(list, QStringLiteral("["), QStringLiteral("]"));
}

void xListPadLeftAnsi(QStringList& list, int width)
{
    for (QString& line : list)
        if (!line.isEmpty())
            line = xPadLeftAnsi(xTrim(line), width);
}

int xListMaxAnsiLength(const QStringList& list)
{
    int m = 0;
    for (const QString& line : list)
        m = qMax(m, xAnsiLength(line));
    return m;
}

bool xListLoadFromResource(QStringList& list, const QString& name, const QString& type)
{
    if (!TxRes::Exists(name, type))
        return false;
    list = TxStr::SplitLines(TxRes::ReadStringsFromRes(name, type));
    return true;
}
