#include "kiblets/007/note_search_index.h"

#include "kiblets/007/note_search_text.h"

#include <QtEndian>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr char kFileMagic[8] = {'Q', 'L', 'N', 'S', 'I', 'D', 'X', '1'};
constexpr quint32 kFormatVersion = 1;
constexpr quint32 kRecordMagic = 0x4E535231;
constexpr quint8 kKindNote = 1;
constexpr quint8 kKindRemoved = 2;
constexpr quint8 kKindStamp = 3;
constexpr quint8 kTitleNull = 1;
constexpr quint8 kContentNull = 2;
constexpr qint64 kBlockBytes = 4 << 20;

void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

quint32 Checksum(const char* AHeader, const char* APayload, qint64 APayloadLength)
{
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(AHeader), 28);
    // zlib takes at most 4 GB at a time; a note is far smaller, but stay within it anyway.
    while (APayloadLength > 0) {
        const uInt part = static_cast<uInt>(std::min<qint64>(APayloadLength, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(APayload), part);
        APayload += part;
        APayloadLength -= part;
    }
    return static_cast<quint32>(crc);
}

QByteArray FileHeader()
{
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
    std::unique_ptr<T007NoteSearchIndex> index(new T007NoteSearchIndex);
    index->FPath = APath;
    index->FFile.setFileName(APath);
    if (!index->FFile.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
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
    if (!file.exists()) {
        SetError(AError, QStringLiteral("missing"));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        SetError(AError, file.errorString());
        return nullptr;
    }
    const qint64 size = file.size();
    if (file.read(kHeaderSize) != FileHeader()) {
        SetError(AError, QStringLiteral("made by another version"));
        return nullptr;
    }
    // Read in large blocks; a record that runs past a block starts the next one.
    QByteArray block;
    qint64 blockStart = kHeaderSize;
    qint64 pos = kHeaderSize;
    while (pos < size) {
        if (pos + kRecordHeaderSize > blockStart + block.size()) {
            blockStart = pos;
            if (!file.seek(pos)) {
                SetError(AError, file.errorString());
                return nullptr;
            }
            block = file.read(std::max<qint64>(kBlockBytes, kRecordHeaderSize));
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
        if (magic != kRecordMagic || kind < kKindNote || kind > kKindStamp
            || pos + kRecordHeaderSize + payload > size) {
            SetError(AError, QStringLiteral("damaged record at %1").arg(pos));
            return nullptr;
        }
        if (pos + kRecordHeaderSize + payload > blockStart + block.size()) {
            blockStart = pos;
            if (!file.seek(pos)) {
                SetError(AError, file.errorString());
                return nullptr;
            }
            block = file.read(std::max<qint64>(kBlockBytes, kRecordHeaderSize + payload));
            if (block.size() < kRecordHeaderSize + payload) {
                SetError(AError, QStringLiteral("torn record at %1").arg(pos));
                return nullptr;
            }
            h = block.constData();
        }
        if (Checksum(h, h + kRecordHeaderSize, payload) != crc) {
            SetError(AError, QStringLiteral("checksum of record at %1").arg(pos));
            return nullptr;
        }
        if (kind == kKindNote || kind == kKindRemoved)
            index->Forget(id);
        if (kind == kKindNote) {
            TEntry e;
            e.PayloadOffset = pos + kRecordHeaderSize;
            e.ArticleID = id;
            e.TitleLength = titleLength;
            e.ContentLength = contentLength;
            e.Flags = flags;
            index->FById.insert(id, index->FEntries.size());
            index->FEntries.push_back(e);
            index->FLiveBytes += kRecordHeaderSize + payload;
        }
        index->FGeneration = generation;
        pos += kRecordHeaderSize + payload;
    }
    index->FFileSize = size;
    return index;
}

void T007NoteSearchIndex::Forget(int AArticleID)
{
    const auto it = FById.constFind(AArticleID);
    if (it == FById.constEnd())
        return;
    TEntry& e = FEntries[it.value()];
    FLiveBytes -= kRecordHeaderSize + e.TitleLength + e.ContentLength;
    e.ArticleID = 0;
    ++FDeadEntries;
    FById.erase(it);
    // Keep the list of entries from filling with replaced ones.
    if (FDeadEntries > 4096 && FDeadEntries * 2 > FEntries.size()) {
        std::erase_if(FEntries, [](const TEntry& x) { return x.ArticleID == 0; });
        FDeadEntries = 0;
        for (size_t i = 0; i < FEntries.size(); ++i)
            FById[FEntries[i].ArticleID] = i;
    }
}

bool T007NoteSearchIndex::Append(quint8 AKind, quint8 AFlags, int AArticleID, const QByteArray& ATitle,
                                 const QByteArray& AContent, qint64 AGeneration)
{
    if (FBroken)
        return false;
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
        FBroken = true;
        return false;
    }
    if (AKind == kKindRemoved || (AKind == kKindNote && !FById.contains(AArticleID)))
        FSortedIDsValid = false;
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
    FFileSize += record.size();
    FGeneration = AGeneration;
    return true;
}

bool T007NoteSearchIndex::Put(int AArticleID, const QVariant& ATitle, const QVariant& AContent, qint64 AGeneration)
{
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
    return Append(kKindRemoved, 0, AArticleID, {}, {}, AGeneration);
}

bool T007NoteSearchIndex::Stamp(qint64 AGeneration)
{
    return Append(kKindStamp, 0, 0, {}, {}, AGeneration);
}

bool T007NoteSearchIndex::MoveTo(const QString& APath, QString* AError)
{
    // A rename replaces the old file in one step: a reader finds the old index or the new one.
    std::error_code error;
    std::filesystem::rename(FPath.toStdString(), APath.toStdString(), error);
    if (error) {
        SetError(AError, QString::fromStdString(error.message()));
        return false;
    }
    FPath = APath;
    return true;
}

int T007NoteSearchIndex::MaxArticleID() const
{
    int result = 0;
    for (auto it = FById.constBegin(); it != FById.constEnd(); ++it)
        result = std::max(result, it.key());
    return result;
}

const std::vector<int>& T007NoteSearchIndex::ArticleIDs() const
{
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
    std::unique_ptr<T007NoteSearchIndex> target = Create(APath, AError);
    if (!target)
        return nullptr;
    QFile source(FPath);
    if (!source.open(QIODevice::ReadOnly)) {
        SetError(AError, source.errorString());
        return nullptr;
    }
    for (const TEntry& e : FEntries) {
        if (e.ArticleID == 0)
            continue;
        if (!source.seek(e.PayloadOffset)) {
            SetError(AError, source.errorString());
            return nullptr;
        }
        const QByteArray payload = source.read(qint64(e.TitleLength) + e.ContentLength);
        if (payload.size() != qint64(e.TitleLength) + e.ContentLength
            || !target->Append(kKindNote, e.Flags, e.ArticleID, payload.left(e.TitleLength),
                               payload.mid(e.TitleLength), kUnconfirmed)) {
            SetError(AError, QStringLiteral("copy failed"));
            return nullptr;
        }
    }
    return target;
}

bool T007NoteSearchIndex::ConfirmEntry(const TEntry& AEntry, const char* APayload, const TNoteLikePattern& ATitle,
                                       const TNoteLikePattern& AContent)
{
    if (!(AEntry.Flags & kTitleNull) && ATitle.Matches(APayload, AEntry.TitleLength))
        return true;
    return !(AEntry.Flags & kContentNull) && AContent.Matches(APayload + AEntry.TitleLength, AEntry.ContentLength);
}

bool T007NoteSearchIndex::Search(const QVariant& ATitlePattern, const QVariant& AContentPattern,
                                 std::vector<int>& AArticleIDs, QString* AError)
{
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
    auto snapshot = std::make_shared<TSnapshot>();
    snapshot->FFd = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_CLOEXEC);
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
    if (FFd >= 0)
        ::close(FFd);
}

bool T007NoteSearchIndex::TSnapshot::Search(const QVariant& ATitlePattern, const QVariant& AContentPattern,
                                            std::vector<int>& AArticleIDs, QString* AError,
                                            const std::atomic<bool>* ACancel) const
{
    const auto read = [this, AError](qint64 AOffset, char* AInto, qint64 ASize) {
        qint64 done = 0;
        while (done < ASize) {
            const ssize_t n = ::pread(FFd, AInto + done, static_cast<size_t>(ASize - done), AOffset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                SetError(AError, n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("short read"));
                return false;
            }
            done += n;
        }
        return true;
    };
    return Scan(FEntries, read, ATitlePattern, AContentPattern, AArticleIDs, AError, ACancel);
}

bool T007NoteSearchIndex::Scan(const std::vector<TEntry>& AEntries,
                               const std::function<bool(qint64, char*, qint64)>& ARead,
                               const QVariant& ATitlePattern, const QVariant& AContentPattern,
                               std::vector<int>& AArticleIDs, QString* AError, const std::atomic<bool>* ACancel)
{
    AArticleIDs.clear();
    const TNoteLikePattern title(ATitlePattern);
    const TNoteLikePattern content(AContentPattern);
    if (title.IsNull() && content.IsNull())
        return true;
    // Every match contains the pattern's longest plain run; with two patterns of different runs
    // each note is checked in full.
    QByteArray needle;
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
                if (offset >= e.PayloadOffset && offset + needle.size() <= payloadEnd) {
                    if (e.ArticleID != 0 && ConfirmEntry(e, base + (e.PayloadOffset - start), title, content))
                        AArticleIDs.push_back(e.ArticleID);
                    at = payloadEnd - start;
                } else {
                    at = offset - start + 1;
                }
            }
        }
        first = last + 1;
    }
    std::sort(AArticleIDs.begin(), AArticleIDs.end());
    return true;
}
