#pragma once

#include "data/fb_column.h"
#include "data/fb_error.h"
#include "data/fb_params.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

#include <ibase.h>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

// How to reach a database: a file through the embedded engine, or a database on a Firebird
// server (Server not empty: DatabasePath is then the server's alias or path of the database).
struct TFbConnectParams {
    QString DatabasePath;
    QString Server;                              // host name or address; empty for a local file
    int Port = 3050;                             // the server's port
    QString UserName = QStringLiteral("SYSDBA");
    QString Password;                            // passed to the engine only; never logged or shown
    QString CharSet = QStringLiteral("UTF8");    // connection character set, and default of a new file
    int PageSize = 16384;                        // for CreateDatabase
    bool ForcedWrites = true;                    // for CreateDatabase: every commit on the disk first
    int ConnectTimeoutSeconds = 10;              // how long a server that does not answer is waited for

    bool IsRemote() const { return !Server.isEmpty(); }
    // What the client library is told for a server: the network only, an encrypted wire and the
    // SRP login, so that a machine posing as the server gets neither the notes in the clear nor a
    // password hash it could crack.
    static const char* RemoteClientConfig();
    // What the client library is given: "host/port:database" for a server, else the file path.
    QString AttachString() const;
    // Where the database is, for messages: "host/port@database" (the port only when it is not
    // 3050), or the file path. Never the user or the password.
    QString Description() const;
    // On Attach: forced writes (every page reaches the disk before a commit is reported) are
    // checked and switched on when off, as they are in every database this program creates.
    bool EnsureForcedWrites = true;
    // On Attach: the engine validates the file first (isc_dpb_verify flags, as gfix -v does),
    // repairing nothing; ValidationErrorCount() then tells what it found.
    int VerifyFlags = 0;
    // On Attach: the database's own triggers (on connect, on transaction start) do not run. A
    // copy that is only checked must not run code it carries.
    bool NoDbTriggers = false;
};

// A small result read completely: blob columns already hold their content.
struct TFbRows {
    QVector<TFbColumn> Columns;
    QVector<QVector<QVariant>> Rows;
    int ColumnIndex(const QString& name) const;   // letter case ignored; -1 when missing
};

struct TFbStatement;

// One attachment to a database file through the embedded engine; the program keeps one open
// for its whole run.
//
// Transactions: every statement commits as it runs (read committed, record versions, no wait).
// Reads share one long-lived read-only read-committed transaction, which sees every commit and
// holds back no garbage collection; each writing statement runs in a transaction of its own that
// is committed at once, or rolled back when the statement fails. Between StartTransaction and
// Commit / Rollback every statement, reads included, runs in that one explicit transaction.
//
// Statements take named parameters (":Name", see TFbParams / ParseNamedParams). Text written
// into a CHAR / VARCHAR column (a value of an INSERT or UPDATE) is cut to the column's length in
// characters instead of failing; conditions are passed as given.
//
// The public operations never throw: they answer false / -1 and keep the engine's message in
// LastError(). The Run... operations are for the data layer's own classes and throw TFbError.
class TFbConnection : public QObject {
    Q_OBJECT

public:
    explicit TFbConnection(QObject* parent = nullptr);
    ~TFbConnection() override;   // detaches (committing an explicit transaction)

    // Creates a new database file and attaches to it. An existing file is never replaced.
    bool CreateDatabase(const TFbConnectParams& params);
    // Attaches to an existing file; nothing is created when it is missing.
    bool Attach(const TFbConnectParams& params);
    // Commits an explicit transaction that is still running, then detaches. True when not attached.
    bool Detach();
    bool IsConnected() const;
    // Stops the statement this attachment runs now, from any thread (it then fails with the
    // engine's "operation was cancelled"). False when there is nothing to stop.
    bool CancelOperation();
    QString DatabasePath() const { return FPath; }
    // What the connection was attached with (a second attachment to the same database uses it).
    const TFbConnectParams& Params() const { return FParams; }
    bool IsRemote() const { return FParams.IsRemote(); }
    // The server went away or ended the attachment. The next statement attaches again with the
    // same parameters first; until that succeeds every statement fails with the reason.
    bool ConnectionLost() const { return FLost; }

    // The rare multi-statement change. StartTransaction commits one already running. A schema
    // change waits a moment for a table the engine still holds instead of failing at once.
    bool StartTransaction(bool ASchemaChange = false);
    // An explicit transaction that waits up to ALockTimeoutSeconds for a row another transaction
    // holds, instead of failing at once.
    bool StartWaitingTransaction(int ALockTimeoutSeconds);
    bool Commit();     // true (nothing to do) without a running transaction
    bool Rollback();
    bool InTransaction() const;

    // Rows affected, or -1 on failure (a SELECT answers the number of rows it returned).
    int Execute(const QString& sql, const TFbParams& params = {});
    bool Select(const QString& sql, const TFbParams& params, TFbRows& rows);
    // The first column of the first row; value is NULL (invalid) when there is no row.
    bool SelectScalar(const QString& sql, const TFbParams& params, QVariant& value);
    // Names of the database's own tables and views, trimmed, in name order.
    bool TableNames(QStringList& names);
    // Whether forced writes are on.
    bool ForcedWrites(bool& AOn);
    // The errors the validation of an attach with VerifyFlags found (pages, records, indexes,
    // page inventory); 0 when the file is sound.
    bool ValidationErrorCount(qint64& ACount);

    // Message of the most recent failure; a later success leaves it as it was.
    QString LastError() const { return FLastError; }
    // Its kind (a lost connection, a conflict with another transaction, anything else).
    TFbFailure LastFailure() const { return FLastFailure; }

    // ---- For the data layer's own classes: failures throw TFbError. ----
    int RunExecute(const QString& sql, const TFbParams& params, QVector<QVariant>* returning = nullptr);
    void RunFetch(const QString& sql, const TFbParams& params,
                  const std::function<void(const QVector<TFbColumn>&)>& onColumns,
                  const std::function<void(const unsigned char* message)>& onRow);
    QByteArray RunReadBlob(const ISC_QUAD& id);
    // Columns of the table's primary key, in key order (empty when it has none).
    QStringList RunPrimaryKey(const QString& table);
    void SetLastError(const QString& message) { FLastError = message; }
    void SetLastError(const TFbError& error);

private:
    bool Connect(const TFbConnectParams& params, bool create);
    // Attached and usable: a lost connection is attached again first (throws when it cannot be).
    void CheckConnected();
    // Lets go of everything the dead attachment held, then attaches with the same parameters.
    bool Reattach();
    // Runs work; a failure that means the connection is gone marks it lost before passing on.
    template <typename Fn>
    auto Tracked(Fn&& fn) -> decltype(fn());
    void KeepFailure(const QString& message, TFbFailure failure);
    int RunExecuteUntracked(const QString& sql, const TFbParams& params, QVector<QVariant>* returning);
    void RunFetchUntracked(const QString& sql, const TFbParams& params,
                           const std::function<void(const QVector<TFbColumn>&)>& onColumns,
                           const std::function<void(const unsigned char* message)>& onRow);
    QByteArray RunReadBlobUntracked(const ISC_QUAD& id);
    bool ConnectOnce(const TFbConnectParams& params, bool create, bool forceWrites);
    // The checks before the engine is asked: not attached yet, a client library, a file that is
    // (or, to create, is not yet) there.
    bool CanConnect(const TFbConnectParams& params, bool create);
    // The integer answers of the attachment's information items, by item.
    bool DatabaseInfo(const QVector<unsigned char>& items, QMap<int, qint64>& values);
    Firebird::ITransaction* ReadTransaction();
    Firebird::ITransaction* StartWriteTransaction(bool schemaChange);
    // Runs work in the transaction the statement belongs in: the explicit one when running, else
    // a writer's own one (committed after the work, rolled back when it fails), else the shared
    // read transaction.
    void RunInTransaction(const TFbStatement& st, const TFbParams& params,
                          const std::function<void(Firebird::ITransaction*)>& work);
    void EndReadTransaction();
    void EndOwnTransaction(Firebird::ITransaction* tra, bool commit);
    TFbStatement* Acquire(const QString& sql);
    void Release(TFbStatement* statement);
    void FreeStatement(TFbStatement* statement);
    void FlushCache();

    Firebird::IAttachment* FAttachment = nullptr;
    Firebird::ITransaction* FReadTra = nullptr;
    Firebird::ITransaction* FExplicitTra = nullptr;
    QString FPath;
    TFbConnectParams FParams;
    bool FLost = false;
    QString FLastError;
    TFbFailure FLastFailure = TFbFailure::Other;
    QVector<TFbStatement*> FCache;
    quint64 FUseCounter = 0;
};
