/*
 * Handles three kinds of transaction. A shared read-only one is started on first need and kept
 * open; write transactions are each owned by a single run; the explicit one is opened by
 * StartTransaction or StartWaitingTransaction. While the explicit transaction is open,
 * ReadTransaction returns it, so every run works inside it. Commit and Rollback end only the
 * explicit transaction, EndOwnTransaction ends a run's own, and EndReadTransaction ends the shared
 * read transaction before schema changes.
 */
#include "data/fb_connection.h"

#include "data/fb_connection_detail.h"

using namespace Firebird;
using namespace fb_detail;

namespace {

const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
// Ordinary write transactions use nowait, so a lock conflict fails at once instead of blocking.
const unsigned char kWriteTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
// A schema change may have to wait a moment for the engine's own garbage collector to let go of
// a table; it waits up to 10 s rather than failing at once.
const unsigned char kSchemaTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                    isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};

} // namespace

ITransaction* TFbConnection::ReadTransaction()
{
    if (FExplicitTra)
        return FExplicitTra;
    // Started lazily and reused by every read until EndReadTransaction.
    if (!FReadTra) {
        FbCall([&] {
            TFbStatus status;
            FReadTra = FAttachment->startTransaction(&status, sizeof kReadTpb, kReadTpb);
        });
    }
    return FReadTra;
}

// The returned transaction belongs to the caller, who must end it.
ITransaction* TFbConnection::StartWriteTransaction(bool schemaChange)
{
    return FbCall([&] {
        TFbStatus status;
        if (schemaChange)
            return FAttachment->startTransaction(&status, sizeof kSchemaTpb, kSchemaTpb);
        return FAttachment->startTransaction(&status, sizeof kWriteTpb, kWriteTpb);
    });
}

void TFbConnection::EndReadTransaction()
{
    if (!FReadTra)
        return;
    // If the commit fails, the transaction is released instead. Either way FReadTra is cleared, so
    // the next read starts a new one.
    EngineCall([&] { TFbStatus status; FReadTra->commit(&status); }, [&] { FReadTra->release(); });
    FReadTra = nullptr;
}

void TFbConnection::EndOwnTransaction(ITransaction* tra, bool commit)
{
    if (!tra)
        return;
    // A failed rollback still releases the transaction, and its error is not reported.
    const auto rollback = [tra] {
        EngineCall([tra] { TFbStatus status; tra->rollback(&status); }, [tra] { tra->release(); });
    };
    if (!commit) {
        rollback();
        return;
    }
    QString error;
    TFbFailure failure = TFbFailure::Other;
    if (EngineCall([tra] { TFbStatus status; tra->commit(&status); }, {}, &error, &failure))
        return;
    // Not committed: undo it, then report the commit's failure.
    rollback();
    throw TFbError(error, failure);
}

bool TFbConnection::StartTransaction(bool ASchemaChange)
{
    const bool ok = EngineCall(
        [&] {
            CheckConnected();
            // An open explicit transaction is committed before the new one starts. If that commit
            // throws, the old transaction stays open and no new one is started.
            if (FExplicitTra) {
                TFbStatus status;
                FExplicitTra->commit(&status);
                FExplicitTra = nullptr;
            }
            FExplicitTra = StartWriteTransaction(ASchemaChange);
        },
        {}, &FLastError, &FLastFailure);
    if (!ok)
        KeepFailure(FLastError, FLastFailure);
    return ok;
}

bool TFbConnection::StartWaitingTransaction(int ALockTimeoutSeconds)
{
    // The lock timeout is a single byte, so it is clamped to 1..255: 0 becomes 1 and 600 becomes
    // 255.
    const unsigned char timeout = static_cast<unsigned char>(qBound(1, ALockTimeoutSeconds, 255));
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_wait, isc_tpb_lock_timeout, 1, timeout};
    const bool ok = EngineCall(
        [&] {
            CheckConnected();
            if (FExplicitTra) {
                TFbStatus status;
                FExplicitTra->commit(&status);
                FExplicitTra = nullptr;
            }
            FbCall([&] {
                TFbStatus status;
                FExplicitTra = FAttachment->startTransaction(&status, sizeof tpb, tpb);
            });
        },
        {}, &FLastError, &FLastFailure);
    if (!ok)
        KeepFailure(FLastError, FLastFailure);
    return ok;
}

bool TFbConnection::Commit()
{
    if (!FExplicitTra)
        return true;
    // A failed commit leaves the transaction running; the caller may retry or roll back. On a
    // lost connection there is nothing left to retry.
    TFbFailure failure = TFbFailure::Other;
    if (!EngineCall([&] { TFbStatus status; FExplicitTra->commit(&status); }, {}, &FLastError, &failure)) {
        KeepFailure(FLastError, failure);
        if (failure == TFbFailure::ConnectionLost) {
            ITransaction* t = FExplicitTra;
            EngineCall([t] { TFbStatus status; t->rollback(&status); }, [t] { t->release(); });
            FExplicitTra = nullptr;
        }
        return false;
    }
    FExplicitTra = nullptr;
    return true;
}

bool TFbConnection::Rollback()
{
    if (!FExplicitTra)
        return true;
    TFbFailure failure = TFbFailure::Other;
    const bool ok = EngineCall([&] { TFbStatus status; FExplicitTra->rollback(&status); },
                               [&] { FExplicitTra->release(); }, &FLastError, &failure);
    if (!ok)
        KeepFailure(FLastError, failure);
    // The transaction is dropped even when the rollback failed, because EngineCall's release step
    // has already let go of it.
    FExplicitTra = nullptr;
    return ok;
}
