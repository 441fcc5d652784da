/*
 * Moves a named environment variable into a mutex-guarded map inside the process on first sight,
 * unsetting it so that child processes do not inherit it.
 */
#include "util/tx_secret_env.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

QString TxSecretEnvironment::Take(const char* AName)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> kept;
    QMutexLocker lock(&mutex);
    if (qEnvironmentVariableIsSet(AName)) {
        kept.insert(QByteArray(AName), qEnvironmentVariable(AName));
        qunsetenv(AName);
    }
    return kept.value(QByteArray(AName));
}
