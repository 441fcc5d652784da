#include "kiblets/007/note_search_text.h"

#include <QChar>

namespace {

// Length of the UTF-8 sequence starting with this byte (1 for a stray continuation byte, so a
// damaged text still advances).
inline int Utf8Length(unsigned char ALead)
{
    if (ALead < 0xC0)
        return 1;
    if (ALead < 0xE0)
        return 2;
    if (ALead < 0xF0)
        return 3;
    return 4;
}

} // namespace

QString TxNoteSearchText::Fold(const QString& AText)
{
    QString result;
    result.reserve(AText.size());
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = AText.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && AText.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(AText.at(i), AText.at(i + 1));
            ++i;
        }
        const char32_t upper = QChar::toUpper(c);
        if (QChar::requiresSurrogates(upper)) {
            result += QChar(QChar::highSurrogate(upper));
            result += QChar(QChar::lowSurrogate(upper));
        } else {
            result += QChar(static_cast<char16_t>(upper));
        }
    }
    return result;
}

QByteArray TxNoteSearchText::FoldUtf8(const QString& AText)
{
    return Fold(AText).toUtf8();
}

int TxNoteSearchText::FoldVersion()
{
    // The rule itself (1) and the character tables it reads.
    return 1 * 1000 + static_cast<int>(QChar::currentUnicodeVersion());
}

TNoteLikePattern::TNoteLikePattern(const QVariant& APattern)
{
    if (APattern.isNull() || !APattern.isValid())
        return;
    FNull = false;
    FPattern = APattern.toString().toUtf8();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= FPattern.size(); ++i) {
        if (i == FPattern.size() || FPattern.at(i) == '%' || FPattern.at(i) == '_') {
            if (i - start > FLongestLiteral.size())
                FLongestLiteral = FPattern.mid(start, i - start);
            start = i + 1;
        }
    }
}

bool TNoteLikePattern::Matches(const char* AText, qsizetype ALength) const
{
    if (FNull)
        return false;
    const char* p = FPattern.constData();
    const qsizetype pn = FPattern.size();
    qsizetype pi = 0, ti = 0;
    // Where the last "%" was and the text position it is tried from: on a mismatch the "%"
    // takes one more character. One remembered "%" is enough, as in every wildcard matcher.
    qsizetype starP = -1, starT = 0;
    while (ti < ALength) {
        if (pi < pn && p[pi] == '%') {
            starP = pi++;
            starT = ti;
            continue;
        }
        if (pi < pn && p[pi] == '_') {
            ++pi;
            ti += Utf8Length(static_cast<unsigned char>(AText[ti]));
            continue;
        }
        if (pi < pn) {
            // A whole code point of the pattern against the text.
            const int len = Utf8Length(static_cast<unsigned char>(p[pi]));
            if (ti + len <= ALength && pi + len <= pn && memcmp(p + pi, AText + ti, len) == 0) {
                pi += len;
                ti += len;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        starT += Utf8Length(static_cast<unsigned char>(AText[starT]));
        ti = starT;
    }
    if (ti > ALength)
        return false;   // "_" ran past a cut-off character
    while (pi < pn && p[pi] == '%')
        ++pi;
    return pi == pn;
}
