/*
 * Unpacks an update archive held in memory into a folder with libzip, in two passes over the
 * entries. The first pass writes nothing: it refuses unsafe names, links, special files, and
 * archives whose declared sizes together exceed MaxUnpackedBytes. The second pass creates the
 * folders and files, counts the bytes actually written against the same limit, and sets
 * owner-writable, world-readable permissions, with execute bits for executables. Every failure
 * returns a TResult with a text, and files finished before the failure stay on disk.
 */
#include "online/update_unzip.h"

#include "host/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

// The limit is 2 GiB. It is checked against the declared sizes and against the bytes actually
// read.
qint64 TxVclZip::MaxUnpackedBytes = 2LL * 1024 * 1024 * 1024;

namespace {

struct ZipCloser {
    zip_t* za = nullptr;
    ~ZipCloser()
    {
        if (za)
            zip_discard(za);
    }
};

struct ZipFileCloser {
    zip_file_t* zf = nullptr;
    ~ZipFileCloser()
    {
        if (zf)
            zip_fclose(zf);
    }
};

bool IsDirEntry(const QString& AName) { return AName.endsWith(u'/'); }

// The Unix file type of an entry, when the archive was made on a system that records one.
bool UnixMode(zip_t* za, zip_uint64_t AIndex, quint32& AMode)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, AIndex, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    // When the archive comes from a Unix system, the high 16 bits of the external attributes hold
    // the file mode. For example, a regular 0755 file stores 0100755 there. A mode of zero counts
    // as no mode.
    AMode = attributes >> 16;
    return AMode != 0;
}

TxVclZip::TResult Fail(TxVclZip::TResult r, const QString& AText)
{
    r.Ok = false;
    r.ErrorText = AText;
    return r;
}

} // namespace

bool TxVclZip::IsSafeEntryName(const QString& AName)
{
    if (AName.isEmpty() || AName.contains(u'\\') || AName.contains(QChar(0)))
        return false;
    if (AName.startsWith(u'/'))
        return false;
    // A drive letter ("C:") or any other colon form is absolute somewhere.
    if (AName.contains(u':'))
        return false;
    // Only the final slash of a folder entry is dropped. Each remaining part must be non-empty,
    // must not be "." or "..", and must have no control characters. So "a//b", "./x" and "a/../b"
    // are refused, while "bin/" and "bin/tool" pass.
    QString body = AName;
    if (body.endsWith(u'/'))
        body.chop(1);
    if (body.isEmpty())
        return false;
    const QStringList parts = body.split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part)
            if (c.unicode() < 32)
                return false;
    }
    return true;
}

TxVclZip::TResult TxVclZip::UnZipAllFilesToDir(const QString& AZipFilePath, const QString& AOutDir,
                                               const QString& APassword)
{
    QFile file(AZipFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        TResult r;
        r.ErrorText = QStringLiteral("cannot read %1").arg(AZipFilePath);
        return r;
    }
    return UnZipBufferToDir(file.readAll(), AOutDir, APassword);
}

TxVclZip::TResult TxVclZip::UnZipBufferToDir(const QByteArray& AZipData, const QString& AOutDir,
                                             const QString& APassword)
{
    TResult r;
    if (AZipData.isEmpty())
        return Fail(r, QStringLiteral("empty archive"));

    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source reads AZipData in place, without copying or freeing it. This holds
    // because the archive is discarded before this function returns.
    zip_source_t* source = zip_source_buffer_create(AZipData.constData(), static_cast<zip_uint64_t>(AZipData.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Fail(r, QStringLiteral("cannot read archive"));
    }
    ZipCloser archive;
    archive.za = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive.za) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        // When opening fails, the archive has not taken over the source, so it is freed here.
        // After a successful open, ZipCloser frees both.
        zip_source_free(source);
        zip_error_fini(&error);
        return Fail(r, QStringLiteral("not an archive: %1").arg(text));
    }
    zip_error_fini(&error);
    // The password applies to every encrypted entry. With an empty password none is set, so
    // encrypted entries then fail to open in the second pass.
    if (!APassword.isEmpty())
        zip_set_default_password(archive.za, APassword.toUtf8().constData());

    const zip_int64_t count = zip_get_num_entries(archive.za, 0);
    r.EntryCount = static_cast<int>(count);
    if (count <= 0)
        return Fail(r, QStringLiteral("archive has no entries"));

    // 1. Check every entry before anything is written.
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            return Fail(r, QStringLiteral("entry %1 has no name").arg(i));
        const QString name = QString::fromUtf8(raw);
        if (!IsSafeEntryName(name))
            return Fail(r, QStringLiteral("refused entry name: %1").arg(name));
        quint32 mode = 0;
        if (UnixMode(archive.za, static_cast<zip_uint64_t>(i), mode)) {
            // Only regular files and folders pass, and a mode without a type (0) is also allowed.
            // A symbolic link (S_IFLNK) or a device is refused.
            const quint32 type = mode & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return Fail(r, QStringLiteral("refused entry (link or special file): %1").arg(name));
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.za, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return Fail(r, QStringLiteral("unreadable entry: %1").arg(name));
        // Entries without a declared size add nothing here, which is why the second pass counts
        // again.
        if (st.valid & ZIP_STAT_SIZE)
            total += static_cast<qint64>(st.size);
        if (total > MaxUnpackedBytes)
            return Fail(r, QStringLiteral("archive too large"));
    }

    // 2. Write.
    const QString outDir = QDir(AOutDir).absolutePath();
    if (!QDir().mkpath(outDir))
        return Fail(r, QStringLiteral("cannot create %1").arg(outDir));
    qint64 written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const QString name = QString::fromUtf8(zip_get_name(archive.za, index, ZIP_FL_ENC_GUESS));
        // A folder entry "bin/" maps to "<outDir>/bin". The first pass has already ruled out names
        // that could leave outDir.
        const QString target = outDir + u'/' + (IsDirEntry(name) ? name.chopped(1) : name);
        if (IsDirEntry(name)) {
            if (!QDir().mkpath(target))
                return Fail(r, QStringLiteral("cannot create %1").arg(name));
            continue;
        }
        // Parent folders are created even when the archive lists no folder entry for them.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Fail(r, QStringLiteral("cannot create the folder of %1").arg(name));
        // Never write through something that is already there as a link.
        if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir())
            QFile::remove(target);

        ZipFileCloser entry;
        // A wrong password or a damaged entry shows up either here or as a negative count from
        // zip_fread.
        entry.zf = zip_fopen_index(archive.za, index, 0);
        if (!entry.zf)
            return Fail(r, QStringLiteral("cannot open entry %1 (%2)").arg(name, QString::fromUtf8(zip_strerror(archive.za))));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail(r, QStringLiteral("cannot write %1").arg(name));
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(entry.zf, buffer, sizeof buffer);
            // On any read, size or write failure, the partly written file is closed and deleted
            // before returning.
            if (n < 0) {
                const QString text = QString::fromUtf8(zip_file_strerror(entry.zf));
                out.close();
                out.remove();
                return Fail(r, QStringLiteral("cannot unpack %1 (%2)").arg(name, text));
            }
            if (n == 0)
                break;
            // The count runs across all files, so the limit caps the whole archive even when
            // declared sizes were missing or too small.
            written += n;
            if (written > MaxUnpackedBytes) {
                out.close();
                out.remove();
                return Fail(r, QStringLiteral("archive too large"));
            }
            if (out.write(buffer, n) != n) {
                out.close();
                out.remove();
                return Fail(r, QStringLiteral("cannot write %1").arg(name));
            }
        }
        if (!out.flush()) {
            out.close();
            out.remove();
            return Fail(r, QStringLiteral("cannot write %1").arg(name));
        }
        out.close();

        quint32 mode = 0;
        // An entry is executable if its Unix mode has any execute bit, or if its file name equals
        // MainExeName in any letter case. The name check covers archives that record no Unix mode.
        const bool executable = (UnixMode(archive.za, index, mode) && (mode & 0111) != 0)
            || QFileInfo(name).fileName().compare(TxFlashUpdateForCommon::MainExeName(), Qt::CaseInsensitive) == 0;
        QFileDevice::Permissions permissions =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (executable)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(target, permissions);
        ++r.FilesWritten;
    }
    r.Ok = true;
    return r;
}
