/*
 * Keeps the note search index as an append-only file: a fixed header, then checksummed records
 * that each add a note's folded title and content, remove a note, or only stamp a generation. In
 * memory the index holds one entry per note record in file order, with a map from identifier to
 * that entry's position; dead entries keep their place with identifier 0. Open replays and checks
 * every record, Append writes one record unbuffered and updates the same structures, and Scan
 * reads payloads a block at a time, filtering by the pattern's longest plain run before confirming
 * each candidate. A snapshot copies the entry list and opens a descriptor of its own, so searches
 * and compactions run on other threads while appends go on. A compaction copies the live payloads
 * into a new file that MoveTo then puts in place of the old one.
 */
#include "kiblets/007/note_search_index.h"

#include "kiblets/007/note_search_text.h"
#include "util/tx_safe_file.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr char kFileMagic[8] = {'Q', 'L', 'N', 'S', 'I', 'D', 'X', '1'};
constexpr quint32 kFormatVersion = 1;
constexpr quint32 kRecordMagic = 0x4E535231;
// Record kinds: a note record supersedes any earlier record of its identifier, a removed record
// ends it, and a stamp carries no payload and identifier 0, only a generation.
constexpr quint8 kKindNote = 1;
constexpr quint8 kKindRemoved = 2;
constexpr quint8 kKindStamp = 3;
// Bits of a note record's flags byte, set when the field was null in the database, as against
// empty.
constexpr quint8 kTitleNull = 1;
constexpr quint8 kContentNull = 2;
// 4 MiB, the unit of reading when opening, scanning and compacting.
constexpr qint64 kBlockBytes = 4 << 20;
// Any length the 32-bit content field can hold is a permitted content length, so the field itself
// is the only bound on it.
static_assert(T007NoteSearchIndex::kMaxContentBytes == std::numeric_limits<quint32>::max());

void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

quint32 ChecksumMore(uLong ACrc, const char* AData, qint64 ALength)
{
    // zlib takes at most 4 GB at a time; a note is far smaller, but stay within it anyway.
    while (ALength > 0) {
        // Chunks of at most 1 GiB, well under the largest count a zlib uInt takes.
        const uInt part = static_cast<uInt>(std::min<qint64>(ALength, 1 << 30));
        ACrc = crc32(ACrc, reinterpret_cast<const Bytef*>(AData), part);
        AData += part;
        ALength -= part;
    }
    return static_cast<quint32>(ACrc);
}

quint32 Checksum(const char* AHeader, const char* APayload, qint64 APayloadLength)
{
    // The checksum covers the record header's first 28 bytes, everything before the checksum field
    // at offset 28, and then the payload.
    return ChecksumMore(crc32(0L, reinterpret_cast<const Bytef*>(AHeader), 28), APayload, APayloadLength);
}

QString SystemError(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

constexpr mode_t kPrivateMode = 0600;

// A new file only this user can read, never opened through a link: what is left at APath goes
// first (unlink takes a link itself away, never its target), then the file is created
// exclusively, so a link or file planted in between is refused. -1 with AError on failure.
int CreatePrivate(const QString& APath, QString* AError)
{
    const QByteArray native = QFile::encodeName(APath);
    // ENOENT means nothing was at the path, which is the usual case.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        SetError(AError, QStringLiteral("%1: %2").arg(APath, SystemError(errno)));
        return -1;
    }
    int fd;
    do {
        // With O_EXCL and O_NOFOLLOW anything already at the path, a dangling link included, makes
        // the open fail; an open interrupted by a signal is tried again.
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(AError, QStringLiteral("%1: %2").arg(APath, SystemError(errno)));
        return -1;
    }
    // The umask may have taken the owner's bits too.
    if (::fchmod(fd, kPrivateMode) != 0) {
        SetError(AError, QStringLiteral("%1: %2").arg(APath, SystemError(errno)));
        ::close(fd);
        ::unlink(native.constData());
        return -1;
    }
    return fd;
}

// The index file itself (not through a link), made private when others could read it. -1 with
// AError on failure ("missing" when there is none).
int OpenPrivate(const QString& APath, QString* AError)
{
    int fd;
    do {
        // No O_CREAT: a missing index is reported as "missing" and is not made here.
        fd = ::open(QFile::encodeName(APath).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(AError, errno == ENOENT ? QStringLiteral("missing")
                         : errno == ELOOP ? QStringLiteral("a link, not the index file")
                                          : SystemError(errno));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(AError, QStringLiteral("not a plain file"));
        ::close(fd);
        return -1;
    }
    // Only when a group or other permission bit is set is the mode reset to owner read and write;
    // a file already private is left as it is.
    if ((st.st_mode & 0077) != 0 && ::fchmod(fd, kPrivateMode) != 0) {
        SetError(AError, QStringLiteral("cannot be made private: %1").arg(SystemError(errno)));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PReadAll(int AFd, qint64 AOffset, char* AInto, qint64 ASize, QString* AError)
{
    qint64 done = 0;
    // pread may return fewer bytes than asked, so the loop resumes where it stopped; a return of
    // 0, the end of the file, before ASize bytes counts as a short read.
    while (done < ASize) {
        const ssize_t n = ::pread(AFd, AInto + done, static_cast<size_t>(ASize - done), AOffset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            SetError(AError, n < 0 ? SystemError(errno) : QStringLiteral("short read"));
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray FileHeader()
{
    // Bytes 0 to 7 hold the magic, 8 to 11 the format version, 12 to 15 the text folding version,
    // and the rest stay zero; Open compares all of them, so a change of either version makes an
    // old file read as another version.
    QByteArray h(T007NoteSearchIndex::kHeaderSize, '\0');
    memcpy(h.data(), kFileMagic, sizeof kFileMagic);
    qToLittleEndian<quint32>(kFormatVersion, h.data() + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(TxNoteSearchText::FoldVersion()), h.data() + 12);
    return h;
}

} // namespace

T007NoteSearchIndex::~T007NoteSearchIndex() = default;

std::unique_ptr<T007NoteSearchIndex> T007NoteSearchIndex::Create(const QString& APath, QString* AError)
{
    // CreatePrivate removes whatever was at APath first; on success the file holds only the
    // header, and FFileSize is where the first record goes.
    std::unique_ptr<T007NoteSearchIndex> index(new T007NoteSearchIndex);
    index->FPath = APath;
    index->FFile.setFileName(APath);
    const int fd = CreatePrivate(APath, AError);
    if (fd < 0)
        return nullptr;
    // From here QFile owns the descriptor; unbuffered, so each write reaches the system at once.
    if (!index->FFile.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        SetError(AError, index->FFile.errorString());
        return nullptr;
    }
    const QByteArray header = FileHeader();
    if (index->FFile.write(header) != header.size()) {
        SetError(AError, index->FFile.errorString());
        return nullptr;
    }
    index->FFileSize = header.size();
    return index;
}

std::unique_ptr<T007NoteSearchIndex> T007NoteSearchIndex::Open(const QString& APath, QString* AError)
{
    std::unique_ptr<T007NoteSearchIndex> index(new T007NoteSearchIndex);
    index->FPath = APath;
    QFile& file = index->FFile;
    file.setFileName(APath);
    const int fd = OpenPrivate(APath, AError);
    if (fd < 0)
        return nullptr;
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        SetError(AError, file.errorString());
        return nullptr;
    }
    // Taken once: records are read only up to the length the file had when it was opened.
    const qint64 size = file.size();
    if (file.read(kHeaderSize) != FileHeader()) {
        SetError(AError, QStringLiteral("made by another version"));
        return nullptr;
    }
    // Read in large blocks; a record that runs past a block starts the next one, and one larger
    // than a block is checked a block at a time.
    QByteArray block;
    // blockStart is the file offset of the block's first byte; the block starts empty, so the
    // first record forces a read.
    qint64 blockStart = kHeaderSize;
    qint64 pos = kHeaderSize;
    while (pos < size) {
        // The record header does not lie wholly within the current block, so a new block is read
        // starting at this record, which makes the header its first bytes.
        if (pos + kRecordHeaderSize > blockStart + block.size()) {
            blockStart = pos;
            if (!file.seek(pos)) {
                SetError(AError, file.errorString());
                return nullptr;
            }
            block = file.read(kBlockBytes);
            // Fewer bytes than a header means the file ends inside one.
            if (block.size() < kRecordHeaderSize) {
                SetError(AError, QStringLiteral("torn record at %1").arg(pos));
                return nullptr;
            }
        }
        const char* h = block.constData() + (pos - blockStart);
        const quint32 magic = qFromLittleEndian<quint32>(h);
        const quint8 kind = static_cast<quint8>(h[4]);
        const quint8 flags = static_cast<quint8>(h[5]);
        const int id = qFromLittleEndian<qint32>(h + 8);
        const quint32 titleLength = qFromLittleEndian<quint32>(h + 12);
        const quint32 contentLength = qFromLittleEndian<quint32>(h + 16);
        const qint64 generation = qFromLittleEndian<qint64>(h + 20);
        const quint32 crc = qFromLittleEndian<quint32>(h + 28);
        const qint64 payload = qint64(titleLength) + contentLength;
        // (A content's length field holds no more than the largest content.)
        const bool sizesFit = kind == kKindNote ? titleLength <= kMaxTitleBytes : payload == 0;
        const bool idFits = kind == kKindStamp ? id == 0 : id > 0;
        // Any failed check, or a payload running past the end of the file, as a write cut short
        // leaves it, fails the whole open; no record after it is trusted.
        if (magic != kRecordMagic || kind < kKindNote || kind > kKindStamp || !sizesFit || !idFits
            || pos + kRecordHeaderSize + payload > size) {
            SetError(AError, QStringLiteral("damaged record at %1").arg(pos));
            return nullptr;
        }
        quint32 actual;
        // A record that fits in a block is checked from memory; when its payload runs past the
        // current block, the block is reloaded from the record's start and h moves to its head.
        if (kRecordHeaderSize + payload <= kBlockBytes) {
            if (pos + kRecordHeaderSize + payload > blockStart + block.size()) {
                blockStart = pos;
                if (!file.seek(pos)) {
                    SetError(AError, file.errorString());
                    return nullptr;
                }
                block = file.read(kBlockBytes);
                if (block.size() < kRecordHeaderSize + payload) {
                    SetError(AError, QStringLiteral("torn record at %1").arg(pos));
                    return nullptr;
                }
                h = block.constData();
            }
            actual = Checksum(h, h + kRecordHeaderSize, payload);
        } else {
            // A record larger than a block: its payload a block at a time; the next record
            // starts a block of its own.
            uLong sum = crc32(0L, reinterpret_cast<const Bytef*>(h), 28);
            qint64 at = pos + kRecordHeaderSize;
            const qint64 end = at + payload;
            QByteArray part;
            while (at < end) {
                if (!file.seek(at)) {
                    SetError(AError, file.errorString());
                    return nullptr;
                }
                part = file.read(std::min<qint64>(kBlockBytes, end - at));
                if (part.isEmpty()) {
                    SetError(AError, QStringLiteral("torn record at %1").arg(pos));
                    return nullptr;
                }
                sum = ChecksumMore(sum, part.constData(), part.size());
                at += part.size();
            }
            actual = static_cast<quint32>(sum);
            // With the block empty and blockStart at this record's end, the next record's header
            // test fails, so it starts a fresh block.
            block.clear();
            blockStart = end;
        }
        if (actual != crc) {
            SetError(AError, QStringLiteral("checksum of record at %1").arg(pos));
            return nullptr;
        }
        // Later records of an identifier supersede earlier ones: a note or a removed record ends
        // the earlier entry, which Forget counts as replaced text.
        if (kind == kKindNote || kind == kKindRemoved)
            index->Forget(id);
        if (kind == kKindNote) {
            TEntry e;
            e.PayloadOffset = pos + kRecordHeaderSize;
            e.ArticleID = id;
            e.TitleLength = titleLength;
            e.ContentLength = contentLength;
            e.Flags = flags;
            // The map holds the entry's position in FEntries, not a file offset.
            index->FById.insert(id, index->FEntries.size());
            index->FEntries.push_back(e);
            index->FLiveBytes += kRecordHeaderSize + payload;
        }
        // Every record, stamps included, sets the generation, so the index takes the generation of
        // the file's last record.
        index->FGeneration = generation;
        pos += kRecordHeaderSize + payload;
    }
    index->FFileSize = size;
    return index;
}

void T007NoteSearchIndex::Forget(int AArticleID)
{
    // Marks the identifier's live entry dead, takes its whole record from the live byte count and
    // counts it as replaced; an identifier with no live entry changes nothing.
    const auto it = FById.constFind(AArticleID);
    if (it == FById.constEnd())
        return;
    TEntry& e = FEntries[it.value()];
    FLiveBytes -= kRecordHeaderSize + e.TitleLength + e.ContentLength;
    e.ArticleID = 0;
    ++FDeadEntries;
    ++FReplacedNotes;
    FById.erase(it);
    // Keep the list of entries from filling with replaced ones.
    if (FDeadEntries > 4096 && FDeadEntries * 2 > FEntries.size()) {
        // Example: 10,000 entries with 5,001 dead are pruned, since 5,001 exceeds 4,096 and 10,002
        // exceeds 10,000. erase_if keeps the survivors in file order, which Scan and CompactInto
        // rely on, and every map position is rewritten because the positions shifted.
        std::erase_if(FEntries, [](const TEntry& x) { return x.ArticleID == 0; });
        FDeadEntries = 0;
        for (size_t i = 0; i < FEntries.size(); ++i)
            FById[FEntries[i].ArticleID] = i;
    }
}

// Writes one record at the end of the file and then brings the in-memory entries in line with it;
// false, with nothing written, on an invalid record, and false for good once a write has failed.
bool T007NoteSearchIndex::Append(quint8 AKind, quint8 AFlags, int AArticleID, const QByteArray& ATitle,
                                 const QByteArray& AContent, qint64 AGeneration)
{
    if (FBroken)
        return false;
    // Refused before anything is written: the file stays as it was.
    if ((AKind == kKindStamp ? AArticleID != 0 : AArticleID <= 0) || ATitle.size() > kMaxTitleBytes
        || AContent.size() > kMaxContentBytes)
        return false;
    // Layout: magic at 0, kind at 4, flags at 5, identifier at 8, title length at 12, content
    // length at 16, generation at 20, checksum at 28, then title and content back to back.
    QByteArray record(kRecordHeaderSize + ATitle.size() + AContent.size(), '\0');
    char* h = record.data();
    qToLittleEndian<quint32>(kRecordMagic, h);
    h[4] = static_cast<char>(AKind);
    h[5] = static_cast<char>(AFlags);
    qToLittleEndian<qint32>(AArticleID, h + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(ATitle.size()), h + 12);
    qToLittleEndian<quint32>(static_cast<quint32>(AContent.size()), h + 16);
    qToLittleEndian<qint64>(AGeneration, h + 20);
    memcpy(h + kRecordHeaderSize, ATitle.constData(), ATitle.size());
    memcpy(h + kRecordHeaderSize + ATitle.size(), AContent.constData(), AContent.size());
    qToLittleEndian<quint32>(Checksum(h, h + kRecordHeaderSize, ATitle.size() + AContent.size()), h + 28);
    // Unbuffered: the record goes to the system at once and survives the process being killed.
    if (!FFile.seek(FFileSize) || FFile.write(record) != record.size()) {
        // After a failed or partial write the file's tail is unknown, so every later append is
        // refused.
        FBroken = true;
        return false;
    }
    // The cached sorted identifier list changes only when an identifier leaves or a new one
    // arrives; a changed note keeps it valid.
    if (AKind == kKindRemoved || (AKind == kKindNote && !FById.contains(AArticleID)))
        FSortedIDsValid = false;
    // Forget must run before the new entry's position is read: its pruning can shrink FEntries.
    if (AKind == kKindNote || AKind == kKindRemoved)
        Forget(AArticleID);
    if (AKind == kKindNote) {
        TEntry e;
        e.PayloadOffset = FFileSize + kRecordHeaderSize;
        e.ArticleID = AArticleID;
        e.TitleLength = static_cast<quint32>(ATitle.size());
        e.ContentLength = static_cast<quint32>(AContent.size());
        e.Flags = AFlags;
        FById.insert(AArticleID, FEntries.size());
        FEntries.push_back(e);
        FLiveBytes += record.size();
    }
    // Advanced only after a complete write; it is where the next record goes.
    FFileSize += record.size();
    FGeneration = AGeneration;
    return true;
}

bool T007NoteSearchIndex::Put(int AArticleID, const QVariant& ATitle, const QVariant& AContent, qint64 AGeneration)
{
    // A null field is flagged and stored empty, so ConfirmEntry can tell a null title or content,
    // which is never matched, from an empty one; text is stored folded.
    quint8 flags = 0;
    QByteArray title, content;
    if (ATitle.isNull())
        flags |= kTitleNull;
    else
        title = TxNoteSearchText::FoldUtf8(ATitle.toString());
    if (AContent.isNull())
        flags |= kContentNull;
    else
        content = TxNoteSearchText::FoldUtf8(AContent.toString());
    return Append(kKindNote, flags, AArticleID, title, content, AGeneration);
}

bool T007NoteSearchIndex::Remove(int AArticleID, qint64 AGeneration)
{
    // A removed record has no payload; Append ends the note's live entry, if any.
    return Append(kKindRemoved, 0, AArticleID, {}, {}, AGeneration);
}

bool T007NoteSearchIndex::Stamp(qint64 AGeneration)
{
    // Moves the file's generation on without touching any note, since Open takes the generation of
    // the last record.
    return Append(kKindStamp, 0, 0, {}, {}, AGeneration);
}

// Brings one note's present state over from ASource: a live note's stored bytes are copied
// unchanged, already folded and with their flags, and a note ASource no longer holds is written as
// removed. False when the source cannot be read or the append fails.
bool T007NoteSearchIndex::CopyNote(T007NoteSearchIndex& ASource, int AArticleID, qint64 AGeneration)
{
    const auto it = ASource.FById.constFind(AArticleID);
    if (it == ASource.FById.constEnd())
        return Remove(AArticleID, AGeneration);
    const TEntry e = ASource.FEntries[it.value()];
    QByteArray payload(qint64(e.TitleLength) + e.ContentLength, Qt::Uninitialized);
    if (!ASource.ReadAt(e.PayloadOffset, payload.data(), payload.size(), nullptr))
        return false;
    // Both views share payload's bytes without copying them; payload lives until Append has
    // written them.
    return Append(kKindNote, e.Flags, AArticleID, QByteArray::fromRawData(payload.constData(), e.TitleLength),
                  QByteArray::fromRawData(payload.constData() + e.TitleLength, e.ContentLength), AGeneration);
}

bool T007NoteSearchIndex::ReadAt(qint64 AOffset, char* AInto, qint64 ASize, QString* AError)
{
    // pread at an offset, leaving the QFile's position unchanged.
    return PReadAll(FFile.handle(), AOffset, AInto, ASize, AError);
}

bool T007NoteSearchIndex::Sync(QString* AError)
{
    // fdatasync flushes the written records and the file size needed to read them back.
    if (::fdatasync(FFile.handle()) != 0) {
        SetError(AError, SystemError(errno));
        return false;
    }
    return true;
}

bool T007NoteSearchIndex::MoveTo(const QString& APath, QString* AError)
{
    // The records reach the disk before the name does; the rename then replaces the old file in
    // one step: a reader finds the old index or the new one, whole.
    if (!Sync(AError) || !TxSafeFile::RenameDurably(FPath, APath, AError))
        return false;
    // Later snapshots open the file under its new name.
    FPath = APath;
    return true;
}

int T007NoteSearchIndex::MaxArticleID() const
{
    // A linear pass over the live identifiers; 0 when the index holds no notes.
    int result = 0;
    for (auto it = FById.constBegin(); it != FById.constEnd(); ++it)
        result = std::max(result, it.key());
    return result;
}

const std::vector<int>& T007NoteSearchIndex::ArticleIDs() const
{
    // Rebuilt only after Append marked it stale; the returned reference is to the cached vector,
    // which the next rebuild overwrites.
    if (!FSortedIDsValid) {
        FSortedIDs.clear();
        FSortedIDs.reserve(FById.size());
        for (auto it = FById.constBegin(); it != FById.constEnd(); ++it)
            FSortedIDs.push_back(it.key());
        std::sort(FSortedIDs.begin(), FSortedIDs.end());
        FSortedIDsValid = true;
    }
    return FSortedIDs;
}

std::unique_ptr<T007NoteSearchIndex> T007NoteSearchIndex::CompactInto(const QString& APath, QString* AError) const
{
    // Copies through a snapshot on the calling thread, with no way to cancel.
    const auto snapshot = Snapshot(AError);
    return snapshot ? snapshot->CompactInto(APath, AError) : nullptr;
}

std::unique_ptr<T007NoteSearchIndex> T007NoteSearchIndex::TSnapshot::CompactInto(const QString& APath,
                                                                                  QString* AError,
                                                                                  const std::atomic<bool>* ACancel) const
{
    // Create removes whatever file was at APath before writing the new header.
    std::unique_ptr<T007NoteSearchIndex> target = Create(APath, AError);
    if (!target)
        return nullptr;
    // Each failure once the target exists closes it and deletes its file, so no partial copy is
    // left at APath.
    const auto fail = [&](const QString& AWhy) {
        SetError(AError, AWhy);
        target.reset();
        ::unlink(QFile::encodeName(APath).constData());
        return nullptr;
    };
    // The live notes a block of about kBlockBytes at a time, in file order.
    QByteArray block;
    // As in Scan, neighbouring entries are grouped while their payloads end within kBlockBytes of
    // the first one's start, and that span, record headers and dead payloads included, is read
    // with one pread.
    size_t first = 0;
    while (first < FEntries.size()) {
        if (FEntries[first].ArticleID == 0) {
            ++first;
            continue;
        }
        // Cancellation is checked once per block.
        if (ACancel && ACancel->load())
            return fail(QStringLiteral("cancelled"));
        const qint64 start = FEntries[first].PayloadOffset;
        size_t last = first;
        qint64 end = start + FEntries[first].TitleLength + FEntries[first].ContentLength;
        while (last + 1 < FEntries.size()) {
            const TEntry& next = FEntries[last + 1];
            const qint64 nextEnd = next.PayloadOffset + next.TitleLength + next.ContentLength;
            if (nextEnd - start > kBlockBytes)
                break;
            ++last;
            end = nextEnd;
        }
        block.resize(end - start);
        QString why;
        if (!ReadAt(start, block.data(), block.size(), &why))
            return fail(why);
        for (size_t i = first; i <= last; ++i) {
            const TEntry& e = FEntries[i];
            if (e.ArticleID == 0)
                continue;
            const char* payload = block.constData() + (e.PayloadOffset - start);
            // No generation is known for the copied notes, so each record carries kUnconfirmed,
            // and Open gives the copy that generation until a later record sets another.
            if (!target->Append(kKindNote, e.Flags, e.ArticleID, QByteArray::fromRawData(payload, e.TitleLength),
                                QByteArray::fromRawData(payload + e.TitleLength, e.ContentLength), kUnconfirmed))
                return fail(QStringLiteral("copy failed: %1").arg(target->FFile.errorString()));
        }
        first = last + 1;
    }
    return target;
}

bool T007NoteSearchIndex::TSnapshot::ReadAt(qint64 AOffset, char* AInto, qint64 ASize, QString* AError) const
{
    // The snapshot reads through its own descriptor with pread, sharing no file position with the
    // index; the descriptor keeps reading the file it opened even after a rename replaces the
    // path.
    return PReadAll(FFd, AOffset, AInto, ASize, AError);
}

bool T007NoteSearchIndex::ConfirmEntry(const TEntry& AEntry, const char* APayload, const TNoteLikePattern& ATitle,
                                       const TNoteLikePattern& AContent)
{
    // A note matches when its title matches or its content does; a field stored as null is never
    // tested.
    if (!(AEntry.Flags & kTitleNull) && ATitle.Matches(APayload, AEntry.TitleLength))
        return true;
    return !(AEntry.Flags & kContentNull) && AContent.Matches(APayload + AEntry.TitleLength, AEntry.ContentLength);
}

bool T007NoteSearchIndex::Search(const QVariant& ATitlePattern, const QVariant& AContentPattern,
                                 std::vector<int>& AArticleIDs, QString* AError)
{
    // Reads through the index's own QFile, moving its position, unlike a snapshot's pread.
    const auto read = [this, AError](qint64 AOffset, char* AInto, qint64 ASize) {
        if (FFile.seek(AOffset) && FFile.read(AInto, ASize) == ASize)
            return true;
        SetError(AError, FFile.errorString());
        return false;
    };
    return Scan(FEntries, read, ATitlePattern, AContentPattern, AArticleIDs, AError, nullptr);
}

std::shared_ptr<const T007NoteSearchIndex::TSnapshot> T007NoteSearchIndex::Snapshot(QString* AError) const
{
    // The entry list is copied, so later appends and prunings leave the snapshot as it was; its
    // offsets stay valid because records already written are never rewritten in place.
    auto snapshot = std::make_shared<TSnapshot>();
    snapshot->FFd = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (snapshot->FFd < 0) {
        SetError(AError, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    snapshot->FEntries = FEntries;
    snapshot->FBytes = FLiveBytes;
    return snapshot;
}

T007NoteSearchIndex::TSnapshot::~TSnapshot()
{
    // The descriptor is closed with the last holder of the snapshot.
    if (FFd >= 0)
        ::close(FFd);
}

bool T007NoteSearchIndex::TSnapshot::Search(const QVariant& ATitlePattern, const QVariant& AContentPattern,
                                            std::vector<int>& AArticleIDs, QString* AError,
                                            const std::atomic<bool>* ACancel) const
{
    const auto read = [this, AError](qint64 AOffset, char* AInto, qint64 ASize) {
        return ReadAt(AOffset, AInto, ASize, AError);
    };
    return Scan(FEntries, read, ATitlePattern, AContentPattern, AArticleIDs, AError, ACancel);
}

bool T007NoteSearchIndex::Scan(const std::vector<TEntry>& AEntries,
                               const std::function<bool(qint64, char*, qint64)>& ARead,
                               const QVariant& ATitlePattern, const QVariant& AContentPattern,
                               std::vector<int>& AArticleIDs, QString* AError, const std::atomic<bool>* ACancel)
{
    // With neither pattern set there is nothing to match, and the result is empty.
    AArticleIDs.clear();
    const TNoteLikePattern title(ATitlePattern);
    const TNoteLikePattern content(AContentPattern);
    if (title.IsNull() && content.IsNull())
        return true;
    // Every match contains the pattern's longest plain run; with two patterns of different runs
    // each note is checked in full.
    QByteArray needle;
    // Example: a title pattern whose longest plain run is "plan" and no content pattern gives the
    // needle "plan"; with a content run "trip" beside it, the needle stays empty, and every live
    // note goes to ConfirmEntry. A pattern with no plain run gives an empty needle as well.
    if (title.IsNull())
        needle = content.LongestLiteral();
    else if (content.IsNull() || content.LongestLiteral() == title.LongestLiteral())
        needle = title.LongestLiteral();

    QByteArray block;
    size_t first = 0;
    while (first < AEntries.size()) {
        if (AEntries[first].ArticleID == 0) {
            ++first;
            continue;
        }
        // A block of whole records starting at this note, about kBlockBytes long.
        const qint64 start = AEntries[first].PayloadOffset;
        size_t last = first;
        qint64 end = start + AEntries[first].TitleLength + AEntries[first].ContentLength;
        while (last + 1 < AEntries.size()) {
            const TEntry& next = AEntries[last + 1];
            const qint64 nextEnd = next.PayloadOffset + next.TitleLength + next.ContentLength;
            if (nextEnd - start > kBlockBytes)
                break;
            ++last;
            end = nextEnd;
        }
        // Checked before each block's read; on cancel or a failed read the list is cleared, so a
        // failed search never hands back part of a result.
        if (ACancel && ACancel->load()) {
            SetError(AError, QStringLiteral("cancelled"));
            AArticleIDs.clear();
            return false;
        }
        block.resize(end - start);
        if (!ARead(start, block.data(), block.size())) {
            AArticleIDs.clear();
            return false;
        }
        const char* base = block.constData();
        if (needle.isEmpty()) {
            for (size_t i = first; i <= last; ++i) {
                const TEntry& e = AEntries[i];
                if (e.ArticleID != 0 && ConfirmEntry(e, base + (e.PayloadOffset - start), title, content))
                    AArticleIDs.push_back(e.ArticleID);
            }
        } else {
            qint64 at = 0;
            size_t entry = first;
            // The block also holds record headers and dead payloads, so each hit is first placed
            // in a payload before anything is confirmed.
            while (at < block.size()) {
                const void* hit = memmem(base + at, block.size() - at, needle.constData(), needle.size());
                if (!hit)
                    break;
                const qint64 offset = start + (static_cast<const char*>(hit) - base);
                // The note whose payload holds the hit (the entries are in file order).
                while (entry < last && AEntries[entry + 1].PayloadOffset <= offset)
                    ++entry;
                const TEntry& e = AEntries[entry];
                const qint64 payloadEnd = e.PayloadOffset + e.TitleLength + e.ContentLength;
                // The hit must lie wholly inside one payload. Example: with a three-byte needle
                // and a payload ending at offset 1050, a hit at 1048 runs past it, belongs to no
                // note, and the search resumes at 1049.
                if (offset >= e.PayloadOffset && offset + needle.size() <= payloadEnd) {
                    if (e.ArticleID != 0 && ConfirmEntry(e, base + (e.PayloadOffset - start), title, content))
                        AArticleIDs.push_back(e.ArticleID);
                    // The note is settled either way, so the rest of its payload is skipped; each
                    // note is pushed at most once.
                    at = payloadEnd - start;
                } else {
                    at = offset - start + 1;
                }
            }
        }
        first = last + 1;
    }
    // Entries come in file order, not identifier order, hence the sort.
    std::sort(AArticleIDs.begin(), AArticleIDs.end());
    return true;
}
