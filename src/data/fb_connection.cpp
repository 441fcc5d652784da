#include "data/fb_connection.h"

#include "data/variant_kinds.h"

#include "data/fb_api.h"
#include "data/fb_datetime.h"
#include "data/fb_sql_params.h"
#include "data/fb_text.h"
#include "data/fb_value.h"
#include "util/tx_safe_file.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Firebird;

// A prepared statement, kept for reuse while the text is asked for again.
struct TFbStatement {
    QString Key;
    TFbSqlText Text;
    IStatement* Statement = nullptr;
    IMessageMetadata* InMeta = nullptr;
    IMessageMetadata* OutMeta = nullptr;
    unsigned Type = 0;
    QVector<TFbColumn> InParams;
    QVector<TFbColumn> Columns;
    bool Busy = false;
    bool Cached = false;
    quint64 LastUse = 0;
};

namespace {

constexpr int kCacheSize = 64;
constexpr unsigned kSqlDialect = 3;
constexpr int kMaxVarcharBytes = 32765;
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUtf8 = 4;
constexpr unsigned kSegmentSize = 32768;

const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
const unsigned char kWriteTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
// A schema change may have to wait a moment for the engine's own garbage collector to let go of
// a table; it waits up to 10 s rather than failing at once.
const unsigned char kSchemaTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                    isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};

// Runs one piece of work against the engine and answers whether it succeeded: no failure leaves
// here as an exception. On failure, release lets go of what the work held (an engine object whose
// closing call failed is still alive and must be released) and error, when asked for, gets the
// engine's message.
bool EngineCall(const std::function<void()>& work, const std::function<void()>& release = {},
                QString* error = nullptr, TFbFailure* failure = nullptr)
{
    QString message;
    TFbFailure kind = TFbFailure::Other;
    try {
        work();
        return true;
    } catch (const FbException& e) {
        message = FbStatusText(e.getStatus());
        kind = FbStatusFailure(e.getStatus());
    } catch (const TFbError& e) {
        message = e.Message();
        kind = e.Failure();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    if (release)
        release();
    if (error)
        *error = message;
    if (failure)
        *failure = kind;
    return false;
}

bool IsWriteType(unsigned type)
{
    return type != isc_info_sql_stmt_select;
}

// Little-endian integer of a Firebird info buffer.
qint64 InfoInt(const unsigned char* p, int length)
{
    qint64 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

int AffectedRows(IStatement* statement, unsigned type)
{
    TFbStatus status;
    const unsigned char items[] = {isc_info_sql_records, isc_info_end};
    unsigned char buffer[64] = {};
    statement->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    qint64 inserted = 0, updated = 0, deleted = 0, selected = 0;
    const unsigned char* p = buffer + 3;
    const unsigned char* end = buffer + sizeof buffer;
    while (p + 3 <= end && *p != isc_info_end) {
        const unsigned char item = *p;
        const int length = static_cast<int>(InfoInt(p + 1, 2));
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
        p += 3 + length;
    }
    switch (type) {
    case isc_info_sql_stmt_insert: return static_cast<int>(inserted);
    case isc_info_sql_stmt_update: return static_cast<int>(updated);
    case isc_info_sql_stmt_delete: return static_cast<int>(deleted);
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd: return static_cast<int>(selected);
    default: return static_cast<int>(inserted + updated + deleted);
    }
}

QVector<TFbColumn> Describe(IMessageMetadata* meta, bool withNames)
{
    QVector<TFbColumn> columns;
    if (!meta)
        return columns;
    TFbStatus status;
    const unsigned count = meta->getCount(&status);
    columns.reserve(static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        TFbColumn c = FbDescribeColumn(meta->getType(&status, i), meta->getSubType(&status, i),
                                       meta->getScale(&status, i), meta->getLength(&status, i),
                                       meta->getCharSet(&status, i));
        c.Offset = meta->getOffset(&status, i);
        c.NullOffset = meta->getNullOffset(&status, i);
        if (withNames) {
            c.FieldName = QString::fromUtf8(meta->getField(&status, i));
            c.Relation = QString::fromUtf8(meta->getRelation(&status, i));
            QString name = QString::fromUtf8(meta->getAlias(&status, i));
            if (name.isEmpty())
                name = c.FieldName;
            if (name.isEmpty())
                name = QStringLiteral("COLUMN%1").arg(i + 1);
            // Two columns of the same name (a join of "A.*, B.*"): the later ones get "_1", "_2".
            QString unique = name;
            for (int n = 1;; ++n) {
                bool clash = false;
                for (const TFbColumn& other : columns) {
                    if (other.Name.compare(unique, Qt::CaseInsensitive) == 0) {
                        clash = true;
                        break;
                    }
                }
                if (!clash)
                    break;
                unique = name + QLatin1Char('_') + QString::number(n);
            }
            c.Name = unique;
        }
        columns.append(c);
    }
    return columns;
}

template <typename T>
void Put(std::vector<unsigned char>& buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

// One parameter's value as it goes into the input message.
struct TBound {
    bool Null = false;
    QByteArray Bytes;       // the value's bytes (a VARCHAR without its length word)
    unsigned Type = 0;
};

template <typename T>
QByteArray Raw(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

bool IsDateTimeSqlType(unsigned type)
{
    return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
}

QByteArray EncodeDateTimeAs(unsigned type, TDateTime value, const QString& name)
{
    ISC_TIMESTAMP stamp;
    if (!DateTimeToFbTimeStamp(value, stamp))
        throw TFbError(QStringLiteral("The parameter :%1 is not a valid date and time").arg(name));
    if (type == SQL_TYPE_DATE)
        return Raw(stamp.timestamp_date);
    if (type == SQL_TYPE_TIME)
        return Raw(stamp.timestamp_time);
    return Raw(stamp);
}

// A server's refusal of the client's security requirements, in words the user can act on; the
// engine's own text follows.
QString ExplainServerRefusal(TFbFailure AFailure, const QString& AEngineText)
{
    switch (AFailure) {
    case TFbFailure::InsecureWire:
        return QStringLiteral("服务器不提供加密的网络连接，程序不以明文连接服务器（需要服务器设置 WireCrypt = Enabled 或 Required）。\n\n")
            + AEngineText;
    case TFbFailure::LoginRefused:
        return QStringLiteral("服务器拒绝了登录：用户名或密码不对，或者服务器不接受 SRP 登录（程序只用 Srp256/Srp 登录，不用旧式的 Legacy_Auth）。\n\n")
            + AEngineText;
    default:
        return AEngineText;
    }
}

} // namespace

QString TFbConnectParams::AttachString() const
{
    if (!IsRemote())
        return DatabasePath;
    return QStringLiteral("%1/%2:%3").arg(Server).arg(Port > 0 ? Port : 3050).arg(DatabasePath);
}

const char* TFbConnectParams::RemoteClientConfig()
{
    return "Providers = Remote\nWireCrypt = Required\nAuthClient = Srp256, Srp";
}

QString TFbConnectParams::Description() const
{
    if (!IsRemote())
        return DatabasePath;
    const QString server = Port > 0 && Port != 3050 ? QStringLiteral("%1/%2").arg(Server).arg(Port) : Server;
    return server + QLatin1Char('@') + DatabasePath;
}

int TFbRows::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < Columns.size(); ++i) {
        if (Columns.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TFbConnection::TFbConnection(QObject* parent)
    : QObject(parent)
{
}

TFbConnection::~TFbConnection()
{
    Detach();
}

bool TFbConnection::IsConnected() const
{
    // A lost connection still counts: its next statement attaches again.
    return FAttachment != nullptr || FLost;
}

bool TFbConnection::InTransaction() const
{
    return FExplicitTra != nullptr;
}

bool TFbConnection::CreateDatabase(const TFbConnectParams& params)
{
    if (!Connect(params, true))
        return false;
    // The engine makes the file as its umask allows; a file of notes is the user's alone.
    if (!params.IsRemote())
        TxSafeFile::KeepPrivate(params.DatabasePath);
    return true;
}

bool TFbConnection::Attach(const TFbConnectParams& params)
{
    return Connect(params, false);
}

void TFbConnection::KeepFailure(const QString& message, TFbFailure failure)
{
    FLastError = message;
    FLastFailure = failure;
    if (failure == TFbFailure::ConnectionLost && FAttachment)
        FLost = true;
}

void TFbConnection::SetLastError(const TFbError& error)
{
    KeepFailure(error.Message(), error.Failure());
}

template <typename Fn>
auto TFbConnection::Tracked(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const TFbError& e) {
        if (e.Failure() == TFbFailure::ConnectionLost && FAttachment)
            FLost = true;
        throw;
    }
}

bool TFbConnection::Connect(const TFbConnectParams& params, bool create)
{
    if (!ConnectOnce(params, create, false))
        return false;
    // A server's databases are its administrator's to set up.
    if (create || params.VerifyFlags != 0 || !params.EnsureForcedWrites || params.IsRemote())
        return true;
    // A database whose forced writes were switched off (by another tool, or an old file) loses
    // committed work when the machine stops: switch them back on. The engine takes the setting
    // from an attachment that asks for it.
    bool on = true;
    if (!ForcedWrites(on) || on)
        return true;
    if (!Detach())
        return false;
    if (ConnectOnce(params, false, true))
        return true;
    // Not allowed to change it (a read-only file): work as before rather than not at all.
    return ConnectOnce(params, false, false);
}

bool TFbConnection::ConnectOnce(const TFbConnectParams& params, bool create, bool forceWrites)
{
    // A lost attachment counts as none here: Reattach attaches again through this.
    if (FAttachment) {
        FLastError = QStringLiteral("Already attached to %1").arg(FPath);
        return false;
    }
    FLastFailure = TFbFailure::Other;
    QString error;
    if (!TFbClient::Load(&error)) {
        FLastError = error;
        return false;
    }
    if (params.DatabasePath.isEmpty()) {
        FLastError = QStringLiteral("No database file was named");
        return false;
    }
    // A file is checked here; a database on a server is the server's to find.
    if (!params.IsRemote()) {
        const QFileInfo info(params.DatabasePath);
        if (create && info.exists()) {
            FLastError = QStringLiteral("The file %1 already exists; it is not replaced").arg(params.DatabasePath);
            return false;
        }
        if (!create && !info.isFile()) {
            FLastError = info.exists() ? QStringLiteral("%1 is not a database file").arg(params.DatabasePath)
                                       : QStringLiteral("The database file %1 does not exist").arg(params.DatabasePath);
            return false;
        }
    }
    const bool attached = EngineCall(
        [&] {
            TFbStatus status;
            IXpbBuilder* dpb = TFbClient::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
            struct TDispose {
                IXpbBuilder* p;
                ~TDispose() { p->dispose(); }
            } disposeDpb{dpb};
            const QByteArray user = params.UserName.isEmpty() ? QByteArray("SYSDBA") : params.UserName.toUtf8();
            const QByteArray password = params.Password.toUtf8();
            const QByteArray charSet = (params.CharSet.isEmpty() ? QStringLiteral("UTF8") : params.CharSet).toUpper().toUtf8();
            dpb->insertTag(&status, isc_dpb_utf8_filename);
            dpb->insertString(&status, isc_dpb_user_name, user.constData());
            if (!password.isEmpty())
                dpb->insertString(&status, isc_dpb_password, password.constData());
            dpb->insertString(&status, isc_dpb_lc_ctype, charSet.constData());
            if (params.IsRemote()) {
                // Only the network: a server address never falls back to opening a local file.
                dpb->insertString(&status, isc_dpb_config, TFbConnectParams::RemoteClientConfig());
                if (params.ConnectTimeoutSeconds > 0)
                    dpb->insertInt(&status, isc_dpb_connect_timeout, params.ConnectTimeoutSeconds);
            } else {
                // Only the embedded engine: a plain path must never go looking for a server.
                dpb->insertString(&status, isc_dpb_config, "Providers = Engine12");
            }
            if (!create && params.VerifyFlags != 0)
                dpb->insertInt(&status, isc_dpb_verify, params.VerifyFlags);
            if (!create && params.NoDbTriggers)
                dpb->insertInt(&status, isc_dpb_no_db_triggers, 1);
            if (!create && forceWrites)
                dpb->insertInt(&status, isc_dpb_force_write, 1);
            const QByteArray path = params.AttachString().toUtf8();
            if (create) {
                dpb->insertInt(&status, isc_dpb_page_size, params.PageSize > 0 ? params.PageSize : 16384);
                dpb->insertString(&status, isc_dpb_set_db_charset, charSet.constData());
                dpb->insertInt(&status, isc_dpb_sql_dialect, static_cast<int>(kSqlDialect));
                // Every commit reaches the disk before it is reported done.
                dpb->insertInt(&status, isc_dpb_force_write, params.ForcedWrites ? 1 : 0);
                FAttachment = TFbClient::Provider()->createDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                                    dpb->getBuffer(&status));
            } else {
                FAttachment = TFbClient::Provider()->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                                    dpb->getBuffer(&status));
            }
        },
        [&] { FAttachment = nullptr; }, &FLastError, &FLastFailure);
    if (!attached) {
        if (params.IsRemote())
            FLastError = ExplainServerRefusal(FLastFailure, FLastError);
        return false;
    }
    FPath = params.DatabasePath;
    FParams = params;
    FLost = false;
    return true;
}

bool TFbConnection::Reattach()
{
    // Nothing of the dead attachment can be ended properly: every engine object is let go of.
    for (TFbStatement* s : FCache) {
        if (s->Busy)
            s->Cached = false;
        else
            FreeStatement(s);
    }
    FCache.clear();
    for (ITransaction** tra : {&FReadTra, &FExplicitTra}) {
        if (*tra) {
            ITransaction* t = *tra;
            EngineCall([t] { TFbStatus status; t->rollback(&status); }, [t] { t->release(); });
            *tra = nullptr;
        }
    }
    if (FAttachment) {
        IAttachment* a = FAttachment;
        EngineCall([a] { TFbStatus status; a->detach(&status); }, [a] { a->release(); });
        FAttachment = nullptr;
    }
    const TFbConnectParams params = FParams;
    FPath.clear();
    if (Connect(params, false))
        return true;
    // Still gone: stay lost, so the next statement tries again.
    FParams = params;
    FLost = true;
    return false;
}

bool TFbConnection::CancelOperation()
{
    Firebird::IAttachment* attachment = FAttachment;
    if (!attachment)
        return false;
    TFbStatus status;
    try {
        attachment->cancelOperation(&status, fb_cancel_raise);
    } catch (...) {
        return false;
    }
    return true;
}

bool TFbConnection::Detach()
{
    if (!FAttachment) {
        FLost = false;
        return true;
    }
    bool ok = true;
    if (FExplicitTra && !Commit())
        ok = false;
    if (FExplicitTra) {
        // The commit failed: the half-done work is not kept.
        Rollback();
    }
    FlushCache();
    EndReadTransaction();
    if (!EngineCall([&] { TFbStatus status; FAttachment->detach(&status); }, [&] { FAttachment->release(); },
                    &FLastError))
        ok = false;
    FAttachment = nullptr;
    FPath.clear();
    // A connection that was lost is detached all the same: the server has let go of it already.
    if (FLost)
        ok = true;
    FLost = false;
    return ok;
}

void TFbConnection::CheckConnected()
{
    if (FLost && !Reattach())
        throw TFbError(FLastError, TFbFailure::ConnectionLost);
    if (!FAttachment)
        throw TFbError(QStringLiteral("Not connected to a database"));
}

ITransaction* TFbConnection::ReadTransaction()
{
    if (FExplicitTra)
        return FExplicitTra;
    if (!FReadTra) {
        FbCall([&] {
            TFbStatus status;
            FReadTra = FAttachment->startTransaction(&status, sizeof kReadTpb, kReadTpb);
        });
    }
    return FReadTra;
}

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
    EngineCall([&] { TFbStatus status; FReadTra->commit(&status); }, [&] { FReadTra->release(); });
    FReadTra = nullptr;
}

void TFbConnection::EndOwnTransaction(ITransaction* tra, bool commit)
{
    if (!tra)
        return;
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
    FExplicitTra = nullptr;
    return ok;
}

void TFbConnection::FreeStatement(TFbStatement* statement)
{
    if (!statement)
        return;
    if (statement->InMeta)
        statement->InMeta->release();
    if (statement->OutMeta)
        statement->OutMeta->release();
    if (IStatement* st = statement->Statement)
        EngineCall([st] { TFbStatus status; st->free(&status); }, [st] { st->release(); });
    delete statement;
}

void TFbConnection::FlushCache()
{
    for (TFbStatement* s : FCache) {
        if (s->Busy) {
            s->Cached = false;   // freed by Release once its run ends
            continue;
        }
        FreeStatement(s);
    }
    FCache.clear();
}

void TFbConnection::ClearStatementCache()
{
    FlushCache();
}

TFbStatement* TFbConnection::Acquire(const QString& sql)
{
    CheckConnected();
    for (TFbStatement* s : FCache) {
        if (!s->Busy && s->Key == sql) {
            s->Busy = true;
            s->LastUse = ++FUseCounter;
            return s;
        }
    }
    auto* s = new TFbStatement;
    s->Key = sql;
    s->Text = ParseNamedParams(sql);
    if (!s->Text.Error.isEmpty()) {
        const QString error = s->Text.Error;
        delete s;
        throw TFbError(error);
    }
    try {
        FbCall([&] {
            TFbStatus status;
            const QByteArray text = s->Text.Sql.toUtf8();
            s->Statement = FAttachment->prepare(&status, ReadTransaction(), static_cast<unsigned>(text.size()),
                                                text.constData(), kSqlDialect, IStatement::PREPARE_PREFETCH_METADATA);
            s->Type = s->Statement->getType(&status);
            s->InMeta = s->Statement->getInputMetadata(&status);
            s->OutMeta = s->Statement->getOutputMetadata(&status);
            s->InParams = Describe(s->InMeta, false);
            s->Columns = Describe(s->OutMeta, true);
        });
    } catch (...) {
        FreeStatement(s);
        throw;
    }
    if (s->InParams.size() != s->Text.ParamNames.size()) {
        FreeStatement(s);
        throw TFbError(QStringLiteral("The statement's parameters could not be matched to their names"));
    }
    s->Busy = true;
    s->LastUse = ++FUseCounter;
    // Schema changes are not kept: a prepared statement would hold the objects it names.
    if (s->Type != isc_info_sql_stmt_ddl) {
        s->Cached = true;
        if (FCache.size() >= kCacheSize) {
            int oldest = -1;
            for (int i = 0; i < FCache.size(); ++i) {
                if (!FCache.at(i)->Busy && (oldest < 0 || FCache.at(i)->LastUse < FCache.at(oldest)->LastUse))
                    oldest = i;
            }
            if (oldest >= 0)
                FreeStatement(FCache.takeAt(oldest));
        }
        FCache.append(s);
    }
    return s;
}

void TFbConnection::Release(TFbStatement* statement)
{
    statement->Busy = false;
    if (!statement->Cached) {
        FCache.removeOne(statement);
        FreeStatement(statement);
    }
}

namespace {

// Builds the input message for one run: our own message layout with each parameter's type
// chosen from the value given (the engine converts to the column's type), blobs written first.
class TInputMessage {
public:
    ~TInputMessage()
    {
        if (Meta)
            Meta->release();
    }
    IMessageMetadata* Meta = nullptr;
    std::vector<unsigned char> Buffer;

    void Build(const TFbStatement& st, const TFbParams& params, IAttachment* attachment, ITransaction* tra)
    {
        const int count = st.InParams.size();
        if (count == 0)
            return;
        std::vector<TBound> bound(static_cast<size_t>(count));
        FbCall([&] {
            TFbStatus status;
            IMetadataBuilder* builder = st.InMeta->getBuilder(&status);
            struct TReleaseBuilder {
                IMetadataBuilder* p;
                ~TReleaseBuilder() { p->release(); }
            } releaseBuilder{builder};
            for (int i = 0; i < count; ++i) {
                const QString& name = st.Text.ParamNames.at(i);
                const QVariant* value = params.Find(name);
                if (!value)
                    throw TFbError(QStringLiteral("No value was given for the parameter :%1").arg(name));
                bound[static_cast<size_t>(i)] =
                    Encode(st.InParams.at(i), *value, st.Text.ParamIsValue.at(i), name, attachment, tra);
                const TBound& b = bound[static_cast<size_t>(i)];
                const unsigned index = static_cast<unsigned>(i);
                if (b.Null)
                    continue;   // keeps the declared type
                builder->setType(&status, index, b.Type | 1);
                builder->setSubType(&status, index, b.Type == SQL_BLOB ? st.InParams.at(i).SubType : 0);
                builder->setScale(&status, index, 0);
                if (b.Type == SQL_VARYING) {
                    builder->setLength(&status, index, static_cast<unsigned>(qMax<qsizetype>(1, b.Bytes.size())));
                    builder->setCharSet(&status, index, BoundCharSet(st.InParams.at(i), *value));
                } else {
                    builder->setLength(&status, index, static_cast<unsigned>(b.Bytes.size()));
                }
            }
            Meta = builder->getMetadata(&status);
            Buffer.assign(Meta->getMessageLength(&status), 0);
            for (int i = 0; i < count; ++i) {
                const TBound& b = bound[static_cast<size_t>(i)];
                const unsigned index = static_cast<unsigned>(i);
                const unsigned offset = Meta->getOffset(&status, index);
                const unsigned nullOffset = Meta->getNullOffset(&status, index);
                Put<short>(Buffer, nullOffset, b.Null ? -1 : 0);
                if (b.Null)
                    continue;
                if (b.Type == SQL_VARYING) {
                    Put<unsigned short>(Buffer, offset, static_cast<unsigned short>(b.Bytes.size()));
                    std::memcpy(Buffer.data() + offset + 2, b.Bytes.constData(), static_cast<size_t>(b.Bytes.size()));
                } else {
                    std::memcpy(Buffer.data() + offset, b.Bytes.constData(), static_cast<size_t>(b.Bytes.size()));
                }
            }
        });
    }

private:
    static unsigned BoundCharSet(const TFbColumn& declared, const QVariant& value)
    {
        if (value.typeId() == QMetaType::QByteArray)
            return kCharSetOctets;
        const bool declaredText = declared.SqlType == SQL_TEXT || declared.SqlType == SQL_VARYING;
        // Columns without a character set (NONE, OCTETS) take our bytes as they are.
        if (declaredText && (declared.CharSet == 0 || declared.CharSet == kCharSetOctets))
            return declared.CharSet;
        return kCharSetUtf8;
    }

    static TBound Encode(const TFbColumn& declared, const QVariant& value, bool isValue, const QString& name,
                         IAttachment* attachment, ITransaction* tra)
    {
        TBound b;
        if (!value.isValid() || value.isNull()) {
            b.Null = true;
            return b;
        }
        const unsigned declaredType = declared.SqlType;
        if (declaredType == SQL_BLOB) {
            QByteArray data;
            if (value.typeId() == QMetaType::QByteArray)
                data = value.toByteArray();
            else
                data = value.toString().toUtf8();
            b.Type = SQL_BLOB;
            b.Bytes = Raw(WriteBlob(attachment, tra, data));
            return b;
        }
        const bool declaredText = declaredType == SQL_TEXT || declaredType == SQL_VARYING;
        const bool cut = isValue && declaredText;
        switch (value.typeId()) {
        case QMetaType::Bool:
            if (declaredType == SQL_BOOLEAN) {
                b.Type = SQL_BOOLEAN;
                b.Bytes = QByteArray(1, value.toBool() ? char(1) : char(0));
            } else {
                b.Type = SQL_INT64;
                b.Bytes = Raw(static_cast<qint64>(value.toBool() ? 1 : 0));
            }
            return b;
        case QMetaType::QString:
        case QMetaType::QChar: {
            const QString text = value.toString();
            if (cut) {
                const bool bytes = declared.CharSet == kCharSetOctets || declared.CharSet == 0;
                b.Bytes = Utf8Limited(text, bytes ? -1 : declared.Size, static_cast<int>(declared.Length));
            } else {
                b.Bytes = text.toUtf8();
            }
            break;
        }
        case QMetaType::QByteArray:
            b.Bytes = value.toByteArray();
            if (cut && b.Bytes.size() > static_cast<qsizetype>(declared.Length))
                b.Bytes.truncate(declared.Length);
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid()) {
                b.Null = true;
                return b;
            }
            b.Type = SQL_TIMESTAMP;
            b.Bytes = EncodeDateTimeAs(SQL_TIMESTAMP, QDateTimeToTDateTime(dt), name);
            return b;
        }
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            if (!d.isValid()) {
                b.Null = true;
                return b;
            }
            b.Type = SQL_TYPE_DATE;
            b.Bytes = EncodeDateTimeAs(SQL_TYPE_DATE, static_cast<double>(QDate(1899, 12, 30).daysTo(d)), name);
            return b;
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            if (!t.isValid()) {
                b.Null = true;
                return b;
            }
            b.Type = SQL_TYPE_TIME;
            b.Bytes = Raw(static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10u);
            return b;
        }
        default:
            if (VariantIsInteger(value) || VariantIsFloat(value)) {
                if (IsDateTimeSqlType(declaredType)) {
                    // A number for a date column is a TDateTime.
                    b.Type = declaredType;
                    b.Bytes = EncodeDateTimeAs(declaredType, value.toDouble(), name);
                    return b;
                }
                if (declaredType == SQL_BOOLEAN) {
                    b.Type = SQL_BOOLEAN;
                    b.Bytes = QByteArray(1, value.toDouble() != 0 ? char(1) : char(0));
                    return b;
                }
                if (VariantIsInteger(value)) {
                    if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(INT64_MAX))
                        throw TFbError(QStringLiteral("The parameter :%1 is too large").arg(name));
                    b.Type = SQL_INT64;
                    b.Bytes = Raw(static_cast<qint64>(value.toLongLong()));
                    return b;
                }
                const double d = value.toDouble();
                if (!std::isfinite(d))
                    throw TFbError(QStringLiteral("The parameter :%1 is not a finite number").arg(name));
                b.Type = SQL_DOUBLE;
                b.Bytes = Raw(d);
                return b;
            }
            throw TFbError(QStringLiteral("The parameter :%1 has a value of type %2, which cannot be stored")
                               .arg(name, QString::fromLatin1(value.typeName())));
        }
        // Text and bytes travel as VARCHAR.
        if (b.Bytes.size() > kMaxVarcharBytes)
            throw TFbError(QStringLiteral("The parameter :%1 is too long (%2 bytes)").arg(name).arg(b.Bytes.size()));
        b.Type = SQL_VARYING;
        return b;
    }

    static ISC_QUAD WriteBlob(IAttachment* attachment, ITransaction* tra, const QByteArray& data)
    {
        ISC_QUAD id{};
        FbCall([&] {
            TFbStatus status;
            IBlob* blob = attachment->createBlob(&status, tra, &id, 0, nullptr);
            try {
                qsizetype written = 0;
                while (written < data.size()) {
                    const unsigned chunk = static_cast<unsigned>(qMin<qsizetype>(kSegmentSize, data.size() - written));
                    blob->putSegment(&status, chunk, data.constData() + written);
                    written += chunk;
                }
                blob->close(&status);
            } catch (...) {
                EngineCall([blob] { TFbStatus cancelStatus; blob->cancel(&cancelStatus); },
                           [blob] { blob->release(); });
                throw;
            }
        });
        return id;
    }
};

// Holds a statement for one run and gives it back however the run ends.
class TStatementLease {
public:
    TStatementLease(TFbStatement* s, std::function<void(TFbStatement*)> release)
        : FStatement(s)
        , FRelease(std::move(release))
    {
    }
    ~TStatementLease() { FRelease(FStatement); }
    TFbStatement* operator->() const { return FStatement; }
    TFbStatement& operator*() const { return *FStatement; }

private:
    TFbStatement* FStatement;
    std::function<void(TFbStatement*)> FRelease;
};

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
    FbCall([&] {
        TFbStatus status;
        IResultSet* rs = st.Statement->openCursor(&status, tra, in.Meta, in.Buffer.empty() ? nullptr : in.Buffer.data(),
                                                  st.OutMeta, 0);
        try {
            if (opened)
                opened();
            std::vector<unsigned char> out(st.OutMeta->getMessageLength(&status));
            while (rs->fetchNext(&status, out.data()) == IStatus::RESULT_OK)
                onRow(out.data());
            rs->close(&status);
        } catch (...) {
            rs->release();
            throw;
        }
    });
}

} // namespace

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
    if (own)
        EndOwnTransaction(own, true);
}

int TFbConnection::RunExecute(const QString& sql, const TFbParams& params, QVector<QVariant>* returning)
{
    return Tracked([&] { return RunExecuteUntracked(sql, params, returning); });
}

int TFbConnection::RunExecuteUntracked(const QString& sql, const TFbParams& params, QVector<QVariant>* returning)
{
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
            if (!st->Columns.isEmpty()) {
                outMeta = st->OutMeta;
                out.assign(outMeta->getMessageLength(&status), 0);
            }
            st->Statement->execute(&status, tra, in.Meta, in.Buffer.empty() ? nullptr : in.Buffer.data(), outMeta,
                                   out.empty() ? nullptr : out.data());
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
        FetchRows(*st, tra, in, [&] { onColumns(st->Columns); }, onRow);
    });
}

QByteArray TFbConnection::RunReadBlob(const ISC_QUAD& id)
{
    return Tracked([&] { return RunReadBlobUntracked(id); });
}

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

int TFbConnection::Execute(const QString& sql, const TFbParams& params)
{
    int rows = -1;
    TFbFailure failure = TFbFailure::Other;
    if (!EngineCall([&] { rows = RunExecute(sql, params); }, {}, &FLastError, &failure))
        KeepFailure(FLastError, failure);
    return rows;
}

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
                    cell = FbBlobValue(rows.Columns.at(col).DataType, RunReadBlob(id));
                }
            }
        },
        [&] { rows = TFbRows(); }, &FLastError, &failure);
    if (!ok)
        KeepFailure(FLastError, failure);
    return ok;
}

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

bool TFbConnection::DatabaseInfo(const QVector<unsigned char>& items, QMap<int, qint64>& values)
{
    values.clear();
    return EngineCall(
        [&] {
            CheckConnected();
            QVector<unsigned char> request = items;
            request.append(isc_info_end);
            unsigned char buffer[512] = {};
            TFbStatus status;
            FAttachment->getInfo(&status, static_cast<unsigned>(request.size()), request.constData(), sizeof buffer,
                                 buffer);
            const unsigned char* p = buffer;
            const unsigned char* end = buffer + sizeof buffer;
            while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
                const int item = *p;
                const int length = static_cast<int>(InfoInt(p + 1, 2));
                if (p + 3 + length > end)
                    break;
                values.insert(item, InfoInt(p + 3, length));
                p += 3 + length;
            }
        },
        {}, &FLastError);
}

bool TFbConnection::ForcedWrites(bool& AOn)
{
    QMap<int, qint64> values;
    if (!DatabaseInfo({isc_info_forced_writes}, values) || !values.contains(isc_info_forced_writes))
        return false;
    AOn = values.value(isc_info_forced_writes) != 0;
    return true;
}

bool TFbConnection::ValidationErrorCount(qint64& ACount)
{
    const QVector<unsigned char> items = {isc_info_page_errors,  isc_info_record_errors, isc_info_bpage_errors,
                                          isc_info_dpage_errors, isc_info_ipage_errors,  isc_info_ppage_errors,
                                          isc_info_tpage_errors, fb_info_pip_errors};
    QMap<int, qint64> values;
    if (!DatabaseInfo(items, values))
        return false;
    ACount = 0;
    for (qint64 v : values)
        ACount += v;
    return true;
}

bool TFbConnection::TableNames(QStringList& names)
{
    names.clear();
    TFbRows rows;
    if (!Select(QStringLiteral("select rdb$relation_name from rdb$relations "
                               "where coalesce(rdb$system_flag, 0) = 0 order by rdb$relation_name"),
                {}, rows))
        return false;
    for (const auto& row : rows.Rows)
        names << row.first().toString().trimmed();
    return true;
}
