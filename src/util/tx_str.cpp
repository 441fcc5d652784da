/*
 * Text helpers that trim, search, cut and join QStrings, plus date parsing and line splitting.
 * Positions taken by xCopyFrom and xCopyFromTo and returned by xPosIgnoreCase count from 1; all
 * the others count from 0. The case-ignoring searches go through xIndexOfIgnoreCase, which rests
 * on MatchesAt. That comparison folds only the letters A to Z, so every other letter must match
 * exactly.
 */
#include "util/tx_str.h"

#include <QLocale>

namespace {

// Every code unit up to 32 counts, meaning space, tab, CR, LF and the other control characters;
// the ideographic space U+3000 does not.
bool IsTrimmable(QChar c) { return c.unicode() <= 32; }

QChar AsciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

bool SameCharAscii(QChar a, QChar b) { return AsciiLower(a) == AsciiLower(b); }

// Whether part occurs in s at index at (0-based), ignoring ASCII case when asked.
bool MatchesAt(const QString& s, int at, const QString& part, bool caseSensitive)
{
    // A part that would run past either end never matches, including the negative at that
    // xEndsWith passes for a long suffix. An empty part matches at any at from 0 to s.size().
    if (at < 0 || at + part.size() > s.size())
        return false;
    for (int i = 0; i < part.size(); ++i) {
        const QChar a = s.at(at + i);
        const QChar b = part.at(i);
        if (caseSensitive ? a != b : !SameCharAscii(a, b))
            return false;
    }
    return true;
}

// Upper case character by character, so positions in the upper-case text are positions in the
// original (a locale rule that lengthens a text, like German sharp s, must not shift them).
QString UpperSameLength(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

} // namespace

QString xTrim(const QString& s) { return xTrimRight(xTrimLeft(s)); }

QString xTrimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && IsTrimmable(s.at(i)))
        ++i;
    return s.mid(i);
}

QString xTrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && IsTrimmable(s.at(n - 1)))
        --n;
    return s.left(n);
}

bool xSameTextAscii(const QString& a, const QString& b)
{
    // The lengths must match first, then the texts are compared with ASCII case folded: "Abc"
    // equals "aBC".
    return a.size() == b.size() && MatchesAt(a, 0, b, false);
}

int xIndexOfIgnoreCase(const QString& s, const QString& part, int from)
{
    // An empty part is never found, here or through any caller. A negative from starts the search
    // at 0.
    if (part.isEmpty())
        return -1;
    for (int i = qMax(0, from); i + part.size() <= s.size(); ++i)
        if (MatchesAt(s, i, part, false))
            return i;
    return -1;
}

QString xLeftStr(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString xRightStr(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }
QString xDeleteLeft(const QString& s, int n) { return n <= 0 ? s : s.mid(n); }
// Removes n characters from the end, or everything when n is larger than the text: ("abc", 5)
// gives "".
QString xDeleteRight(const QString& s, int n) { return n <= 0 ? s : s.left(qMax(0, s.size() - n)); }

QString xCutRight(QString& s, int n)
{
    // "abcdef" with an n of 2 returns "ef" and leaves "abcd". With n beyond the size, the whole
    // text moves to the result and s becomes empty.
    const QString tail = xRightStr(s, n);
    s.chop(tail.size());
    return tail;
}

QString xCopyFromTo(const QString& s, int from, int to)
{
    // from is 1-based and raised to at least 1, and to is inclusive: "abcdef" from 2 to 4 gives
    // "bcd". A to before from gives an empty result.
    from = qMax(1, from);
    if (to < from || from > s.size())
        return {};
    return s.mid(from - 1, to - from + 1);
}

QString xCopyFrom(const QString& s, int from)
{
    from = qMax(1, from);
    return from > s.size() ? QString() : s.mid(from - 1);
}

// The result is 1-based, and 0 when part is missing or empty.
int xPosIgnoreCase(const QString& part, const QString& s) { return xIndexOfIgnoreCase(s, part) + 1; }

bool xContains(const QString& s, const QString& part, bool caseSensitive)
{
    if (part.isEmpty())
        return false;
    return caseSensitive ? s.contains(part) : xIndexOfIgnoreCase(s, part) >= 0;
}

bool xStartsWith(const QString& s, const QString& prefix) { return MatchesAt(s, 0, prefix, false); }

bool xEndsWith(const QString& s, const QString& suffix)
{
    // An empty suffix always matches (as does an empty prefix in xStartsWith). A suffix longer
    // than s gives a negative start and no match.
    return MatchesAt(s, s.size() - suffix.size(), suffix, false);
}

bool xSameTrimmed(const QString& a, const QString& b) { return xSameTextAscii(xTrim(a), xTrim(b)); }

QString xTextBefore(const QString& s, const QString& part)
{
    const int i = xIndexOfIgnoreCase(s, part);
    return i < 0 ? QString() : s.left(i);
}

QString xTextAfter(const QString& s, const QString& part)
{
    const int i = xIndexOfIgnoreCase(s, part);
    return i < 0 ? QString() : s.mid(i + part.size());
}

QString xTextBeforeOrAll(const QString& s, const QString& part)
{
    // When part is empty or absent from s, checked with case, s comes back whole.
    if (part.isEmpty() || !s.contains(part))
        return s;
    return xTextBefore(s, part);
}

bool xSplitAtFirst(const QString& s, const QString& part, QString& before, QString& after)
{
    const int i = xIndexOfIgnoreCase(s, part);
    if (i < 0)
        return false;
    before = s.left(i);
    after = s.mid(i + part.size());
    return true;
}

// The start is the first head (or the beginning when head is empty); the result is what follows
// it up to the first tail after it (all of it when tail is empty), empty when head or tail is
// missing. A non-empty result may get its markers back.
QString xTextBetween(const QString& s, const QString& head, const QString& tail, bool includeTail,
                     bool includeHead)
{
    // s "key=[v]" with head "[" and tail "]" gives "v", and "[v]" with both include flags set. The
    // tail is searched for only in the text after the head.
    int restStart = 0;
    if (!head.isEmpty()) {
        const int h = xIndexOfIgnoreCase(s, head);
        if (h < 0)
            return {};
        restStart = h + head.size();
    }
    const QString rest = s.mid(restStart);
    QString result;
    if (tail.isEmpty()) {
        result = rest;
    } else {
        const int t = xIndexOfIgnoreCase(rest, tail);
        if (t < 0)
            return {};
        result = rest.left(t);
    }
    // An empty piece stays empty even when the markers were asked for.
    if (result.isEmpty())
        return result;
    if (includeHead)
        result.prepend(head);
    if (includeTail)
        result.append(tail);
    return result;
}

QString xRemovePrefix(const QString& s, const QString& prefix)
{
    return xStartsWith(s, prefix) ? s.mid(prefix.size()) : s;
}

QString xRemoveSuffix(const QString& s, const QString& suffix)
{
    return xEndsWith(s, suffix) ? s.left(s.size() - suffix.size()) : s;
}

QString xDeleteAll(const QString& s, const QString& part)
{
    if (part.isEmpty())
        return s;
    QString r = s;
    // Start again from the beginning after each removal: pieces that meet go too.
    for (int i = r.indexOf(part); i >= 0; i = r.indexOf(part))
        r.remove(i, part.size());
    return r;
}

QString xDeleteBlanks(const QString& s)
{
    // Removes ASCII spaces and ideographic spaces (U+3000).
    return xDeleteAll(xDeleteAll(s, QStringLiteral(" ")), QString(QChar(0x3000)));
}

QString xReplaceAll(const QString& s, const QString& oldPart, const QString& newPart,
                    bool caseSensitive)
{
    // There is nothing to replace when oldPart is empty or equal to newPart (compared with case).
    if (oldPart.isEmpty() || oldPart == newPart)
        return s;
    // Both texts are upper-cased character by character, so a match position in hay is the same
    // position in s, and the pieces copied between matches come from the original. Ignoring case,
    // "aXa" with "x" replaced by "y" gives "aya". Matches do not overlap, because each search
    // resumes after the previous match.
    const QString hay = caseSensitive ? s : UpperSameLength(s);
    const QString needle = caseSensitive ? oldPart : UpperSameLength(oldPart);
    QString result;
    int from = 0;
    for (int i = hay.indexOf(needle); i >= 0; i = hay.indexOf(needle, from)) {
        result += QStringView(s).mid(from, i - from);
        result += newPart;
        from = i + needle.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

QString xJoinText(const QString& a, const QString& b, const QString& sep)
{
    // Only an empty a drops the separator, so ("a", "", ",") gives "a,". xJoinNonEmpty below drops
    // it when either side is empty.
    return a.isEmpty() ? b : a + sep + b;
}

QString xJoinNonEmpty(const QString& a, const QString& b, const QString& sep)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + sep + b;
}

int xAnsiLength(const QString& s)
{
    int n = 0;
    for (QChar c : s)
        n += c.unicode() > 0x7F ? 2 : 1;
    return n;
}

QString xPadLeftAnsi(const QString& s, int width, QChar ch)
{
    const int len = xAnsiLength(s);
    // Pads in that same measure: one non-ASCII character padded to a width of 4 gets 2 fill
    // characters in front. A text already at least width wide is returned unchanged.
    return len < width ? QString(width - len, ch) + s : s;
}

QString xSpaces(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }

TDateTime xStrToDateTimeDef(const QString& s, TDateTime def)
{
    // Tries the system locale's short and then long date-time forms, then its date forms at
    // midnight, then the fixed forms below, then the fixed date-only forms. The first valid parse
    // wins; def is returned for blank text or when nothing parses.
    const QString text = xTrim(s);
    if (text.isEmpty())
        return def;
    const QLocale locale = QLocale::system();
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(text, format);
        if (dt.isValid())
            return QDateTimeToTDateTime(dt);
    }
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate d = locale.toDate(text, format);
        if (d.isValid())
            return QDateTimeToTDateTime(QDateTime(d, QTime(0, 0)));
    }
    // The forms this program writes itself, whatever the user's region is.
    static const char* const dateTimeForms[] = {
        "yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m:s", "yyyy/M/d H:m",
        "yyyy-M-dTH:m:s", "yyyy-M-d H:m:s.z",
    };
    for (const char* form : dateTimeForms) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(form));
        if (dt.isValid())
            return QDateTimeToTDateTime(dt);
    }
    for (const char* form : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text, QLatin1String(form));
        if (d.isValid())
            return QDateTimeToTDateTime(QDateTime(d, QTime(0, 0)));
    }
    return def;
}

// Position by position: an open item is closed by a tail at or after its start; otherwise a
// head opens (or re-opens) an item right after itself. Checking the tail first lets head and
// tail be the same marker (quotes).
void xExtractAllBetween(const QString& s, QStringList& list, const QString& head,
                        const QString& tail, bool includeTail, bool includeHead, bool caseSensitive)
{
    // The list is cleared first, and an empty head or tail leaves it empty.
    list.clear();
    if (head.isEmpty() || tail.isEmpty())
        return;
    int start = -1;
    for (int i = 0; i < s.size(); ++i) {
        // With head and tail both set to a double quote, the text a "x" b "y" yields x and y: the
        // first quote opens an item, the next one closes it, and so on. An item still open at the
        // end is dropped.
        if (start >= 0 && i >= start && MatchesAt(s, i, tail, caseSensitive)) {
            QString item = s.mid(start, i - start);
            if (includeHead)
                item.prepend(head);
            if (includeTail)
                item.append(tail);
            list.append(item);
            start = -1;
        } else if (MatchesAt(s, i, head, caseSensitive)) {
            start = i + head.size();
        }
    }
}

QString xRemoveLastBackslash(const QString& path)
{
    // Drops only one trailing '/': "/a/b//" gives "/a/b/".
    return path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

QString xLastPathPart(const QString& path)
{
    const QString p = xRemoveLastBackslash(path);
    // "/a/b/" gives "b". When no '/' is left, the whole text is the last part.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TxStr::DeleteComment(const QString& text, const QString& marker)
{
    QString result;
    for (const QString& line : SplitLines(text)) {
        // Blank lines and lines starting with the marker (ASCII case ignored) are dropped; in
        // other lines everything from the first marker on is cut. With an empty marker only blank
        // lines are dropped. Each kept line ends with CR LF.
        if (line.isEmpty() || (!marker.isEmpty() && xStartsWith(line, marker)))
            continue;
        const int cut = xIndexOfIgnoreCase(line, marker);
        result += (cut >= 0 ? line.left(cut) : line) + QStringLiteral("\r\n");
    }
    return result;
}

QStringList TxStr::SplitLines(const QString& text)
{
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one line ending, and a lone CR or lone LF counts as one each:
        // "a\r\n\r\nb" gives "a", "", "b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line ending adds no empty last line, and empty text gives an empty list.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}
