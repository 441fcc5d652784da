/*
 * Provides file and folder helpers built on Qt. Creating folders is the first step of a copy,
 * which streams the source in chunks into a QSaveFile and then carries over its permissions and
 * modification time. Deletion refuses real folders when deleting a file, and refuses links or the
 * root when deleting a folder; each answer is read back from the file system afterwards. Listing
 * walks folders in name order through a recursive helper that keeps one base folder and a growing
 * relative path. The version reader scans a whole program file for a marker and parses the
 * Name=Value lines behind it up to the next NUL byte.
 */
#include "util/tx_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "util/tx_path.h"
#include "util/tx_str.h"

namespace {

// Copy buffer of 1 << 20 bytes; a larger file is read and written in several passes.
constexpr qint64 kCopyChunk = 1 << 20;

// Every entry kind, hidden and system ones included, but never the . and .. entries, which would
// make a walk revisit the same folder or its parent.
QDir::Filters AllEntries()
{
    return QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
}

// A folder we may walk into: a real directory, not hidden, not a link.
bool IsPlainDir(const QFileInfo& fi)
{
    return fi.isDir() && !fi.isSymLink() && !fi.isHidden();
}

// Appends the entries of base plus relative to list. dir stays the root for the whole recursion
// while relative grows by one folder name per level, so relative output names a file from dir
// downward.
void WalkFiles(const QString& dir, const QString& relativeIn, QStringList& list, bool fullPaths,
               bool recursive)
{
    const QString base = TxPath::AddLastChar(dir);
    // A leading slash is dropped so relative output never starts with one.
    QString relative = relativeIn.startsWith(QLatin1Char('/')) ? relativeIn.mid(1) : relativeIn;
    if (!relative.isEmpty())
        relative = TxPath::AddLastChar(relative);
    const QString folder = base + relative;
    const QDir d(folder);
    // A missing folder adds nothing and is not reported.
    if (!d.exists())
        return;
    const QFileInfoList entries = d.entryInfoList(AllEntries(), QDir::Name);
    for (const QFileInfo& fi : entries) {
        // Without recursive, folders are listed like files; with it, only plain folders are
        // entered, and hidden folders or links to folders still land in the list as entries.
        if (recursive && IsPlainDir(fi))
            WalkFiles(dir, relative + fi.fileName(), list, fullPaths, recursive);
        else
            list.append((fullPaths ? folder : relative) + fi.fileName());
    }
}

// The marker is put together at run time so that this reader's own copy of it never looks
// like a version block in the program file.
QByteArray VersionMarker()
{
    return QByteArray("KIBVER") + QByteArray("INFO:040904E4\n");
}

} // namespace

bool TxFile::TryCreateDirectories(const QString& dir)
{
    // An empty path is refused rather than passed to mkpath.
    if (dir.isEmpty())
        return false;
    // mkpath's own result is not used; success is judged by whether a folder stands at dir
    // afterwards, so a path already taken by a file answers false.
    if (!QFileInfo(dir).isDir())
        QDir().mkpath(dir);
    return QFileInfo(dir).isDir();
}

bool TxFile::TryCreateDirectories_ByFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    // absolutePath is the containing folder, resolved against the current folder for a relative
    // path.
    return TryCreateDirectories(QFileInfo(path).absolutePath());
}

bool TxFile::CopyFile(const QString& src, const QString& dest)
{
    const QFileInfo srcInfo(src);
    // Only something QFileInfo calls a file can be copied; a folder as source answers false.
    if (src.isEmpty() || dest.isEmpty() || !srcInfo.isFile())
        return false;
    if (!TryCreateDirectories_ByFilePath(dest))
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(dest);
    // With the fallback off, open fails rather than writing into dest directly when no temporary
    // file can be made in dest's folder.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        // An empty read only counts as a failure when the device reports an error; cancelWriting
        // makes the later commit answer false so dest is left as it was.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            break;
        }
        // A short write also cancels, so the result is false instead of a truncated copy.
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    // commit renames the temporary file over dest; a cancelled or failed write makes it answer
    // false.
    if (!out.commit())
        return false;
    // Like a file manager's copy: same permissions and modification time as the source.
    QFile::setPermissions(dest, srcInfo.permissions());
    // The file is opened only to give setFileTime a handle; failures here or in setPermissions
    // keep the copy and still answer true.
    QFile stamped(dest);
    if (stamped.open(QIODevice::ReadOnly))
        stamped.setFileTime(srcInfo.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

bool TxFile::DeleteFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    // A real folder is refused, while a link to a folder is removed as a link.
    if (fi.isDir() && !fi.isSymLink())
        return false;
    // A broken link reports exists() false but isSymLink() true, so it is removed too.
    if (fi.exists() || fi.isSymLink())
        QFile::remove(path);
    // A fresh QFileInfo re-reads the path, because fi holds what it saw before removal.
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

bool TxFile::DeleteDir(const QString& dir)
{
    // A path that is empty after xTrim is refused before anything is resolved or removed.
    if (xTrim(dir).isEmpty())
        return false;
    const QFileInfo fi(dir);
    // Nothing to delete counts as success.
    if (!fi.exists())
        return true;
    if (!fi.isDir() || fi.isSymLink())
        return false;
    // The canonical path resolves links and .. segments, so a path such as /tmp/.. is still caught
    // as the root.
    if (QDir(fi.canonicalFilePath()).isRoot())
        return false;
    QDir(dir).removeRecursively();
    // removeRecursively can remove part of the tree and then stop; the answer comes from whether
    // dir is still there.
    return !QFileInfo::exists(dir);
}

void TxFile::GetFileListInDir(const QString& dir, QStringList& list, bool fullPaths, bool recursive)
{
    if (dir.isEmpty())
        return;
    // The list is not cleared here, so repeated calls accumulate entries.
    WalkFiles(dir, QString(), list, fullPaths, recursive);
}

void TxFile::GetDirListInDir(const QString& dir, QStringList& list)
{
    // Unlike GetFileListInDir the list is cleared first, so a missing folder leaves it empty.
    list.clear();
    const QDir d(dir);
    if (dir.isEmpty() || !d.exists())
        return;
    const QFileInfoList entries = d.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot,
                                                  QDir::Name);
    // Only names are returned, not paths; links to folders pass the QDir::Dirs filter and are
    // listed as well.
    for (const QFileInfo& fi : entries)
        list.append(xTrim(fi.fileName()));
}

bool TxFile::GetExeVersionInfo(const QString& path, TFileVersionInfo& info)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory and searched; the first match of the marker is the block
    // used.
    const QByteArray bytes = f.readAll();
    const QByteArray marker = VersionMarker();
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return false;
    const qsizetype start = at + marker.size();
    // The block ends at the first NUL after the marker, where an embedded string literal ends;
    // without one it runs to the end of the file.
    qsizetype end = bytes.indexOf('\0', start);
    if (end < 0)
        end = bytes.size();
    TFileVersionInfo result;
    // Lines split on LF only; a line with no '=' or starting with '=' is skipped, and a value
    // keeps everything after the first '=', further '=' signs included.
    const QList<QByteArray> lines = bytes.mid(start, end - start).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        struct Field { const char* name; QString TFileVersionInfo::*member; };
        // Maps each known name to a TFileVersionInfo member pointer; an unknown name is ignored
        // and a repeated name keeps its last value.
        static const Field fields[] = {
            {"ProductName", &TFileVersionInfo::ProductName},
            {"ProductVersion", &TFileVersionInfo::ProductVersion},
            {"FileDescription", &TFileVersionInfo::FileDescription},
            {"LegalCopyright", &TFileVersionInfo::LegalCopyright},
            {"FileVersion", &TFileVersionInfo::FileVersion},
            {"CompanyName", &TFileVersionInfo::CompanyName},
            {"LegalTradeMarks", &TFileVersionInfo::LegalTradeMarks},
            {"InternalName", &TFileVersionInfo::InternalName},
            {"OriginalFileName", &TFileVersionInfo::OriginalFileName},
        };
        for (const Field& field : fields)
            if (name == QLatin1String(field.name))
                result.*field.member = value;
    }
    // info is written only on success and replaced as a whole, so fields absent from the block
    // come back empty.
    info = result;
    return true;
}

QString TxFile::GetExeVersionInfo_BuildVersion(const QString& path)
{
    TFileVersionInfo info;
    // An empty result covers both a file without a block and a block without a FileVersion line.
    return GetExeVersionInfo(path, info) ? info.FileVersion : QString();
}

QString TxFile::GetExeVersionInfo_ProductVersion(const QString& path)
{
    TFileVersionInfo info;
    return GetExeVersionInfo(path, info) ? info.ProductVersion : QString();
}
