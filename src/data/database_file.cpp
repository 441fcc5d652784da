#include "data/database_file.h"

#include "data/any_db.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "util/tx_res.h"
#include "util/tx_safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

void SetError(QString* AError, const QString& AMessage)
{
    if (AError)
        *AError = AMessage;
}

// A name beside the target that nothing else uses.
QString TemporaryPathBeside(const QString& APath)
{
    const QFileInfo info(APath);
    for (;;) {
        const QString candidate =
            info.absolutePath() + QStringLiteral("/") + info.fileName() + QStringLiteral(".")
            + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".creating");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool WriteResourceFile(const QString& AResName, const QString& APath, QString* AError)
{
    const QByteArray bytes = TxRes::ReadBytes(AResName);
    if (bytes.isEmpty()) {
        SetError(AError, QStringLiteral("The resource %1 is empty").arg(AResName));
        return false;
    }
    // Written beside the target, every write checked, synced and renamed: all or nothing.
    // (QSaveFile is not used: it renames even when its last buffered write failed.)
    return TxSafeFile::WriteAtomic(APath, bytes, AError, 0600);
}

} // namespace

QString TDatabaseFileUtils::DomainScriptResName()
{
    return QStringLiteral("mini_empty_domains_sql");
}

QStringList TDatabaseFileUtils::DomainNames()
{
    return {QStringLiteral("_INTEGER"),     QStringLiteral("_BOOL"),        QStringLiteral("_DOUBLE"),
            QStringLiteral("_NUM_15_2"),    QStringLiteral("_NUM_15_5"),    QStringLiteral("_NUM_18_2"),
            QStringLiteral("_NUM_18_5"),    QStringLiteral("_TIMESTAMP"),   QStringLiteral("_VARCHAR_10"),
            QStringLiteral("_VARCHAR_20"),  QStringLiteral("_VARCHAR_30"),  QStringLiteral("_VARCHAR_32"),
            QStringLiteral("_VARCHAR_50"),  QStringLiteral("_VARCHAR_100"), QStringLiteral("_VARCHAR_200"),
            QStringLiteral("_VARCHAR_500"), QStringLiteral("_TEXT_0256"),   QStringLiteral("_TEXT_1024"),
            QStringLiteral("_TEXT_4096"),   QStringLiteral("_BIN_1024")};
}

bool TDatabaseFileUtils::CreateEmptyDatabase(const QString& APath, QString* AError)
{
    if (APath.isEmpty()) {
        SetError(AError, QStringLiteral("No database file was named"));
        return false;
    }
    if (QFileInfo::exists(APath)) {
        SetError(AError, QStringLiteral("The file %1 already exists; it is not replaced").arg(APath));
        return false;
    }
    const QString script = TxRes::ReadStringsFromRes(DomainScriptResName());
    if (script.trimmed().isEmpty()) {
        SetError(AError, QStringLiteral("The resource %1 is missing").arg(DomainScriptResName()));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(APath).absolutePath())) {
        SetError(AError, QStringLiteral("The folder of %1 cannot be made").arg(APath));
        return false;
    }

    const QString temporary = TemporaryPathBeside(APath);
    auto fail = [&](const QString& AMessage) {
        SetError(AError, AMessage);
        QFile::remove(temporary);
        return false;
    };

    {
        TFbConnection connection;
        TFbConnectParams params;
        params.DatabasePath = temporary;
        params.UserName = QStringLiteral("SYSDBA");
        params.Password = TFirebirdConnectionParams::DefaultPassword();
        params.CharSet = QStringLiteral("UTF8");
        params.PageSize = 16384;
        if (!connection.CreateDatabase(params))
            return fail(connection.LastError());

        TSqlScriptResult result;
        if (!TDatabaseUpdateUtils::ExecSqlScript(&connection, script, QStringLiteral("---"), &result)) {
            connection.Detach();
            return fail(result.Errors.join(u'\n'));
        }
        // Every domain the scripts rely on must be there before the file takes its real name.
        TFbRows rows;
        if (!connection.Select(QStringLiteral("select trim(rdb$field_name) from rdb$fields "
                                              "where rdb$field_name starting with '_'"),
                               {}, rows)) {
            const QString error = connection.LastError();
            connection.Detach();
            return fail(error);
        }
        QStringList found;
        for (const auto& row : rows.Rows)
            found << row.value(0).toString().trimmed().toUpper();
        for (const QString& domain : DomainNames()) {
            if (!found.contains(domain)) {
                connection.Detach();
                return fail(QStringLiteral("The domain %1 was not created").arg(domain));
            }
        }
        if (!connection.Detach())
            return fail(connection.LastError());
    }

    // QFile::rename never replaces an existing file: a file that appeared meanwhile is kept.
    if (!QFile::rename(temporary, APath))
        return fail(QStringLiteral("The new database could not be renamed to %1").arg(APath));
    // The new name is on the disk before anything is written into the database.
    TxSafeFile::SyncFolder(QFileInfo(APath).absolutePath());
    return true;
}

bool TDatabaseFileUtils::TryCreateFdbFile(const QString& APath, const QString& AFdbResName, QString* AError)
{
    if (QFileInfo::exists(APath)) {
        // The user's notes: a file that others could read (made by an older program, copied in
        // with a wide umask) is made private at start.
        TxSafeFile::KeepPrivate(APath);
        return true;
    }
    if (!AFdbResName.isEmpty() && TxRes::Exists(AFdbResName)) {
        if (!WriteResourceFile(AFdbResName, APath, AError))
            return false;
    } else if (!CreateEmptyDatabase(APath, AError)) {
        return false;
    }
    return QFileInfo::exists(APath);
}
