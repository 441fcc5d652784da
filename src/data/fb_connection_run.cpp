/*
 * Runs SQL against the attachment: each run leases a prepared statement from the cache, picks a
 * transaction, builds the input message, and then either fetches rows through a cursor or executes
 * once. The Run* methods throw TFbError, and through Tracked they mark the connection lost when
 * the failure says so. Execute, Select and SelectScalar wrap them in EngineCall, so a failure
 * becomes a false or -1 result with the message in FLastError. A run's statement goes back to the
 * cache only when its lease ends, after the run's own transaction has been committed or rolled
 * back. Blob cells of a Select are read only after its cursor has closed.
 */
#include "data/fb_connection.h"

#include "data/fb_connection_detail.h"
#include "data/fb_input_message.h"
#include "data/fb_value.h"

using namespace Firebird;
using namespace fb_detail;

namespace {

// Only a plain select counts as reading; select-for-update, DDL and every other statement type
// take the write path.
bool IsWriteType(unsigned type)
{
    return type != isc_info_sql_stmt_select;
}

// Asks the executed statement for its record counts and returns the one that matches its type. The
// reply is the records item and a 2-byte length, then sub-items each laid out as code, 2-byte
// little-endian length and value. A reply that does not start with the records item yields 0.
int AffectedRows(IStatement* statement, unsigned type)
{
    TFbStatus status;
    const unsigned char items[] = {isc_info_sql_records, isc_info_end};
    unsigned char buffer[64] = {};
    statement->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    qint64 inserted = 0, updated = 0, deleted = 0, selected = 0;
    // Skips the records item and its own length to reach the first sub-item.
    const unsigned char* p = buffer + 3;
    const unsigned char* end = buffer + sizeof buffer;
    while (p + 3 <= end && *p != isc_info_end) {
        const unsigned char item = *p;
        const int length = static_cast<int>(InfoInt(p + 1, 2));
        // A sub-item that would run past the 64-byte buffer ends the scan instead of being read.
        if (p + 3 + length > end)
            break;
        const qint64 value = InfoInt(p + 3, length);
        switch (item) {
        case isc_info_req_insert_count: inserted = value; break;
        case isc_info_req_update_count: updated = value; break;
        case isc_info_req_delete_count: deleted = value; break;
        case isc_info_req_select_count: selected = value; break;
        default: break;
        }
        // Example: an update count with length bytes 04 00 and value bytes 03 00 00 00 sets
        // updated to 3 and moves p on by 7.
        p += 3 + length;
    }
    switch (type) {
    case isc_info_sql_stmt_insert: return static_cast<int>(inserted);
    case isc_info_sql_stmt_update: return static_cast<int>(updated);
    case isc_info_sql_stmt_delete: return static_cast<int>(deleted);
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd: return static_cast<int>(selected);
    // Types with no single count, such as a procedure execution, report the sum of inserts,
    // updates and deletes.
    default: return static_cast<int>(inserted + updated + deleted);
    }
}

// Holds a statement for one run and gives it back however the run ends.
class TStatementLease {
public:
    TStatementLease(TFbStatement* s, std::function<void(TFbStatement*)> release)
        : FStatement(s)
        , FRelease(std::move(release))
    {
    }
    // Gives the statement back through the stored callback on every exit, including a throw, so a
    // failed run does not leave the statement marked Busy.
    ~TStatementLease() { FRelease(FStatement); }
    TFbStatement* operator->() const { return FStatement; }
    TFbStatement& operator*() const { return *FStatement; }

private:
    TFbStatement* FStatement;
    std::function<void(TFbStatement*)> FRelease;
};

// True when any blob parameter has a non-null value; such a run is given a write transaction even
// when the statement only reads. InParams and ParamNames are paired by index, which Acquire
// guarantees by refusing statements whose counts differ.
bool HasBlobInput(const TFbStatement& st, const TFbParams& params)
{
    for (int i = 0; i < st.InParams.size(); ++i) {
        if (st.InParams.at(i).SqlType != SQL_BLOB)
            continue;
        const QVariant* v = params.Find(st.Text.ParamNames.at(i));
        if (v && v->isValid() && !v->isNull())
            return true;
    }
    return false;
}

// The connection keeps track of its transactions itself, so SQL that starts or ends one is refused
// before anything runs.
void CheckRunnable(const TFbStatement& st)
{
    switch (st.Type) {
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
        throw TFbError(QStringLiteral("Transactions are started and ended through the connection, not by SQL"));
    default:
        break;
    }
}

// Opens the statement's cursor, tells opened, and hands each row's message to onRow; the cursor is
// let go of however the fetch ends.
void FetchRows(const TFbStatement& st, ITransaction* tra, TInputMessage& in, const std::function<void()>& opened,
               const std::function<void(const unsigned char*)>& onRow)
{
    // onRow gets the same output buffer on every call, and the next fetch overwrites it, so each
    // row must be decoded inside the callback. opened runs only once the cursor is open, which
    // lets callers take the columns before the first row.
    FbCall([&] {
        TFbStatus status;
        // A statement with no input parameters passes a null buffer.
        IResultSet* rs = st.Statement->openCursor(&status, tra, in.Meta, in.Buffer.empty() ? nullptr : in.Buffer.data(),
                                                  st.OutMeta, 0);
        try {
            if (opened)
                opened();
            std::vector<unsigned char> out(st.OutMeta->getMessageLength(&status));
            // Any result other than RESULT_OK ends the loop; at the end of the rows that result is
            // RESULT_NO_DATA.
            while (rs->fetchNext(&status, out.data()) == IStatus::RESULT_OK)
                onRow(out.data());
            // On the normal path close ends the cursor; if close or any step before it throws, the
            // catch releases the cursor instead.
            rs->close(&status);
        } catch (...) {
            rs->release();
            throw;
        }
    });
}

} // namespace

// Writes and blob input use the explicit transaction when one is open, or else a write transaction
// owned by this call (the schema-change kind for DDL). Reads use ReadTransaction, which also
// prefers the explicit transaction. Only the owned transaction is ended here: it is committed when
// work returns and rolled back when work throws. The explicit transaction is left to the caller.
void TFbConnection::RunInTransaction(const TFbStatement& st, const TFbParams& params,
                                     const std::function<void(ITransaction*)>& work)
{
    ITransaction* own = nullptr;
    ITransaction* tra = nullptr;
    if (IsWriteType(st.Type) || HasBlobInput(st, params)) {
        tra = FExplicitTra;
        if (!tra)
            tra = own = StartWriteTransaction(st.Type == isc_info_sql_stmt_ddl);
    } else {
        tra = ReadTransaction();
    }
    try {
        work(tra);
    } catch (...) {
        if (own)
            EndOwnTransaction(own, false);
        throw;
    }
    // If this commit fails, EndOwnTransaction rolls the transaction back and throws the commit's
    // error.
    if (own)
        EndOwnTransaction(own, true);
}

int TFbConnection::RunExecute(const QString& sql, const TFbParams& params, QVector<QVariant>* returning)
{
    return Tracked([&] { return RunExecuteUntracked(sql, params, returning); });
}

// Returns the number of rows fetched for a select, or otherwise the engine's count for the
// statement type. When returning is given it receives the first row's values. It is cleared only
// when there is a row to fill it with, so a run with no row leaves it as the caller passed it.
int TFbConnection::RunExecuteUntracked(const QString& sql, const TFbParams& params, QVector<QVariant>* returning)
{
    // The lease is declared first, so it is destroyed last, after the transaction work has ended.
    TStatementLease st(Acquire(sql), [this](TFbStatement* s) { Release(s); });
    CheckRunnable(*st);
    if (st->Type == isc_info_sql_stmt_ddl) {
        // Prepared statements and a transaction that has read a table both keep it "in use"
        // for a schema change: let go of both first.
        FlushCache();
        EndReadTransaction();
    }
    int rows = 0;
    const auto keepFirstRow = [&](const unsigned char* message) {
        if (!returning)
            return;
        returning->clear();
        for (const TFbColumn& c : st->Columns)
            returning->append(FbDecodeValue(c, message));
    };
    RunInTransaction(*st, params, [&](ITransaction* tra) {
        TInputMessage in;
        in.Build(*st, params, FAttachment, tra);
        // Select-for-update still goes through a cursor, but it holds a write transaction because
        // IsWriteType treats it as a write.
        if (st->Type == isc_info_sql_stmt_select || st->Type == isc_info_sql_stmt_select_for_upd) {
            FetchRows(*st, tra, in, {}, [&](const unsigned char* message) {
                if (rows == 0)
                    keepFirstRow(message);
                ++rows;
            });
            return;
        }
        FbCall([&] {
            TFbStatus status;
            std::vector<unsigned char> out;
            IMessageMetadata* outMeta = nullptr;
            // An output message is passed only when the statement returns values; otherwise
            // execute gets null for both metadata and buffer.
            if (!st->Columns.isEmpty()) {
                outMeta = st->OutMeta;
                out.assign(outMeta->getMessageLength(&status), 0);
            }
            st->Statement->execute(&status, tra, in.Meta, in.Buffer.empty() ? nullptr : in.Buffer.data(), outMeta,
                                   out.empty() ? nullptr : out.data());
            // The counts are read right after execute, while they still describe this execution.
            rows = AffectedRows(st->Statement, st->Type);
            if (outMeta)
                keepFirstRow(out.data());
        });
    });
    return rows;
}

void TFbConnection::RunFetch(const QString& sql, const TFbParams& params,
                             const std::function<void(const QVector<TFbColumn>&)>& onColumns,
                             const std::function<void(const unsigned char*)>& onRow)
{
    Tracked([&] { RunFetchUntracked(sql, params, onColumns, onRow); });
}

// Only statements of a select type that have columns can be fetched. A procedure execution with
// outputs is refused here and has to go through RunExecute.
void TFbConnection::RunFetchUntracked(const QString& sql, const TFbParams& params,
                                      const std::function<void(const QVector<TFbColumn>&)>& onColumns,
                                      const std::function<void(const unsigned char*)>& onRow)
{
    TStatementLease st(Acquire(sql), [this](TFbStatement* s) { Release(s); });
    CheckRunnable(*st);
    if (st->Columns.isEmpty() || (st->Type != isc_info_sql_stmt_select && st->Type != isc_info_sql_stmt_select_for_upd))
        throw TFbError(QStringLiteral("The statement returns no rows"));
    RunInTransaction(*st, params, [&](ITransaction* tra) {
        TInputMessage in;
        in.Build(*st, params, FAttachment, tra);
        // onColumns runs after the cursor opens and before the first row arrives.
        FetchRows(*st, tra, in, [&] { onColumns(st->Columns); }, onRow);
    });
}

QByteArray TFbConnection::RunReadBlob(const ISC_QUAD& id)
{
    return Tracked([&] { return RunReadBlobUntracked(id); });
}

// The blob is read under ReadTransaction, so while an explicit transaction is open it is read
// there.
QByteArray TFbConnection::RunReadBlobUntracked(const ISC_QUAD& id)
{
    CheckConnected();
    ITransaction* tra = ReadTransaction();
    QByteArray data;
    FbCall([&] {
        TFbStatus status;
        ISC_QUAD blobId = id;
        IBlob* blob = FAttachment->openBlob(&status, tra, &blobId, 0, nullptr);
        try {
            std::vector<char> segment(kSegmentSize);
            for (;;) {
                unsigned got = 0;
                // RESULT_SEGMENT means the segment was larger than the buffer and more of it
                // follows, so both it and RESULT_OK append got bytes. Any other result stops the
                // loop.
                const int result = blob->getSegment(&status, kSegmentSize, segment.data(), &got);
                if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
                    data.append(segment.data(), got);
                else
                    break;
            }
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
    });
    return data;
}

// Returns the primary key's column names in key order, or an empty list when the table has none;
// the table name must match the stored name exactly. Failures are thrown, not kept in FLastError.
QStringList TFbConnection::RunPrimaryKey(const QString& table)
{
    QStringList columns;
    TFbColumn column;
    RunFetch(QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c "
                            "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                            "where c.rdb$relation_name = :TableName and c.rdb$constraint_type = 'PRIMARY KEY' "
                            "order by s.rdb$field_position"),
             TFbParams{{QStringLiteral("TableName"), table}},
             [&](const QVector<TFbColumn>& cols) { column = cols.at(0); },
             [&](const unsigned char* message) { columns << FbDecodeValue(column, message).toString().trimmed(); });
    return columns;
}

// Returns -1 on failure, with the message in FLastError and the failure passed to KeepFailure.
int TFbConnection::Execute(const QString& sql, const TFbParams& params)
{
    int rows = -1;
    TFbFailure failure = TFbFailure::Other;
    if (!EngineCall([&] { rows = RunExecute(sql, params); }, {}, &FLastError, &failure))
        KeepFailure(FLastError, failure);
    return rows;
}

// Fills rows with the column descriptions and every row's values. On failure, rows is left empty
// and false is returned.
bool TFbConnection::Select(const QString& sql, const TFbParams& params, TFbRows& rows)
{
    rows = TFbRows();
    TFbFailure failure = TFbFailure::Other;
    const bool ok = EngineCall(
        [&] {
            // Blob contents are read after the cursor is done, so no blob is opened while it runs.
            QVector<int> blobColumns;
            RunFetch(
                sql, params,
                [&](const QVector<TFbColumn>& columns) {
                    rows.Columns = columns;
                    for (int i = 0; i < columns.size(); ++i) {
                        if (IsBlobType(columns.at(i).DataType))
                            blobColumns << i;
                    }
                },
                [&](const unsigned char* message) {
                    QVector<QVariant> row;
                    row.reserve(rows.Columns.size());
                    for (const TFbColumn& c : rows.Columns) {
                        if (IsBlobType(c.DataType)) {
                            if (FbIsNull(c, message)) {
                                row.append(QVariant());
                            } else {
                                // For now a blob cell holds its 8-byte id as bytes. A null blob
                                // holds the invalid QVariant above, so the second pass skips it.
                                const ISC_QUAD id = FbBlobId(c, message);
                                row.append(QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
                            }
                        } else {
                            row.append(FbDecodeValue(c, message));
                        }
                    }
                    rows.Rows.append(row);
                });
            for (auto& row : rows.Rows) {
                for (int col : blobColumns) {
                    QVariant& cell = row[col];
                    if (!cell.isValid())
                        continue;
                    ISC_QUAD id;
                    std::memcpy(&id, cell.toByteArray().constData(), sizeof id);
                    // Each blob is read with its own RunReadBlob call and converted according to
                    // the column's type.
                    cell = FbBlobValue(rows.Columns.at(col).DataType, RunReadBlob(id));
                }
            }
        },
        [&] { rows = TFbRows(); }, &FLastError, &failure);
    if (!ok)
        KeepFailure(FLastError, failure);
    return ok;
}

// Returns true with an invalid value when the query returns no rows; otherwise the value is the
// first column of the first row.
bool TFbConnection::SelectScalar(const QString& sql, const TFbParams& params, QVariant& value)
{
    value = QVariant();
    TFbRows rows;
    if (!Select(sql, params, rows))
        return false;
    if (!rows.Rows.isEmpty() && !rows.Rows.first().isEmpty())
        value = rows.Rows.first().first();
    return true;
}
