/*
 * Runs the engine's backup and restore services. RunService loads the client, attaches a service
 * manager through AttachServices, runs the given work and then detaches, turning any engine error
 * into the returned message. Each piece of work starts an action with StartAction and then polls
 * the service with query until its output ends. The backup copies the stream out of the answers
 * into the new file; the restore only waits for its verbose lines to end.
 */
#include "data/fb_services.h"

#include "data/fb_api.h"
#include "util/tx_safe_file.h"

#include <QFile>

#include <unistd.h>

using namespace Firebird;

namespace {

// Every error message goes through here, so a null AError simply drops the message.
void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

// A two-byte little-endian length: the bytes 0x10 0x27 give 10000.
int InfoLength(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

// A service manager: of the server AParams names (remote provider only), or of the embedded
// engine when AParams has no server.
IService* AttachServices(const TFbConnectParams& AParams)
{
    TFbStatus status;
    IXpbBuilder* spb = TFbClient::Util()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
    struct TDispose {
        IXpbBuilder* p;
        ~TDispose() { p->dispose(); }
    } dispose{spb};
    // Without a user name the service is attached as SYSDBA. A password is only sent to a remote
    // server, and only when one is given.
    const QByteArray user = AParams.UserName.isEmpty() ? QByteArray("SYSDBA") : AParams.UserName.toUtf8();
    spb->insertString(&status, isc_spb_user_name, user.constData());
    const QByteArray password = AParams.Password.toUtf8();
    if (AParams.IsRemote() && !password.isEmpty())
        spb->insertString(&status, isc_spb_password, password.constData());
    // As for attachments: an address only ever reaches the network, a local run only the engine.
    spb->insertString(&status, isc_spb_config,
                      AParams.IsRemote() ? TFbConnectParams::RemoteClientConfig() : "Providers = Engine12");
    // For a remote server the name is server/port:service_mgr, with port 3050 when none is set,
    // for example host/3050:service_mgr.
    const QByteArray name = AParams.IsRemote()
        ? QStringLiteral("%1/%2:service_mgr").arg(AParams.Server).arg(AParams.Port > 0 ? AParams.Port : 3050).toUtf8()
        : QByteArray("service_mgr");
    // The attach happens before the builder is disposed, because the buffer it reads belongs to
    // the builder.
    return TFbClient::Provider()->attachServiceManager(&status, name.constData(), spb->getBufferLength(&status),
                                                       spb->getBuffer(&status));
}

void StartAction(IService* AService, const std::function<void(IXpbBuilder*, TFbStatus&)>& AFill)
{
    TFbStatus status;
    IXpbBuilder* spb = TFbClient::Util()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0);
    struct TDispose {
        IXpbBuilder* p;
        ~TDispose() { p->dispose(); }
    } dispose{spb};
    // The caller adds the action and its options; the action only starts with the call below.
    AFill(spb, status);
    AService->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
}

// Runs one service call, keeping the engine's message; the service is let go of either way.
bool RunService(const TFbConnectParams& AParams, const std::function<void(IService*)>& AWork, QString* AError)
{
    QString error;
    // The client library is loaded before anything else; if loading fails, its message is the
    // answer.
    if (!TFbClient::Load(&error)) {
        SetError(AError, error);
        return false;
    }
    IService* service = nullptr;
    try {
        service = FbCall([&] { return AttachServices(AParams); });
        FbCall([&] { AWork(service); });
        FbCall([&] {
            TFbStatus status;
            service->detach(&status);
        });
        return true;
    } catch (const TFbError& e) {
        SetError(AError, e.Message());
    } catch (const std::exception& e) {
        SetError(AError, QString::fromUtf8(e.what()));
    }
    // The service is released without a detach only when attaching succeeded and a later step
    // threw.
    if (service)
        service->release();
    return false;
}

} // namespace

bool TFbServices::BackupToStream(const TFbConnectParams& AParams, const QString& AStreamPath, QString* AError)
{
    // The file is created exclusively and readable by its owner only, so an existing file is
    // refused before the server is asked.
    const int fd = TxSafeFile::CreateExclusive(AStreamPath, 0600, AError);
    if (fd < 0)
        return false;
    QString writeError;
    qint64 written = 0;
    bool complete = false;
    const bool ok = RunService(
        AParams,
        [&](IService* service) {
            StartAction(service, [&](IXpbBuilder* spb, TFbStatus& status) {
                spb->insertTag(&status, isc_action_svc_backup);
                const QByteArray db = AParams.DatabasePath.toUtf8();
                spb->insertString(&status, isc_spb_dbname, db.constData());
                // The stream comes back over the connection: the file is written here, not on
                // the server's disk.
                spb->insertString(&status, isc_spb_bkp_file, "stdout");
            });
            const unsigned char receive[] = {isc_info_svc_to_eof};
            std::vector<unsigned char> buffer(60000);
            for (;;) {
                TFbStatus status;
                service->query(&status, 0, nullptr, sizeof receive, receive, static_cast<unsigned>(buffer.size()),
                               buffer.data());
                const unsigned char* p = buffer.data();
                const unsigned char* end = p + buffer.size();
                bool got = false;
                bool more = false;
                // Each answer is a list of items, and isc_info_svc_to_eof carries a two-byte
                // length followed by that many bytes of the stream.
                while (p < end && *p != isc_info_end) {
                    const unsigned char item = *p++;
                    if (item == isc_info_svc_to_eof) {
                        if (p + 2 > end)
                            break;
                        const int length = InfoLength(p);
                        p += 2;
                        if (p + length > end)
                            throw TFbError(QStringLiteral("The backup stream answer is damaged"));
                        if (length > 0) {
                            got = true;
                            if (!TxSafeFile::WriteAll(fd, reinterpret_cast<const char*>(p), length, &writeError))
                                throw TFbError(writeError);
                            written += length;
                        }
                        p += length;
                    } else if (item == isc_info_truncated || item == isc_info_data_not_ready
                               || item == isc_info_svc_timeout) {
                        // An answer that is truncated, not ready or timed out means the stream
                        // goes on, so the query is sent again.
                        more = true;
                    } else {
                        break;
                    }
                }
                // An answer with no stream bytes and none of those markers ends the backup.
                if (!got && !more) {
                    complete = true;
                    break;
                }
            }
        },
        AError);
    // The file is flushed and closed whatever the outcome, and a failed flush fails the backup.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Success needs the service to have finished, the end of the stream to have been seen, at
    // least one byte written and a successful flush.
    if (ok && complete && written > 0 && synced)
        return true;
    // When the service itself failed, RunService has already put its message in AError.
    if (ok)
        SetError(AError, written == 0 ? QStringLiteral("The server sent an empty backup")
                                      : QStringLiteral("The backup could not be written to the disk"));
    // A failed backup leaves no file behind.
    QFile::remove(AStreamPath);
    return false;
}

bool TFbServices::RestoreToFile(const QString& AStreamPath, const QString& ADatabasePath, QString* AError)
{
    // An existing file is never overwritten, and this check comes before the engine is loaded.
    if (QFile::exists(ADatabasePath)) {
        SetError(AError, QStringLiteral("The file %1 already exists; it is not replaced").arg(ADatabasePath));
        return false;
    }
    // Params with no server make AttachServices use the embedded engine, with SYSDBA as the user.
    TFbConnectParams local;
    local.DatabasePath = ADatabasePath;
    const bool ok = RunService(
        local,
        [&](IService* service) {
            StartAction(service, [&](IXpbBuilder* spb, TFbStatus& status) {
                spb->insertTag(&status, isc_action_svc_restore);
                const QByteArray stream = AStreamPath.toUtf8();
                const QByteArray db = ADatabasePath.toUtf8();
                spb->insertString(&status, isc_spb_bkp_file, stream.constData());
                spb->insertString(&status, isc_spb_dbname, db.constData());
                spb->insertInt(&status, isc_spb_options, isc_spb_res_create);
                // Lines to wait on: the service has ended when they end.
                spb->insertTag(&status, isc_spb_verbose);
            });
            const unsigned char receive[] = {isc_info_svc_line};
            std::vector<unsigned char> buffer(8192);
            for (;;) {
                TFbStatus status;
                service->query(&status, 0, nullptr, sizeof receive, receive, static_cast<unsigned>(buffer.size()),
                               buffer.data());
                const unsigned char* p = buffer.data();
                // The service has ended when an answer no longer starts with a line item or when
                // its line is empty.
                if (*p != isc_info_svc_line)
                    break;
                // The lines themselves are not kept: a failure comes back as the query's error.
                if (InfoLength(p + 1) == 0)
                    break;
            }
        },
        AError);
    // What a failed restore left is no database.
    if (!ok)
        QFile::remove(ADatabasePath);
    return ok;
}
