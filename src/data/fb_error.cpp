/*
 * Turns a Firebird status into the data layer's exception. FromStatus takes the engine's formatted
 * text from FbStatusText and the kind of failure from FbStatusFailure, which reads the error codes
 * of the status vector. Both helpers give a fixed fallback, a default text or Other, when the
 * status is null.
 */
#include "data/fb_error.h"

#include "data/fb_client.h"

#include <firebird/Interface.h>
#include <ibase.h>

TFbError::TFbError(const QString& message, TFbFailure failure)
    : FMessage(message)
    , FFailure(failure)
    , FUtf8(message.toUtf8())
{
}

TFbError TFbError::FromStatus(Firebird::IStatus* status)
{
    return TFbError(FbStatusText(status), FbStatusFailure(status));
}

QString FbStatusText(Firebird::IStatus* status)
{
    Firebird::IUtil* util = TFbClient::Util();
    if (!status || !util)
        return QStringLiteral("Unknown Firebird error");
    char buffer[4096];
    // One byte is held back for the terminator, and the returned length is clamped before the
    // terminator is written, so a long message is cut at 4095 bytes.
    const unsigned length = util->formatStatus(buffer, sizeof buffer - 1, status);
    buffer[qMin<unsigned>(length, sizeof buffer - 1)] = '\0';
    const QString text = QString::fromUtf8(buffer).trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown Firebird error") : text;
}

TFbFailure FbStatusFailure(Firebird::IStatus* status)
{
    if (!status)
        return TFbFailure::Other;
    const ISC_STATUS* v = status->getErrors();
    bool conflict = false;
    // The vector is pairs of (kind, value); strings and numbers of the message come between the
    // error codes and are skipped by kind.
    for (int i = 0; v && v[i] != isc_arg_end && i < 40;) {
        const ISC_STATUS kind = v[i];
        if (kind == isc_arg_cstring) {
            // A C string argument takes three entries: its kind, its length and its pointer.
            i += 3;
            continue;
        }
        if (kind == isc_arg_gds) {
            switch (v[i + 1]) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_lost_db_connection:
            case isc_conn_lost:
            case isc_att_shutdown:
            case isc_shutdown:
            case isc_bad_db_handle:
                return TFbFailure::ConnectionLost;
            case isc_wirecrypt_incompatible:
                return TFbFailure::InsecureWire;
            case isc_login:
            case isc_login_error:
                return TFbFailure::LoginRefused;
            case isc_lock_conflict:
            case isc_update_conflict:
            case isc_deadlock:
            case isc_lock_timeout:
            case isc_unique_key_violation:
            case isc_no_dup:
                conflict = true;
                break;
            default:
                break;
            }
        }
        i += 2;
    }
    return conflict ? TFbFailure::Conflict : TFbFailure::Other;
}
