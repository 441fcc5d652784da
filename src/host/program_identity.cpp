/*
 * Looks up a program's icons and desktop entry among the bundled resources by its name. Icon and
 * LauncherIcon read the same per-size PNG resources: LauncherIcon prefers an installed SVG, else
 * copies the 256 PNG into the user's data folder. Apply hands the icon and desktop name to Qt.
 */
#include "host/program_identity.h"

#include "host/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {

// Only these sizes are looked for; a size with no resource is skipped.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString IconResource(const QString& AProgram, int ASize)
{
    // Size 48 and program "Notes" give ":/icons/png/48/Notes.png".
    return QStringLiteral(":/icons/png/%1/%2.png").arg(ASize).arg(AProgram);
}

} // namespace

QString TProgramIdentity::DesktopId(const QString& AProgram) { return QStringLiteral("example.zanbu.") + AProgram; }

QIcon TProgramIdentity::Icon(const QString& AProgram)
{
    QIcon icon;
    for (int size : kIconSizes) {
        const QString file = IconResource(AProgram, size);
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QString TProgramIdentity::DesktopEntryTemplate(const QString& AProgram)
{
    QFile f(QStringLiteral(":/desktop/%1.desktop.in").arg(DesktopId(AProgram)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString TProgramIdentity::LauncherIcon(const QString& AProgram, const QString& AExeDir)
{
    const QString id = DesktopId(AProgram);
    const QString installed = QDir::cleanPath(AExeDir + QStringLiteral("/../share/icons/hicolor/scalable/apps/") + id
                                              + QStringLiteral(".svg"));
    // Both the install marker and the SVG must exist; otherwise the bundled PNG is used.
    if (QFileInfo::exists(TApp::InstalledMarkerPath(AExeDir)) && QFileInfo::exists(installed))
        return installed;
    const QString resource = IconResource(AProgram, 256);
    if (!QFileInfo::exists(resource))
        return QString();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/icons/hicolor/256x256/apps");
    const QString file = dir + u'/' + id + QStringLiteral(".png");
    // An earlier copy of the same byte size counts as current, so the copy is written once; a copy
    // whose size differs is removed and written again.
    if (QFileInfo(file).size() == QFileInfo(resource).size())
        return file;
    QFile::remove(file);
    // If the folder cannot be made or the copy fails, the answer is empty.
    if (!QDir().mkpath(dir) || !QFile::copy(resource, file))
        return QString();
    // Copies of resources are read-only; the next version's icon must be able to replace it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return file;
}

void TProgramIdentity::Apply(const QString& AProgram)
{
    const QIcon icon = Icon(AProgram);
    // An icon with no files is null; the window icon then stays as it was, while the desktop file
    // name is set either way.
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(DesktopId(AProgram));
}
