/*
 * Builds Firebird connection settings and opens or closes the connection with them.
 * TFirebirdConnectionParams is filled by FromLocal or FromRemote, and each of these calls Clear
 * first. TAnyDB_Firedac_Firebird::SetConnectionParams closes any open connection and then copies
 * those values into the engine's TFbConnectParams. OpenConnection attaches through FConnection
 * and, on failure, stores a multi-line message built by ConnectionMessageFor. For local files the
 * default password comes from a process-wide setting shared by every parameter object, then from
 * the environment, then from a built-in value.
 */
#include "data/any_db.h"

#include "util/tx_secret_env.h"

namespace {
// A function-local static, so the setting exists on first use whatever the static initialisation
// order; SetDefaultPassword writes it and DefaultPassword reads it for every parameter object.
QString& PasswordSetting()
{
    static QString value;
    return value;
}
} // namespace

void TFirebirdConnectionParams::Clear()
{
    ServerIP.clear();
    // Clear restores 3050; SetConnectionParams also falls back to it for a port of zero or less.
    ServerPort = 3050;
    AliasName.clear();
    UserName.clear();
    Password.clear();
    lc_ctype.clear();
}

void TFirebirdConnectionParams::FromLocal(const QString& AFdbFilePath, const QString& ACharSet,
                                          const QString& AUserName, const QString& APassword)
{
    Clear();
    AliasName = AFdbFilePath;
    // Character set names are kept upper-cased, so "utf8" becomes "UTF8".
    lc_ctype = ACharSet.toUpper();
    // Empty credentials fall back, the user to SYSDBA and the password to DefaultPassword, which
    // always returns non-empty text, so FromLocal never leaves either empty.
    UserName = AUserName.isEmpty() ? QStringLiteral("SYSDBA") : AUserName;
    Password = APassword.isEmpty() ? DefaultPassword() : APassword;
}

void TFirebirdConnectionParams::FromRemote(const QString& AServerIP, int AServerPort, const QString& AAliasName,
                                           const QString& AUserName, const QString& APassword,
                                           const QString& ACharSet)
{
    // Unlike FromLocal, an empty user name or password is kept as given, with no default.
    Clear();
    ServerIP = AServerIP;
    ServerPort = AServerPort;
    AliasName = AAliasName;
    UserName = AUserName;
    Password = APassword;
    lc_ctype = ACharSet.toUpper();
}

QString TFirebirdConnectionParams::DefaultPassword()
{
    // The lookup order is the SetDefaultPassword value, then the environment, then the built-in
    // text; an empty value at any step counts as unset.
    if (!PasswordSetting().isEmpty())
        return PasswordSetting();
    const QString fromEnvironment = TxSecretEnvironment::Take("KIBLET_FDB_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("plumtrees");
}

void TFirebirdConnectionParams::SetDefaultPassword(const QString& APassword)
{
    // Setting an empty string sends DefaultPassword back to the environment and built-in lookup.
    PasswordSetting() = APassword;
}

TAnyDB_Firedac_Firebird::TAnyDB_Firedac_Firebird() = default;
TAnyDB_Firedac_Firebird::~TAnyDB_Firedac_Firebird() = default;

// Kind and text are stored together, so callers can tell connection failures from statement
// failures.
void TAnyDB_Firedac_Firebird::SetLastError(TDbErrorKind AKind, const QString& AText)
{
    FLastErrorKind = AKind;
    LastExceptionMessage = AText;
}

bool TAnyDB_Firedac_Firebird::IsConnected() const
{
    // Gives false when no connection object was set up, so callers need not check FConnection
    // first.
    return FConnection && FConnection->IsConnected();
}

QString TAnyDB_Firedac_Firebird::ConnectionDescription() const
{
    return FConnectParams.Description();
}

QString TAnyDB_Firedac_Firebird::ConnectionMessage(const QString& AEngineText) const
{
    return ConnectionMessageFor(ConnectionDescription(), AEngineText);
}

QString TAnyDB_Firedac_Firebird::ConnectionMessageFor(const QString& ADescription, const QString& AEngineText)
{
    // The message lines are a fixed heading, a rule of 49 dashes, the connection description,
    // another rule, and then the engine text.
    const QString dashes(49, u'-');
    return QStringList{QStringLiteral("数据库连接失败！"), dashes, ADescription, dashes, AEngineText}.join(u'\n');
}

bool TAnyDB_Firedac_Firebird::OpenConnection()
{
    // When already attached there is nothing to do, and the previous last error is left as it is.
    if (IsConnected())
        return true;
    QString error;
    if (!FConnection)
        error = QStringLiteral("No connection was set up");
    else if (!FConnection->Attach(FConnectParams))
        error = FConnection->LastError();
    // error stays empty only after a successful Attach; any text in it means failure.
    if (error.isEmpty())
        return true;
    const QString dashes(49, u'-');
    QStringList lines{ConnectionMessage(error)};
    // When the engine reports this error, a step-by-step guide is appended below the usual
    // message: install into a folder without Chinese characters, or switch the system locale for
    // non-Unicode programs to English and then back.
    if (error.contains(QStringLiteral("Cannot transliterate character between character sets"))) {
        // The path holds characters the system code page cannot carry.
        lines << dashes << QStringLiteral("解决方法：") << QString() << QStringLiteral("方法一、")
              << QStringLiteral("重装软件，将软件安装到全英文的目录中，目录路径中不能有中文汉字") << QString()
              << QString() << QStringLiteral("方法二：")
              << QStringLiteral("第1步、打开【控制面板\\区域和语言\\管理\\非Unicode程序的语言】，点击【更改系统区域设置】，将【当前系统区域设置】改为 英文(美国) ，点击确定，然后重新启动计算机")
              << QString()
              << QStringLiteral("第2步、重新打开【控制面板\\区域和语言\\管理\\非Unicode程序的语言】，点击【更改系统区域设置】，将【当前系统区域设置】改为 中文(简体,中国)，点击确定，然后重新启动计算机")
              << QString() << QStringLiteral("如果还不能解决，请联系软件客服人员");
    }
    // Failures are recorded as Connect errors; the success paths above leave the last error
    // untouched.
    SetLastError(TDbErrorKind::Connect, lines.join(u'\n'));
    return false;
}

void TAnyDB_Firedac_Firebird::CloseConnection()
{
    // Detach is tried only on a live connection; a failed detach is kept as a Statement error, and
    // nothing is recorded when there is no connection.
    if (FConnection && FConnection->IsConnected() && !FConnection->Detach())
        SetLastError(TDbErrorKind::Statement, FConnection->LastError());
}

void TAnyDB_Firedac_Firebird::SetConnectionParams(const TFirebirdConnectionParams& AFirebirdParams)
{
    // Closing first means a change of settings never leaves an attachment to the previous database
    // open.
    CloseConnection();
    // Resetting to a fresh object means no field from an earlier configuration survives.
    FConnectParams = TFbConnectParams();
    FServer = AFirebirdParams.ServerIP.trimmed();
    // A server address goes to that server (on the port given: a team's server need not listen
    // on 3050); a plain path is a file for the embedded engine.
    FConnectParams.Server = FServer;
    // A port of 0 or -1, for example, becomes 3050.
    FConnectParams.Port = AFirebirdParams.ServerPort > 0 ? AFirebirdParams.ServerPort : 3050;
    FConnectParams.DatabasePath = AFirebirdParams.AliasName;
    FConnectParams.UserName = AFirebirdParams.UserName;
    FConnectParams.Password = AFirebirdParams.Password;
    FConnectParams.CharSet = AFirebirdParams.lc_ctype.toUpper();
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_Local_UTF8(const QString& AfdbFilePath)
{
    TFirebirdConnectionParams p;
    p.FromLocal_UTF8(AfdbFilePath);
    SetConnectionParams(p);
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_Remote(const QString& AServerIP, int AServerPort,
                                                         const QString& AAliasName, const QString& AUserName,
                                                         const QString& APassword, const QString& ACharSet)
{
    TFirebirdConnectionParams p;
    p.FromRemote(AServerIP, AServerPort, AAliasName, AUserName, APassword, ACharSet);
    SetConnectionParams(p);
}
