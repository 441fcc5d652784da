#pragma once

#include "data/fb_column.h"

#include <QHash>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

#include <ibase.h>

// What a row carries besides its packed columns; made only for rows that need it.
struct TRowExtra {
    QHash<int, QVariant> Blobs;       // blob contents already read, by column
    QVector<QVariant> Internal;       // values of in-memory (internal calculated) fields
};

// The rows of an open dataset, packed tightly: each row is one record in large shared chunks
// (a NULL bit per column, 4 or 8 bytes per fixed column, UTF-8 bytes for text, the blob id for a
// blob), so a list of 100,000 notes costs a few megabytes rather than a QVariant per cell.
// A changed row gets a new record; the old one stays in its chunk until the store is cleared.
//
// Values come back as the data layer's canonical QVariants (see fb_value.h); blob columns give
// their id through BlobId, their content lives in the row's TRowExtra once read.
class TRecordStore {
public:
    TRecordStore() = default;
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;
    TRecordStore(TRecordStore&& other) noexcept;
    TRecordStore& operator=(TRecordStore&& other) noexcept;

    // Sets the columns and empties the store.
    void SetLayout(const QVector<TFbColumn>& columns);
    void Clear();
    int Count() const { return static_cast<int>(FRows.size()); }

    // Packs one row straight from a Firebird output message of the layout's columns.
    void AppendFromMessage(const unsigned char* message);

    // Rows from canonical values, one per column; a blob column takes BlobIdValue(id) or NULL.
    void Insert(int row, const QVector<QVariant>& values);
    void Replace(int row, const QVector<QVariant>& values);
    void Remove(int row);
    void SetBlobId(int row, int column, const ISC_QUAD& id);

    bool IsNull(int row, int column) const;
    QVariant Value(int row, int column) const;              // NULL for blob columns
    bool BlobId(int row, int column, ISC_QUAD& id) const;   // false when NULL
    // The stored value in the form Insert / Replace take (blob columns as BlobIdValue).
    QVariant RawValue(int row, int column) const;

    TRowExtra* Extra(int row) const { return FRows[static_cast<size_t>(row)].Extra; }
    TRowExtra* EnsureExtra(int row);
    void DropExtra(int row);

    // Bytes held by the records and the row table (for figures, not exact to the byte).
    size_t MemoryUsed() const;

    static QVariant BlobIdValue(const ISC_QUAD& id);
    static bool BlobIdFromValue(const QVariant& value, ISC_QUAD& id);

private:
    enum TSlotKind : uint8_t { skNone, skInt32, skInt64, skDouble, skText, skBlob };
    struct TSlot {
        TSlotKind Kind = skNone;
        uint32_t Offset = 0;
    };
    struct TRow {
        uint8_t* Data = nullptr;
        TRowExtra* Extra = nullptr;
    };

    uint8_t* Allocate(size_t size);
    size_t MessageRecordSize(const unsigned char* message) const;
    // Copies one column of a fetched row into the record; false for a type it does not keep.
    static bool StoreColumn(const TFbColumn& c, const TSlot& slot, const unsigned char* p, uint8_t* record,
                            uint32_t& tail);
    uint8_t* Encode(const QVector<QVariant>& values);
    const uint8_t* Record(int row) const { return FRows[static_cast<size_t>(row)].Data; }

    QVector<TFbColumn> FColumns;
    std::vector<TSlot> FSlots;
    uint32_t FNullBytes = 0;
    uint32_t FFixedSize = 0;
    std::vector<TRow> FRows;
    std::vector<std::unique_ptr<uint8_t[]>> FChunks;
    size_t FChunkUsed = 0;
    size_t FChunkSize = 0;
    size_t FChunkBytes = 0;
};
