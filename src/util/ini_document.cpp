#include "util/ini_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace IniText {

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
    return (u >= 'A' && u <= 'Z') ? QChar(u + 32) : c;
}

bool SameTextAscii(const QString& a, const QString& b)
{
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

TIniDocument::Line TIniDocument::ParseLine(const QString& raw, QString& currentSection)
{
    Line line;
    line.raw = raw;
    const QString t = TrimControl(raw);
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) {
        currentSection = TrimControl(t.mid(1, t.size() - 2));
        line.isHeader = true;
        line.section = currentSection;
        return line;
    }
    line.section = currentSection;
    if (t.isEmpty() || t.startsWith(u';'))
        return line;
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
        line.hasEq = true;
        line.key = TrimControl(t.left(eq));
    }
    return line;
}

void TIniDocument::SetText(const QString& text)
{
    FLines.clear();
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    QString current;
    // Accept CR LF, LF and lone CR line ends.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(u'\r', u'\n');
    QStringList parts = body.split(u'\n');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    FLines.reserve(parts.size());
    for (const QString& p : parts)
        FLines.push_back(ParseLine(p, current));
    FModified = false;
}

bool TIniDocument::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SetText(QString());
        return false;
    }
    SetText(QString::fromUtf8(f.readAll()));
    return true;
}

QString TIniDocument::Text() const
{
    QString out;
    for (const Line& l : FLines) {
        out += l.raw;
        out += QLatin1String("\r\n");
    }
    return out;
}

bool TIniDocument::SaveToFile(const QString& path) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Text().toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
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
    const QString t = TrimControl(FLines[i].raw);
    return TrimControl(t.mid(t.indexOf(u'=') + 1));
}

QStringList TIniDocument::ReadValues(const QString& section, const QString& key) const
{
    QStringList values;
    const int h = FindHeader(section);
    if (h < 0)
        return values;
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
    int last = h;
    for (size_t i = h + 1; i < FLines.size() && !FLines[i].isHeader; ++i)
        if (!TrimControl(FLines[i].raw).isEmpty())
            last = static_cast<int>(i);
    return last;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString raw = key + u'=' + value;
    const int i = FindKey(section, key);
    if (i >= 0) {
        if (FLines[i].raw != raw) {
            FLines[i].raw = raw;
            FModified = true;
        }
        return;
    }
    Line entry;
    entry.raw = raw;
    entry.key = key;
    entry.hasEq = true;
    int last = LastLineOfSection(section);
    if (last < 0) {
        // New section at the end, separated by a blank line from what came before.
        if (!FLines.empty() && !TrimControl(FLines.back().raw).isEmpty()) {
            Line blank;
            blank.section = FLines.back().section;
            FLines.push_back(blank);
        }
        Line header;
        header.raw = u'[' + section + u']';
        header.section = section;
        header.isHeader = true;
        FLines.push_back(header);
        entry.section = section;
        FLines.push_back(entry);
    } else {
        entry.section = FLines[last].section;
        FLines.insert(FLines.begin() + last + 1, entry);
    }
    FModified = true;
}

void TIniDocument::DeleteKey(const QString& section, const QString& key)
{
    for (int i = FindKey(section, key); i >= 0; i = FindKey(section, key)) {
        FLines.erase(FLines.begin() + i);
        FModified = true;
    }
}

void TIniDocument::EraseSection(const QString& section)
{
    for (int h = FindHeader(section); h >= 0; h = FindHeader(section)) {
        size_t end = h + 1;
        while (end < FLines.size() && !FLines[end].isHeader)
            ++end;
        FLines.erase(FLines.begin() + h, FLines.begin() + end);
        FModified = true;
    }
}
