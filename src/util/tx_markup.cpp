/*
 * Escapes text one UTF-16 unit at a time into markup-safe text, mapping each line break to a
 * string the caller chooses and dropping units XML 1.0 cannot carry.
 */
#include "util/tx_markup.h"

namespace {

bool IsXmlChar(char16_t c)
{
    // The XML 1.0 character range for one UTF-16 unit: tab, LF, CR and 0x20 upward except U+FFFE
    // and U+FFFF; surrogates are let through by the caller instead.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

} // namespace

QString TxMarkup::Escape(const QString& AText, QLatin1String ALineBreak)
{
    QString out;
    out.reserve(AText.size() + 16);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\r':
            // CR LF is consumed as one break, so "a\r\nb" gives a single ALineBreak, not two.
            if (i + 1 < AText.size() && AText.at(i + 1) == u'\n')
                ++i;
            out += ALineBreak;
            break;
        case u'\n': out += ALineBreak; break;
        default:
            if (c.isSurrogate() || IsXmlChar(c.unicode()))
                out += c;   // surrogate pairs pass through whole
        }
    }
    return out;
}
