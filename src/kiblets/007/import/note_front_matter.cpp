/*
 * Writes and reads the front-matter block at the top of a note's Markdown file. Write always emits
 * the title and the flag list, and adds the dates only when they are non-zero and the groups only
 * when they are set. Every string goes through Quote. Split finds a block that opens on the first
 * line and closes with "---" or "...", reads its key: value lines through Unquote and
 * FlagFromName, and answers the text after it. Unquote undoes every escape that Quote writes.
 */
#include "kiblets/007/import/note_front_matter.h"

#include "kiblets/007/import/note_import_folder.h"

#include <QStringList>

namespace {

// Example: the three characters a, ", b are written as "a\"b", with the surrounding quotes added.
QString Quote(const QString& AValue)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : AValue) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out + u'"';
}

// In single-quoted values, '' stands for one quote and backslashes stay as they are. Double-quoted
// values undo Quote's escapes, and any other escaped character stands for itself (\x gives x).
// Values without quotes are only trimmed.
QString Unquote(const QString& AValue)
{
    const QString v = AValue.trimmed();
    if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''))
        return v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    if (v.size() < 2 || !v.startsWith(u'"') || !v.endsWith(u'"'))
        return v;
    QString out;
    for (qsizetype i = 1; i < v.size() - 1; ++i) {
        QChar c = v.at(i);
        // A backslash just before the closing quote has nothing after it to escape, so it is kept
        // as it is.
        if (c == u'\\' && i + 1 < v.size() - 1) {
            const QChar e = v.at(++i);
            c = e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
        }
        out += c;
    }
    return out;
}

QString IsoOf(TDateTime AWhen)
{
    return TDateTimeToQDateTime(AWhen).toString(Qt::ISODateWithMs);
}

} // namespace

QString T007FrontMatter::FlagName(int AFlag)
{
    switch (AFlag) {
    case 1: return QStringLiteral("starred");
    case 2: return QStringLiteral("todo");
    case 3: return QStringLiteral("done");
    default: return QString();
    }
}

int T007FrontMatter::FlagFromName(const QString& AName)
{
    // Accepts the written names and a few other spellings, including the digits 1 to 3, with
    // letter case ignored. Anything else gives 0.
    const QString n = Unquote(AName).trimmed().toLower();
    if (n == QLatin1String("starred") || n == QLatin1String("star") || n == QStringLiteral("收藏") || n == QLatin1String("1"))
        return 1;
    if (n == QLatin1String("todo") || n == QStringLiteral("待办") || n == QLatin1String("2"))
        return 2;
    if (n == QLatin1String("done") || n == QStringLiteral("已办") || n == QLatin1String("3"))
        return 3;
    return 0;
}

QString T007FrontMatter::Write() const
{
    QStringList lines{QStringLiteral("---"), QStringLiteral("title: ") + Quote(Title)};
    if (Created != 0)
        lines << QStringLiteral("created: ") + IsoOf(Created);
    if (Updated != 0)
        lines << QStringLiteral("updated: ") + IsoOf(Updated);
    const QString flag = FlagName(Flag);
    // The key is written even with no flag, as "flags: []".
    lines << QStringLiteral("flags: [%1]").arg(flag);
    if (!Group.isEmpty())
        lines << QStringLiteral("group: ") + Quote(Group);
    if (!SubGroup.isEmpty())
        lines << QStringLiteral("subgroup: ") + Quote(SubGroup);
    lines << QStringLiteral("---");
    return lines.join(u'\n') + u'\n';
}

// Example: "---\ntitle: \"A\"\n---\nbody" sets HasTitle and Title "A" and answers "body".
QString T007FrontMatter::Split(const QString& AText, T007FrontMatter& AFront)
{
    AFront = T007FrontMatter();
    qsizetype at = 0;
    // Only a block that starts at the very first character counts. Otherwise AText is answered
    // unchanged, with AFront reset.
    if (AText.startsWith(QLatin1String("---\n")))
        at = 4;
    else if (AText.startsWith(QLatin1String("---\r\n")))
        at = 5;
    else
        return AText;
    QStringList lines;
    for (;;) {
        const qsizetype end = AText.indexOf(u'\n', at);
        QString line = AText.mid(at, end < 0 ? -1 : end - at);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The closing line may be the last line, with no break after it; the answered body is then
        // empty.
        if (line == QLatin1String("---") || line == QLatin1String("...")) {
            at = end < 0 ? AText.size() : end + 1;
            break;
        }
        // Lines are parsed only after a closing line is found, so an unclosed block also leaves
        // AFront empty.
        if (end < 0)
            return AText;   // never closed: no front matter
        lines << line;
        at = end + 1;
    }
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        // Lines with no key before the colon, and indented lines such as nested values, are
        // skipped.
        if (colon <= 0 || line.at(0).isSpace())
            continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("title")) {
            AFront.HasTitle = true;
            AFront.Title = Unquote(value);
        } else if (key == QLatin1String("created") || key == QLatin1String("date")) {
            // "created" always wins over "date". A "date" line only fills Created while it is
            // still 0, whichever of the two lines comes first.
            if (key == QLatin1String("created") || AFront.Created == 0)
                AFront.Created = TxNoteImportFolder::ParseDateTime(value);
        } else if (key == QLatin1String("updated") || key == QLatin1String("modified")) {
            AFront.Updated = TxNoteImportFolder::ParseDateTime(value);
        } else if (key == QLatin1String("flags") || key == QLatin1String("flag")) {
            QString list = value;
            if (list.startsWith(u'[') && list.endsWith(u']'))
                list = list.mid(1, list.size() - 2);
            for (const QString& item : list.split(u',')) {
                if (const int f = FlagFromName(item))
                    AFront.Flag = f;
            }
        } else if (key == QLatin1String("group")) {
            AFront.Group = Unquote(value);
        } else if (key == QLatin1String("subgroup")) {
            AFront.SubGroup = Unquote(value);
        }
    }
    // The body starts just after the closing line's break.
    return AText.mid(at);
}
