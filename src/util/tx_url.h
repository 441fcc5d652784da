#pragma once

#include <QString>

// Building web addresses. A value is added only when the address does not yet hold the value's
// name followed by "=" anywhere (A-Z case ignored), with "?" for the first value and "&" after.
class TxUrl {
public:
    static QString AddValue_2(const QString& url, const QString& name, bool needEncode, const QString& value);
    static QString AddValue(const QString& url, const QString& name, qint64 n);
    static QString AddValue_3(const QString& url, const QString& name, double x);
    // "version" with two decimals when version x 100 is whole (1.5 -> "1.50"), else up to six
    // significant digits (1.005 -> "1.005").
    static QString AddVersion(const QString& url, double version);
    // "rand" with a changing number, so caches never answer.
    static QString AddRand(const QString& url);
    static QString CatUrl(const QString& a, const QString& b);
    static QString TryAddLastSlash(const QString& url, const QString& slash = QStringLiteral("/"));
    // The version text AddVersion uses.
    static QString VersionText(double version);
    // Percent-encoding of a query value (UTF-8).
    static QString Encode(const QString& value);
};
