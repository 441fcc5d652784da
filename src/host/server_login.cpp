/*
 * Turns the [Database] options into connection parameters, taking the password from a file or from
 * the environment variable PasswordVariable() names. MakeParams checks Database and User, resolves
 * PasswordFile and calls ReadPasswordFile. That function answers the first line of a regular file
 * of at most 4096 bytes. The file must be owned by the effective user and not readable or writable
 * by group or others. Each failure answers false, with the message in AError when given.
 */
#include "host/server_login.h"

#include "host/options.h"
#include "util/tx_secret_env.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// AError is optional; a caller passing null gets only the false answer.
void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

} // namespace

bool TServerLogin::ReadPasswordFile(const QString& APath, QString& APassword, QString* AError)
{
    APassword.clear();
    const QByteArray name = QFile::encodeName(APath);
    // Opened without following a link, then checked on what was opened: nothing can swap the
    // file between the check and the read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(AError, QStringLiteral("密码文件 %1 无法打开：%2").arg(APath, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    struct stat st {};
    QString refusal;
    // The checks run in order and the first failure gives the message: a group-readable file owned
    // by someone else is refused as not the user's.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        refusal = QStringLiteral("密码文件 %1 不是普通文件，程序不使用它。").arg(APath);
    else if (st.st_uid != ::geteuid())
        refusal = QStringLiteral("密码文件 %1 不属于当前用户，程序不使用它。").arg(APath);
    else if ((st.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0)
        refusal = QStringLiteral("密码文件 %1 其他用户也可以读取或修改，程序不使用它。\n请执行：chmod 600 \"%1\"").arg(APath);
    else if (st.st_size > 4096)
        refusal = QStringLiteral("密码文件 %1 太大，不像一个密码文件。").arg(APath);
    if (!refusal.isEmpty()) {
        ::close(fd);
        SetError(AError, refusal);
        return false;
    }
    // Reads up to the size fstat reported; a short read keeps only what arrived.
    QByteArray bytes(static_cast<int>(st.st_size), '\0');
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(static_cast<int>(got));
    // Only the first line counts: "secret\r\nmore" gives "secret".
    const int end = bytes.indexOf('\n');
    QByteArray line = end >= 0 ? bytes.left(end) : bytes;
    if (line.endsWith('\r'))
        line.chop(1);
    APassword = QString::fromUtf8(line);
    // The raw bytes are overwritten once the password has been taken out of them.
    bytes.fill('\0');
    line.fill('\0');
    if (APassword.isEmpty()) {
        SetError(AError, QStringLiteral("密码文件 %1 的第一行是空的。").arg(APath));
        return false;
    }
    return true;
}

bool TServerLogin::MakeParams(const TOptions_Database& AOptions, const QString& AProgramDir, TFbConnectParams& AParams,
                              QString* AError)
{
    // Reset first, so a failing call leaves nothing of an earlier result.
    AParams = TFbConnectParams();
    if (AOptions.Database.isEmpty() || AOptions.User.isEmpty()) {
        SetError(AError, QStringLiteral("设置文件 Options.ini 的 [Database] 中指定了服务器 %1，但缺少 %2。")
                             .arg(AOptions.Server,
                                  AOptions.Database.isEmpty() ? QStringLiteral("Database（服务器上的数据库别名或路径）")
                                                              : QStringLiteral("User（登录用户名）")));
        return false;
    }
    QString password;
    if (!AOptions.PasswordFile.isEmpty()) {
        // An absolute PasswordFile stays as it is; a relative one is taken under AProgramDir.
        const QString path = QDir(AProgramDir).absoluteFilePath(AOptions.PasswordFile);
        if (!ReadPasswordFile(path, password, AError))
            return false;
    } else {
        // A named password file wins; the environment is consulted only when PasswordFile is
        // empty.
        password = TxSecretEnvironment::Take(PasswordVariable().toLatin1().constData());
        if (password.isEmpty()) {
            SetError(AError, QStringLiteral("没有连接数据库服务器 %1 的密码。\n\n请在环境变量 %2 中给出密码，"
                                            "或者在 Options.ini 的 [Database] 中用 PasswordFile 指定一个只有您能读取的密码文件"
                                            "（chmod 600）。密码不能写在 Options.ini 中。")
                                 .arg(AOptions.Server, PasswordVariable()));
            return false;
        }
    }
    AParams.Server = AOptions.Server;
    AParams.Port = AOptions.Port;
    AParams.DatabasePath = AOptions.Database;
    AParams.UserName = AOptions.User;
    AParams.Password = password;
    AParams.CharSet = QStringLiteral("UTF8");
    return true;
}
