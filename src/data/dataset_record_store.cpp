/*
 * Holds fetched rows as packed byte records placed in a few large memory chunks. SetLayout gives
 * each column a slot after a null bitmap: a 4-byte or 8-byte value, or an offset/length pair into
 * a text tail that follows the fixed part. Records come from fetched engine messages
 * (AppendFromMessage) or from QVariant rows (Encode, used by Insert and Replace), and Value,
 * RawValue and BlobId decode them. Records are never freed one by one: Allocate hands out space in
 * order, and all chunks go on Clear. Each row may own a separately allocated TRowExtra.
 */
#include "data/dataset_record_store.h"

#include "data/fb_datetime.h"
#include "data/fb_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Chunks grow from 4 KB to 64 KB, so a short list costs little and a long one few allocations
// (64 KB stays below the allocator's mmap threshold, so chunks freed by one list serve the next).
constexpr size_t kFirstChunkSize = 4 * 1024;
// Records above a quarter of this size, 16 KB, get a chunk of their own in Allocate.
constexpr size_t kChunkSize = 64 * 1024;

// Load and Store copy bytes with memcpy because slots start right after the null bitmap, for
// example at offset 1 for three columns, so values are often unaligned.
template <typename T>
T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void Store(uint8_t* p, const T& value)
{
    std::memcpy(p, &value, sizeof value);
}

// Value divides by the same power of ten that Encode multiplies by, so a numeric round-trips up to
// rounding.
double Pow10(int n)
{
    return std::pow(10.0, n);
}

} // namespace

// Clear deletes each row's Extra; clearing FChunks releases the record memory.
TRecordStore::~TRecordStore()
{
    Clear();
}

TRecordStore::TRecordStore(TRecordStore&& other) noexcept
{
    *this = std::move(other);
}

// The other store's rows and chunks are emptied, so its own Clear cannot delete Extras or chunks
// that now belong to this store.
TRecordStore& TRecordStore::operator=(TRecordStore&& other) noexcept
{
    if (this == &other)
        return *this;
    Clear();
    FColumns = std::move(other.FColumns);
    FSlots = std::move(other.FSlots);
    FNullBytes = other.FNullBytes;
    FFixedSize = other.FFixedSize;
    FRows = std::move(other.FRows);
    FChunks = std::move(other.FChunks);
    FChunkUsed = other.FChunkUsed;
    FChunkSize = other.FChunkSize;
    FChunkBytes = other.FChunkBytes;
    other.FRows.clear();
    other.FChunks.clear();
    other.FChunkUsed = other.FChunkSize = other.FChunkBytes = 0;
    return *this;
}

// The old records no longer fit the new layout, so they are cleared first. The null bitmap has one
// bit per column, rounded up to whole bytes. Int32 slots take 4 bytes, skNone takes 0 and all
// others take 8; a text slot holds a 4-byte offset and a 4-byte length. Example: integer, string,
// blob gives 1 null byte, slots at 1, 5 and 13, and FFixedSize 21.
void TRecordStore::SetLayout(const QVector<TFbColumn>& columns)
{
    Clear();
    FColumns = columns;
    FSlots.assign(static_cast<size_t>(columns.size()), TSlot());
    FNullBytes = static_cast<uint32_t>((columns.size() + 7) / 8);
    uint32_t offset = FNullBytes;
    for (int i = 0; i < columns.size(); ++i) {
        TSlot& slot = FSlots[static_cast<size_t>(i)];
        switch (columns.at(i).DataType) {
        case ftSmallint:
        case ftInteger:
        case ftBoolean:
            slot.Kind = skInt32;
            break;
        case ftLargeint:
        case ftNumeric:
            slot.Kind = skInt64;
            break;
        case ftFloat:
        case ftDate:
        case ftTime:
        case ftDateTime:
            slot.Kind = skDouble;
            break;
        case ftString:
        case ftBytes:
            slot.Kind = skText;
            break;
        case ftMemo:
        case ftBlob:
            slot.Kind = skBlob;
            break;
        case ftUnknown:
            slot.Kind = skNone;
            break;
        }
        slot.Offset = offset;
        offset += slot.Kind == skNone ? 0 : (slot.Kind == skInt32 ? 4 : 8);
    }
    FFixedSize = offset;
}

void TRecordStore::Clear()
{
    for (TRow& row : FRows)
        delete row.Extra;
    FRows.clear();
    FChunks.clear();
    FChunkUsed = FChunkSize = FChunkBytes = 0;
}

// Sizes are rounded up to a multiple of 8, e.g. 21 becomes 24. Small records are placed one after
// another in the last chunk. When a record does not fit, a new chunk is added, doubling from 4 KB
// up to 64 KB, and the rest of the old chunk stays unused.
uint8_t* TRecordStore::Allocate(size_t size)
{
    size = (size + 7) & ~size_t(7);
    if (size > kChunkSize / 4) {
        // A large record gets a chunk of its own, so chunks are not left mostly empty.
        FChunks.emplace_back(new uint8_t[size]);
        FChunkBytes += size;
        uint8_t* p = FChunks.back().get();
        // Keep the current small-record chunk in use: swap it back to the end.
        if (FChunks.size() >= 2 && FChunkSize > 0)
            std::swap(FChunks[FChunks.size() - 1], FChunks[FChunks.size() - 2]);
        return p;
    }
    if (FChunkSize == 0 || FChunkUsed + size > FChunkSize) {
        const size_t chunk = FChunkSize == 0 ? kFirstChunkSize : std::min(kChunkSize, FChunkSize * 2);
        FChunks.emplace_back(new uint8_t[chunk]);
        FChunkBytes += chunk;
        FChunkSize = chunk;
        FChunkUsed = 0;
    }
    uint8_t* p = FChunks.back().get() + FChunkUsed;
    FChunkUsed += size;
    return p;
}

// A VARYING column adds its 2-byte length prefix value. A TEXT column adds its full declared
// length, even though trailing spaces are later trimmed.
size_t TRecordStore::MessageRecordSize(const unsigned char* message) const
{
    // The fixed part plus the text bytes.
    size_t size = FFixedSize;
    for (int i = 0; i < FColumns.size(); ++i) {
        if (FSlots[static_cast<size_t>(i)].Kind != skText)
            continue;
        const TFbColumn& c = FColumns.at(i);
        if (FbIsNull(c, message))
            continue;
        if (c.SqlType == SQL_VARYING)
            size += Load<unsigned short>(message + c.Offset);
        else
            size += c.Length;
    }
    return size;
}

// A column is marked null when it is null in the message, has no slot, or has a type that
// StoreColumn does not handle.
void TRecordStore::AppendFromMessage(const unsigned char* message)
{
    uint8_t* record = Allocate(MessageRecordSize(message));
    std::memset(record, 0, FFixedSize);
    uint32_t tail = FFixedSize;
    for (int i = 0; i < FColumns.size(); ++i) {
        const TFbColumn& c = FColumns.at(i);
        const TSlot& slot = FSlots[static_cast<size_t>(i)];
        const bool stored = slot.Kind != skNone && !FbIsNull(c, message)
            && StoreColumn(c, slot, message + c.Offset, record, tail);
        if (!stored)
            record[i / 8] |= uint8_t(1u << (i % 8));
    }
    FRows.push_back(TRow{record, nullptr});
}

// Converts by the engine's SQL type. SHORT and LONG values are widened when the slot is 64-bit,
// floats become doubles and date/time values become doubles. A blob keeps its 8-byte id.
bool TRecordStore::StoreColumn(const TFbColumn& c, const TSlot& slot, const unsigned char* p, uint8_t* record,
                               uint32_t& tail)
{
    uint8_t* dest = record + slot.Offset;
    switch (c.SqlType) {
    case SQL_SHORT:
        if (slot.Kind == skInt64)
            Store<int64_t>(dest, Load<int16_t>(p));
        else
            Store<int32_t>(dest, Load<int16_t>(p));
        return true;
    case SQL_LONG:
        if (slot.Kind == skInt64)
            Store<int64_t>(dest, Load<int32_t>(p));
        else
            Store<int32_t>(dest, Load<int32_t>(p));
        return true;
    case SQL_INT64:
        Store<int64_t>(dest, Load<int64_t>(p));
        return true;
    case SQL_BOOLEAN:
        Store<int32_t>(dest, *p ? 1 : 0);
        return true;
    case SQL_FLOAT:
        Store<double>(dest, Load<float>(p));
        return true;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        Store<double>(dest, Load<double>(p));
        return true;
    case SQL_TIMESTAMP:
        Store<double>(dest, FbTimeStampToDateTime(Load<ISC_TIMESTAMP>(p)));
        return true;
    case SQL_TYPE_DATE:
        Store<double>(dest, FbDateToDateTime(Load<ISC_DATE>(p)));
        return true;
    case SQL_TYPE_TIME:
        Store<double>(dest, FbTimeToDateTime(Load<ISC_TIME>(p)));
        return true;
    case SQL_BLOB:
        std::memcpy(dest, p, 8);
        return true;
    case SQL_VARYING:
    case SQL_TEXT: {
        // The text goes to the record's tail; the slot holds where and how long.
        const unsigned char* text = p;
        uint32_t length = 0;
        if (c.SqlType == SQL_VARYING) {
            length = Load<unsigned short>(p);
            text = p + 2;
        } else {
            length = c.Length;
            // Trailing spaces of fixed-length text are trimmed, except for ftBytes columns, where
            // they are data.
            if (c.DataType != ftBytes) {
                while (length > 0 && text[length - 1] == ' ')
                    --length;
            }
        }
        std::memcpy(record + tail, text, length);
        Store<uint32_t>(dest, tail);
        Store<uint32_t>(dest + 4, length);
        tail += length;
        return true;
    }
    default:
        return false;
    }
}

// The first pass converts the text columns to bytes to size the record exactly; the second pass
// fills the record. A blob value is only accepted as a packed id (see BlobIdFromValue) and is
// otherwise stored as null. A boolean is stored as 1 or 0.
uint8_t* TRecordStore::Encode(const QVector<QVariant>& values)
{
    QVector<QByteArray> texts(FColumns.size());
    size_t size = FFixedSize;
    for (int i = 0; i < FColumns.size(); ++i) {
        if (FSlots[static_cast<size_t>(i)].Kind != skText || i >= values.size())
            continue;
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        texts[i] = FColumns.at(i).DataType == ftBytes ? v.toByteArray() : v.toString().toUtf8();
        size += static_cast<size_t>(texts.at(i).size());
    }
    uint8_t* record = Allocate(size);
    std::memset(record, 0, FFixedSize);
    uint32_t tail = FFixedSize;
    for (int i = 0; i < FColumns.size(); ++i) {
        const TSlot& slot = FSlots[static_cast<size_t>(i)];
        const QVariant v = i < values.size() ? values.at(i) : QVariant();
        ISC_QUAD id;
        const bool isNull = slot.Kind == skNone || !v.isValid() || v.isNull()
            || (slot.Kind == skBlob && !BlobIdFromValue(v, id));
        if (isNull) {
            record[i / 8] |= uint8_t(1u << (i % 8));
            continue;
        }
        uint8_t* dest = record + slot.Offset;
        const TFbColumn& c = FColumns.at(i);
        switch (slot.Kind) {
        case skInt32:
            Store<int32_t>(dest, c.DataType == ftBoolean ? (v.toBool() ? 1 : 0) : v.toInt());
            break;
        case skInt64:
            if (c.DataType == ftNumeric)
                Store<int64_t>(dest, std::llround(v.toDouble() * Pow10(c.Scale)));
            else
                Store<int64_t>(dest, v.toLongLong());
            break;
        case skDouble:
            Store<double>(dest, v.toDouble());
            break;
        case skBlob:
            std::memcpy(dest, &id, 8);
            break;
        case skText: {
            const QByteArray& bytes = texts.at(i);
            std::memcpy(record + tail, bytes.constData(), static_cast<size_t>(bytes.size()));
            Store<uint32_t>(dest, tail);
            Store<uint32_t>(dest + 4, static_cast<uint32_t>(bytes.size()));
            tail += static_cast<uint32_t>(bytes.size());
            break;
        }
        case skNone:
            break;
        }
    }
    return record;
}

// Inserts the new record at position row; later rows move down by one.
void TRecordStore::Insert(int row, const QVector<QVariant>& values)
{
    uint8_t* record = Encode(values);
    FRows.insert(FRows.begin() + row, TRow{record, nullptr});
}

// The old record's bytes stay in their chunk until Clear; the row keeps its Extra.
void TRecordStore::Replace(int row, const QVector<QVariant>& values)
{
    FRows[static_cast<size_t>(row)].Data = Encode(values);
}

// Only the Extra is freed; the record's bytes stay in the chunk.
void TRecordStore::Remove(int row)
{
    delete FRows[static_cast<size_t>(row)].Extra;
    FRows.erase(FRows.begin() + row);
}

// Also clears the column's null bit, so the written id becomes visible to BlobId.
void TRecordStore::SetBlobId(int row, int column, const ISC_QUAD& id)
{
    // Records are shared by nobody, so the id can be written in place.
    uint8_t* record = FRows[static_cast<size_t>(row)].Data;
    record[column / 8] &= uint8_t(~(1u << (column % 8)));
    std::memcpy(record + FSlots[static_cast<size_t>(column)].Offset, &id, 8);
}

// Column 9, for example, is bit 1 of byte 1.
bool TRecordStore::IsNull(int row, int column) const
{
    return (Record(row)[column / 8] >> (column % 8)) & 1u;
}

// Blob and skNone columns give an invalid QVariant here; use BlobId or RawValue for blobs.
// Numerics come back as doubles.
QVariant TRecordStore::Value(int row, int column) const
{
    if (IsNull(row, column))
        return {};
    const uint8_t* record = Record(row);
    const TSlot& slot = FSlots[static_cast<size_t>(column)];
    const uint8_t* p = record + slot.Offset;
    const TFbColumn& c = FColumns.at(column);
    switch (slot.Kind) {
    case skInt32:
        if (c.DataType == ftBoolean)
            return Load<int32_t>(p) != 0;
        return static_cast<int>(Load<int32_t>(p));
    case skInt64:
        if (c.DataType == ftNumeric)
            return static_cast<double>(Load<int64_t>(p)) / Pow10(c.Scale);
        return static_cast<qlonglong>(Load<int64_t>(p));
    case skDouble:
        return Load<double>(p);
    case skText: {
        const uint32_t offset = Load<uint32_t>(p);
        const uint32_t length = Load<uint32_t>(p + 4);
        const char* text = reinterpret_cast<const char*>(record + offset);
        if (c.DataType == ftBytes)
            return QByteArray(text, length);
        return QString::fromUtf8(text, length);
    }
    case skBlob:
    case skNone:
        break;
    }
    return {};
}

// Returns false for a column that is not a blob, or for a null blob.
bool TRecordStore::BlobId(int row, int column, ISC_QUAD& id) const
{
    if (FSlots[static_cast<size_t>(column)].Kind != skBlob || IsNull(row, column))
        return false;
    std::memcpy(&id, Record(row) + FSlots[static_cast<size_t>(column)].Offset, 8);
    return true;
}

// The same as Value, except that a blob column yields its packed id; WriteRow copies blob columns
// this way.
QVariant TRecordStore::RawValue(int row, int column) const
{
    if (FSlots[static_cast<size_t>(column)].Kind == skBlob) {
        ISC_QUAD id;
        return BlobId(row, column, id) ? BlobIdValue(id) : QVariant();
    }
    return Value(row, column);
}

// Created on first use and owned by the row. DropExtra, Remove and Clear delete it.
TRowExtra* TRecordStore::EnsureExtra(int row)
{
    TRow& r = FRows[static_cast<size_t>(row)];
    if (!r.Extra)
        r.Extra = new TRowExtra;
    return r.Extra;
}

void TRecordStore::DropExtra(int row)
{
    TRow& r = FRows[static_cast<size_t>(row)];
    delete r.Extra;
    r.Extra = nullptr;
}

// Counts whole chunks, including their unused space, plus the row vector's capacity; Extras are
// not counted.
size_t TRecordStore::MemoryUsed() const
{
    return FChunkBytes + FRows.capacity() * sizeof(TRow);
}

// Packs the 8-byte id into a quint64 QVariant. BlobIdFromValue accepts only that exact type, so an
// id held in any other integer type is rejected.
QVariant TRecordStore::BlobIdValue(const ISC_QUAD& id)
{
    quint64 packed = 0;
    static_assert(sizeof(ISC_QUAD) == sizeof packed);
    std::memcpy(&packed, &id, sizeof packed);
    return QVariant::fromValue(packed);
}

bool TRecordStore::BlobIdFromValue(const QVariant& value, ISC_QUAD& id)
{
    if (value.typeId() != QMetaType::ULongLong)
        return false;
    const quint64 packed = value.toULongLong();
    std::memcpy(&id, &packed, sizeof packed);
    return true;
}
