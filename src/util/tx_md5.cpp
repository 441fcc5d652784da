/*
 * Builds the UTF-16LE bytes of the text by hand, keeps as many bytes as there are characters, and
 * returns their upper-case hex MD5.
 */
#include "util/tx_md5.h"

#include <QCryptographicHash>

QString TxMD5::GetMD5Code_ByString(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size() * 2);
    for (QChar c : s) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    bytes.truncate(s.size());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}
