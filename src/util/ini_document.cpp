/*
 * Keeps an INI file as a list of lines. Each line holds its original bytes, its decoded text and
 * its line end, so unchanged lines are written back byte for byte. SetBytes splits the input and
 * ParseLine tags each line with its section, header flag and key; lookups then scan this list,
 * matching names case-insensitively for ASCII letters only. A write replaces one line in place, or
 * inserts a line after the section's last non-blank line, creating the section at the end when it
 * is absent. A file that existed but could not be read blocks SaveToFile.
 */
#include "util/ini_document.h"

#include "util/tx_safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace IniText {

// Drops every code unit of 32 or below from both ends, so tabs, spaces and other control
// characters all count as blank; e.g. "\t key = 1 " gives "key = 1".
QString TrimControl(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

static QChar FoldAscii(QChar c)
{
    const char16_t u = c.unicode();
    // Only A to Z fold; other letters, accented or Chinese ones included, must match exactly.
    return (u >= 'A' && u <= 'Z') ? QChar(u + 32) : c;
}

bool SameTextAscii(const QString& a, const QString& b)
{
    // Folding never changes the length, so strings of different sizes can never match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a.at(i)) != FoldAscii(b.at(i)))
            return false;
    return true;
}

} // namespace IniText

using IniText::SameTextAscii;
using IniText::TrimControl;

TIniDocument::Line TIniDocument::ParseLine(const QByteArray& bytes, QString& currentSection)
{
    Line line;
    line.bytes = bytes;
    // raw is decoded for lookups, while bytes stays what is written back, so an untouched line
    // keeps its exact bytes through a save.
    line.raw = QString::fromUtf8(bytes);
    const QString t = TrimControl(line.raw);
    // A header needs brackets at both trimmed ends; "[ Main ]" names section "Main", while "[a]x"
    // is not a header.
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) {
        currentSection = TrimControl(t.mid(1, t.size() - 2));
        line.isHeader = true;
        line.section = currentSection;
        return line;
    }
    // Every line, blanks and comments included, carries the section it sits under; lines before
    // any header get an empty section name.
    line.section = currentSection;
    if (t.isEmpty() || t.startsWith(u';'))
        return line;
    // The first '=' splits off the key, so "a=b=c" has key "a". A line without '=' has no key and
    // is never found by key lookups.
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
        line.hasEq = true;
        line.key = TrimControl(t.left(eq));
    }
    return line;
}

void TIniDocument::SetBytes(const QByteArray& bytes)
{
    FLines.clear();
    FBom.clear();
    FUnreadFile = false;
    FRefusedWrites = 0;
    QByteArray body = bytes;
    // A UTF-8 byte-order mark is kept apart and put back by Bytes, so it neither joins the first
    // line's text nor is lost.
    if (body.startsWith("\xEF\xBB\xBF")) {
        FBom = body.left(3);
        body.remove(0, 3);
    }
    QString current;
    // CR LF, LF and a lone CR all end a line; each line remembers which one it had.
    qsizetype start = 0;
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = body.at(i);
        if (c != '\n' && c != '\r')
            continue;
        // e.g. "a\r\nb\rc" yields "a" ending in CR LF, "b" ending in CR, and "c" with no line end.
        const qsizetype eolLength = (c == '\r' && i + 1 < n && body.at(i + 1) == '\n') ? 2 : 1;
        Line line = ParseLine(body.mid(start, i - start), current);
        line.eol = body.mid(i, eolLength);
        FLines.push_back(std::move(line));
        // Steps over the LF of a CR LF pair so it is not read as an extra empty line.
        i += eolLength - 1;
        start = i + 1;
    }
    // Text after the last line end becomes a final line with an empty eol; text that ends in a
    // line end adds no empty line.
    if (start < n)
        FLines.push_back(ParseLine(body.mid(start), current));
    // Loading counts as no change.
    FModified = false;
}

void TIniDocument::SetText(const QString& text)
{
    QString body = text;
    // A leading U+FEFF is dropped, so text set this way carries no BOM when saved.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    SetBytes(body.toUtf8());
}

bool TIniDocument::LoadFromFile(const QString& path)
{
    QByteArray bytes;
    bool missing = false;
    // A missing file also fails here; missing tells the two cases apart, so an absent file can
    // still be created by a later save.
    if (!TxSafeFile::ReadCapped(path, MaxFileBytes, bytes, &FLastError, &missing)) {
        SetBytes(QByteArray());
        // A file that is there but cannot be read whole (too large, unreadable) is kept as it
        // is: writing this empty document over it would lose what it holds.
        FUnreadFile = !missing;
        return false;
    }
    SetBytes(bytes);
    return true;
}

QByteArray TIniDocument::NewLineEnd() const
{
    // The line end the text used last.
    for (auto it = FLines.rbegin(); it != FLines.rend(); ++it)
        if (!it->eol.isEmpty())
            return it->eol;
    // A document with no line ends at all, such as an empty one, gets CR LF.
    return QByteArrayLiteral("\r\n");
}

QByteArray TIniDocument::Bytes() const
{
    // Built from the stored bytes rather than from raw, so lines read but never rewritten come out
    // exactly as read.
    QByteArray out = FBom;
    for (const Line& l : FLines) {
        out += l.bytes;
        out += l.eol;
    }
    return out;
}

QString TIniDocument::Text() const
{
    QString out;
    for (const Line& l : FLines) {
        out += l.raw;
        // Line ends are ASCII, so Latin-1 decoding keeps them unchanged. No BOM is added here.
        out += QString::fromLatin1(l.eol);
    }
    return out;
}

bool TIniDocument::SaveToFile(const QString& path) const
{
    // The read error kept from LoadFromFile is folded into the new message.
    if (FUnreadFile) {
        FLastError = QStringLiteral("%1 could not be read (%2) and is left as it is").arg(path, FLastError);
        return false;
    }
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath())) {
        FLastError = QStringLiteral("The folder %1 cannot be made").arg(info.absolutePath());
        return false;
    }
    return TxSafeFile::WriteAtomic(path, Bytes(), &FLastError);
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    for (const Line& l : FLines)
        if (l.isHeader)
            names << l.section;
    return names;
}

int TIniDocument::FindHeader(const QString& section) const
{
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].isHeader && SameTextAscii(FLines[i].section, section))
            return static_cast<int>(i);
    return -1;
}

bool TIniDocument::SectionExists(const QString& section) const { return FindHeader(section) >= 0; }

int TIniDocument::FindKey(const QString& section, const QString& key) const
{
    // Only the first section of a name is looked at, as a plain INI reader would.
    const int h = FindHeader(section);
    if (h < 0)
        return -1;
    // The scan stops at the next header, so a key under a later section of the same name is never
    // seen.
    for (size_t i = h + 1; i < FLines.size() && !FLines[i].isHeader; ++i)
        if (FLines[i].hasEq && SameTextAscii(FLines[i].key, key))
            return static_cast<int>(i);
    return -1;
}

bool TIniDocument::KeyExists(const QString& section, const QString& key) const
{
    return FindKey(section, key) >= 0;
}

QString TIniDocument::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int i = FindKey(section, key);
    if (i < 0)
        return def;
    // The value is everything after the first '=', trimmed; e.g. "key =  a=b " reads "a=b".
    const QString t = TrimControl(FLines[i].raw);
    return TrimControl(t.mid(t.indexOf(u'=') + 1));
}

QStringList TIniDocument::ReadValues(const QString& section, const QString& key) const
{
    QStringList values;
    const int h = FindHeader(section);
    if (h < 0)
        return values;
    // Unlike ReadString, every matching line of the first such section is returned in order; e.g.
    // two "path=" lines give two values.
    for (size_t i = h + 1; i < FLines.size() && !FLines[i].isHeader; ++i) {
        const Line& l = FLines[i];
        if (l.hasEq && SameTextAscii(l.key, key)) {
            const QString t = TrimControl(l.raw);
            values << TrimControl(t.mid(t.indexOf(u'=') + 1));
        }
    }
    return values;
}

QStringList TIniDocument::SectionLines(const QString& section) const
{
    QStringList lines;
    const int h = FindHeader(section);
    if (h < 0)
        return lines;
    for (size_t i = h + 1; i < FLines.size() && !FLines[i].isHeader; ++i) {
        const QString t = TrimControl(FLines[i].raw);
        // Blank and ';' comment lines are skipped; every other line is returned trimmed, with or
        // without '='.
        if (!t.isEmpty() && !t.startsWith(u';'))
            lines << t;
    }
    return lines;
}

int TIniDocument::LastLineOfSection(const QString& section) const
{
    const int h = FindHeader(section);
    if (h < 0)
        return -1;
    // Starts at the header, so an empty section gives the header's own index. Trailing blank lines
    // are passed over, so a new key goes in before them.
    int last = h;
    for (size_t i = h + 1; i < FLines.size() && !FLines[i].isHeader; ++i)
        if (!TrimControl(FLines[i].raw).isEmpty())
            last = static_cast<int>(i);
    return last;
}

bool TIniDocument::IsWritable(const QString& section, const QString& key, const QString& value)
{
    auto breaksLines = [](const QString& s) {
        return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
    };
    // An empty key, or one holding '=', could not be read back as the same key. A CR, LF or NUL in
    // any of the three parts is refused.
    return !key.isEmpty() && !key.contains(u'=') && !breaksLines(section) && !breaksLines(key) && !breaksLines(value);
}

bool TIniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!IsWritable(section, key, value)) {
        // Counted since the last SetBytes, which resets the count.
        ++FRefusedWrites;
        FLastError =
            QStringLiteral("The value of [%1] %2 holds a line break or NUL and is not written").arg(section, key);
        return false;
    }
    // A written line always takes the form key=value with no spaces, whatever the old line's
    // spacing was.
    const QString raw = key + u'=' + value;
    const int i = FindKey(section, key);
    if (i >= 0) {
        // Both raw and bytes are compared, so an identical write leaves FModified alone, while a
        // line whose stored bytes differ from its text is rewritten.
        if (FLines[i].raw != raw || FLines[i].bytes != raw.toUtf8()) {
            FLines[i].raw = raw;
            FLines[i].bytes = raw.toUtf8();
            FModified = true;
        }
        return true;
    }
    const QByteArray eol = NewLineEnd();
    auto makeLine = [&](const QString& text, const QString& inSection) {
        Line l;
        l.raw = text;
        l.bytes = text.toUtf8();
        l.eol = eol;
        l.section = inSection;
        return l;
    };
    Line entry = makeLine(raw, section);
    entry.key = key;
    entry.hasEq = true;
    int last = LastLineOfSection(section);
    // If the last line has no line end it gets one first, or the new header would join it.
    if (last < 0) {
        // New section at the end, separated by a blank line from what came before.
        if (!FLines.empty() && FLines.back().eol.isEmpty())
            FLines.back().eol = eol;
        // A blank line is added only after a non-blank last line, so new sections added one after
        // another get a single blank line between them.
        if (!FLines.empty() && !TrimControl(FLines.back().raw).isEmpty())
            FLines.push_back(makeLine(QString(), FLines.back().section));
        // The header uses the name as given, e.g. "[Main]".
        Line header = makeLine(u'[' + section + u']', section);
        header.isHeader = true;
        FLines.push_back(header);
        FLines.push_back(entry);
    } else {
        // Written like the line it follows.
        entry.section = FLines[last].section;
        // The new line takes the line end of the line it follows. If that line was the file's last
        // and had none, it gets one now so the two stay apart.
        if (FLines[last].eol.isEmpty())
            FLines[last].eol = eol;
        entry.eol = FLines[last].eol;
        // Inserted right after the section's last non-blank line, so blank lines that separate
        // sections stay below the new key.
        FLines.insert(FLines.begin() + last + 1, entry);
    }
    FModified = true;
    return true;
}

void TIniDocument::DeleteKey(const QString& section, const QString& key)
{
    // FindKey runs again after each erase because indexes shift; the loop removes every matching
    // line of the first section of that name.
    for (int i = FindKey(section, key); i >= 0; i = FindKey(section, key)) {
        FLines.erase(FLines.begin() + i);
        FModified = true;
    }
}

void TIniDocument::EraseSection(const QString& section)
{
    // Each pass removes the first header of that name and all lines up to the next header, until
    // none is left, so every duplicate section goes.
    for (int h = FindHeader(section); h >= 0; h = FindHeader(section)) {
        size_t end = h + 1;
        while (end < FLines.size() && !FLines[end].isHeader)
            ++end;
        FLines.erase(FLines.begin() + h, FLines.begin() + end);
        FModified = true;
    }
}
