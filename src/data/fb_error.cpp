#include "data/fb_error.h"

#include "data/fb_client.h"

#include <firebird/Interface.h>

TFbError::TFbError(const QString& message)
    : FMessage(message)
    , FUtf8(message.toUtf8())
{
}

QString FbStatusText(Firebird::IStatus* status)
{
    Firebird::IUtil* util = TFbClient::Util();
    if (!status || !util)
        return QStringLiteral("Unknown Firebird error");
    char buffer[4096];
    const unsigned length = util->formatStatus(buffer, sizeof buffer - 1, status);
    buffer[qMin<unsigned>(length, sizeof buffer - 1)] = '\0';
    const QString text = QString::fromUtf8(buffer).trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown Firebird error") : text;
}
