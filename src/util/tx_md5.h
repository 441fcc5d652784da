#pragma once

#include <QString>

class TxMD5 {
public:
    // 32 upper-case hex digits of the MD5 digest over the first n bytes of the text in UTF-16LE,
    // n being the number of characters (so "AB" is digested as the bytes 41h 00h). The server
    // side computes the same, so this stays as it is for every length.
    static QString GetMD5Code_ByString(const QString& s);
};
