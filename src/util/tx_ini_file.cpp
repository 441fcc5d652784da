/*
 * Gives one-shot access to an INI file through TIniDocument. Each call loads the file into a fresh
 * document and reads or changes it; changes are saved back through the shared Rewrite helper.
 * Integer access is layered on the string calls, and the erase calls leave a missing file alone.
 */
#include "util/tx_ini_file.h"

#include "util/ini_document.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A change that answers false (a value that cannot be written) writes nothing.
template <typename Change>
bool Rewrite(const QString& path, Change change)
{
    // The load result is ignored, so a missing or unreadable file is changed as an empty document.
    TIniDocument ini;
    ini.LoadFromFile(path);
    if (!change(ini))
        return false;
    // A change that leaves the document unmodified saves nothing and still answers true.
    return !ini.Modified() || ini.SaveToFile(path);
}

} // namespace

QString TxIniFile::ReadString(const QString& AIniFilePath, const QString& ASection, const QString& AName)
{
    TIniDocument ini;
    ini.LoadFromFile(AIniFilePath);
    return ini.ReadString(ASection, AName);
}

bool TxIniFile::WriteString(const QString& AIniFilePath, const QString& ASection, const QString& AName,
                            const QString& AValue)
{
    return Rewrite(AIniFilePath, [&](TIniDocument& ini) { return ini.WriteString(ASection, AName, AValue); });
}

int TxIniFile::ReadInteger(const QString& AIniFilePath, const QString& ASection, const QString& AName)
{
    bool ok = false;
    // A missing key, empty text or non-number all read as 0; for example "12abc" fails toInt and
    // gives 0.
    const int v = ReadString(AIniFilePath, ASection, AName).toInt(&ok);
    return ok ? v : 0;
}

bool TxIniFile::WriteInteger(const QString& AIniFilePath, const QString& ASection, const QString& AName,
                             int AValue)
{
    return WriteString(AIniFilePath, ASection, AName, QString::number(AValue));
}

bool TxIniFile::EraseNameValue(const QString& AIniFilePath, const QString& ASectionName, const QString& AName)
{
    // No file means nothing to erase, so this answers true without creating one.
    if (!QFileInfo::exists(AIniFilePath))
        return true;
    return Rewrite(AIniFilePath, [&](TIniDocument& ini) {
        ini.DeleteKey(ASectionName, AName);
        return true;
    });
}

bool TxIniFile::EraseSection(const QString& AIniFilePath, const QString& ASectionName)
{
    if (!QFileInfo::exists(AIniFilePath))
        return true;
    return Rewrite(AIniFilePath, [&](TIniDocument& ini) {
        ini.EraseSection(ASectionName);
        return true;
    });
}

QString TxIniFile::ReadOneSectionStringsText(const QString& AIniFilePath, const QString& ASectionName)
{
    TIniDocument ini;
    if (!ini.LoadFromFile(AIniFilePath))
        return QString();
    QStringList lines;
    // Only lines containing '=' are kept; the result puts CR LF between lines and none after the
    // last.
    for (const QString& l : ini.SectionLines(ASectionName))
        if (l.contains(u'='))
            lines << l;
    return lines.join(QLatin1String("\r\n"));
}

bool TxIniFile::WriteOneSectionStringsText(const QString& AIniFilePath, const QString& ASectionName,
                                           const QString& AStringsText)
{
    if (!QFileInfo::exists(AIniFilePath))
        return false;
    // The rewrite's own answer is not passed on; the call answers true whenever the file existed
    // beforehand.
    Rewrite(AIniFilePath, [&](TIniDocument& ini) {
        ini.EraseSection(ASectionName);
        QString text = AStringsText;
        // CR LF becomes LF before splitting, so text from ReadOneSectionStringsText can be written
        // back line by line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& line : text.split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            // A line without '=' becomes a name with an empty value; a name that is empty after
            // TrimControl is skipped.
            const QString name = IniText::TrimControl(eq >= 0 ? line.left(eq) : line);
            if (name.isEmpty())
                continue;
            ini.WriteString(ASectionName, name, eq >= 0 ? IniText::TrimControl(line.mid(eq + 1)) : QString());
        }
        return true;
    });
    return true;
}

void TxIniFile::TryForceDirectories_ByIniFilePath(const QString& AIniFilePath)
{
    // mkpath's result is discarded, and a folder that already exists is left as it is.
    QDir().mkpath(QFileInfo(AIniFilePath).absolutePath());
}
