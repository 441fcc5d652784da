/*
 * Writes freedesktop launcher files and keeps small integer settings. Launcher text is either
 * built from scratch by DesktopEntryText or filled into a template by FillEntryTemplate; both pass
 * paths through QuoteExec and EscapeValue. WriteLauncher then saves the text atomically and marks
 * it executable. TxWnd changes a window's stacking through Qt window flags, and TxReg loads and
 * saves the whole INI file on every read or write.
 */
#include "platform/tx_link_file.h"

#include "platform/tx_win.h"
#include "util/ini_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Desktop entry string values: backslash, line breaks and tabs are escaped.
QString EscapeValue(QString v)
{
    // The backslash is doubled first; doing it after the other replacements would double the
    // backslashes they introduce.
    v.replace(u'\\', QLatin1String("\\\\"));
    v.replace(u'\n', QLatin1String("\\n"));
    v.replace(u'\r', QLatin1String("\\r"));
    v.replace(u'\t', QLatin1String("\\t"));
    return v;
}

// Exec arguments are quoted, with the characters the format reserves escaped inside quotes.
QString QuoteExec(const QString& path)
{
    QString q;
    for (QChar c : path) {
        // Inside a quoted Exec argument these four characters need a preceding backslash, e.g.
        // /opt/$app becomes /opt/\$app.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    // Percent signs are doubled so they are not read as field codes such as %f.
    q.replace(u'%', QLatin1String("%%"));
    // The quoted argument is escaped again as a string value, so each backslash added above
    // appears doubled in the file.
    return EscapeValue(u'"' + q + u'"');
}

} // namespace

QString TxLinkFile::DesktopEntryText(const QString& target, const QString& name)
{
    const QFileInfo info(target);
    // Without a name, the file name minus its last suffix is shown, e.g. /opt/app/run.sh gives
    // run.
    const QString display = name.isEmpty() ? info.completeBaseName() : name;
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nTerminal=false\n")
        .arg(EscapeValue(display), QuoteExec(info.absoluteFilePath()), EscapeValue(info.absolutePath()));
}

QString TxLinkFile::FillEntryTemplate(const QString& entryTemplate, const QString& target, const QString& icon)
{
    const QFileInfo info(target);
    QString text = entryTemplate;
    // Only the exact text Exec=@EXEC@ is replaced, and a Path= line is added right after it; an
    // @EXEC@ anywhere else is left as it is.
    text.replace(QLatin1String("Exec=@EXEC@"), QStringLiteral("Exec=%1\nPath=%2")
                                                  .arg(QuoteExec(info.absoluteFilePath()), EscapeValue(info.absolutePath())));
    text.replace(QLatin1String("@ICON@"), EscapeValue(icon));
    return text;
}

bool TxLinkFile::WriteLauncher(const QString& linkPath, const QString& entryText)
{
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    // QSaveFile writes to a temporary file and renames it on commit, so an existing launcher is
    // replaced whole or not at all.
    QSaveFile f(linkPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(entryText.toUtf8());
    if (!f.commit())
        return false;
    // Desktops only start launchers that are executable.
    QFile::setPermissions(linkPath, QFile::permissions(linkPath) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

bool TxLinkFile::CreateLink(const QString& target, const QString& linkPath, const QString& name)
{
    QString display = name;
    if (display.isEmpty()) {
        // Without a name, the launcher's own file name is shown with any-case .desktop cut off (8
        // characters), e.g. Tool.DESKTOP gives Tool.
        display = QFileInfo(linkPath).fileName();
        if (display.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
            display.chop(8);
    }
    return WriteLauncher(linkPath, DesktopEntryText(target, display));
}

bool TxLinkFile::CreateLinkAtDesktop(const QString& name, const QString& entryText)
{
    QString file = name;
    if (!file.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        file += QLatin1String(".desktop");
    // GetDesktopDir ends with '/', so the file name is appended directly.
    return WriteLauncher(TxWin::GetDesktopDir() + file, entryText);
}

void TxWnd::SetWindowTopZ(QWidget* window, bool isTop)
{
    if (!window)
        return;
    if (isTop) {
        window->raise();
        window->activateWindow();
    } else {
        // Lowering only clears the stay-on-top flag; nothing pushes the window below other
        // windows.
        SetWindowTopMost(window, false);
    }
}

void TxWnd::SetWindowTopMost(QWidget* window, bool isTopMost)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, isTopMost);
    if (visible)
        window->show();  // changing window flags hides a window
}

QString TxReg::StoreFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kiblets/registry.ini");
}

bool TxReg::WriteInteger(const QString& rootKey, const QString& path, const QString& name, int value)
{
    TIniDocument ini;
    ini.LoadFromFile(StoreFilePath());
    // The section name joins rootKey and path with a backslash, e.g. HKCU and Software\X give the
    // section HKCU\Software\X.
    ini.WriteString(rootKey + u'\\' + path, name, QString::number(value));
    return ini.SaveToFile(StoreFilePath());
}

int TxReg::ReadInteger(const QString& rootKey, const QString& path, const QString& name, int def)
{
    TIniDocument ini;
    ini.LoadFromFile(StoreFilePath());
    bool ok = false;
    // Text that is not a whole number, empty text included, fails toInt, and def is answered.
    const int v = ini.ReadString(rootKey + u'\\' + path, name).toInt(&ok);
    return ok ? v : def;
}
