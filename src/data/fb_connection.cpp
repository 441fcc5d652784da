// Attaching, detaching and the database's settings. The rest of the connection's work is spread
// by job: fb_connection_transactions.cpp, fb_connection_statements.cpp (prepared statements kept
// for reuse), fb_input_message.cpp (parameters as the engine takes them) and
// fb_connection_run.cpp (running statements, reading rows and blobs).

#include "data/fb_connection.h"

#include "data/fb_connection_detail.h"
#include "util/tx_safe_file.h"

#include <QFileInfo>

using namespace Firebird;
using namespace fb_detail;

namespace fb_detail {

bool EngineCall(const std::function<void()>& work, const std::function<void()>& release, QString* error,
                TFbFailure* failure)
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

qint64 InfoInt(const unsigned char* p, int length)
{
    qint64 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

} // namespace fb_detail

namespace {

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

// The attachment's parameter block: who, which character set, which engine, and for a new
// database its page size, character set, dialect and forced writes.
void FillAttachBlock(IXpbBuilder* dpb, TFbStatus& status, const TFbConnectParams& params, bool create,
                     bool forceWrites)
{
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
    if (create) {
        dpb->insertInt(&status, isc_dpb_page_size, params.PageSize > 0 ? params.PageSize : 16384);
        dpb->insertString(&status, isc_dpb_set_db_charset, charSet.constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, static_cast<int>(kSqlDialect));
        // Every commit reaches the disk before it is reported done.
        dpb->insertInt(&status, isc_dpb_force_write, params.ForcedWrites ? 1 : 0);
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

bool TFbConnection::CanConnect(const TFbConnectParams& params, bool create)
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
    return true;
}

bool TFbConnection::ConnectOnce(const TFbConnectParams& params, bool create, bool forceWrites)
{
    if (!CanConnect(params, create))
        return false;
    const bool attached = EngineCall(
        [&] {
            TFbStatus status;
            IXpbBuilder* dpb = TFbClient::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
            struct TDispose {
                IXpbBuilder* p;
                ~TDispose() { p->dispose(); }
            } disposeDpb{dpb};
            FillAttachBlock(dpb, status, params, create, forceWrites);
            const QByteArray path = params.AttachString().toUtf8();
            if (create)
                FAttachment = TFbClient::Provider()->createDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                                    dpb->getBuffer(&status));
            else
                FAttachment = TFbClient::Provider()->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                                    dpb->getBuffer(&status));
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
