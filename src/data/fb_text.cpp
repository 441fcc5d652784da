/*
 * Counts and cuts text by Unicode code points rather than UTF-16 units, and limits its UTF-8 form
 * to a character and a byte budget. Each walk treats a high surrogate followed by a low one as one
 * character, so a pair is never split; a lone surrogate counts as one. Utf8Limited cuts by
 * characters through LeftCodePoints first, and only when the UTF-8 is still too long walks again,
 * adding up each character's UTF-8 width.
 */
#include "data/fb_text.h"

namespace {

// Index just past the first maxChars code points.
qsizetype CodePointEnd(const QString& text, int maxChars)
{
    qsizetype i = 0;
    int count = 0;
    const qsizetype n = text.size();
    while (i < n && count < maxChars) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            i += 1;
        ++count;
    }
    return i;
}

// Bytes UTF-8 needs for code point c, e.g. 0xE9 gives 2, 0x20AC gives 3, 0x1F600 gives 4.
int Utf8Width(char32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return 4;
}

} // namespace

int CodePointCount(const QString& text)
{
    int count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString LeftCodePoints(const QString& text, int maxChars)
{
    // A negative maxChars means no limit.
    if (maxChars < 0)
        return text;
    const qsizetype end = CodePointEnd(text, maxChars);
    return end >= text.size() ? text : text.left(end);
}

QByteArray Utf8Limited(const QString& text, int maxChars, int maxBytes)
{
    QString cut = maxChars >= 0 ? LeftCodePoints(text, maxChars) : text;
    QByteArray bytes = cut.toUtf8();
    if (maxBytes < 0 || bytes.size() <= maxBytes)
        return bytes;
    // Walk the characters again and stop before the one that would not fit.
    qsizetype i = 0;
    int used = 0;
    const qsizetype n = cut.size();
    while (i < n) {
        char32_t c = cut.at(i).unicode();
        int step = 1;
        if (cut.at(i).isHighSurrogate() && i + 1 < n && cut.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(cut.at(i), cut.at(i + 1));
            step = 2;
        } else if (cut.at(i).isSurrogate()) {
            c = 0xFFFD;   // a lone surrogate becomes the replacement character in UTF-8
        }
        const int width = Utf8Width(c);
        if (used + width > maxBytes)
            break;
        used += width;
        i += step;
    }
    // Example: "aé€" with maxBytes 4: a uses 1, é brings it to 3, € would make 6, so the walk
    // stops at i = 2 and returns "aé" as 3 bytes.
    return cut.left(i).toUtf8();
}
