/*
 * Builds web addresses and their query values. Every value adder ends in AddValue_2, which turns
 * the value into text and appends "name=value" after "?" or "&", unless the address already holds
 * that name. AddValue, AddValue_3, AddVersion and AddRand differ only in how they format their
 * number first. CatUrl and TryAddLastSlash join path pieces on "/".
 */
#include "util/tx_url.h"

#include "util/number_text.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QUrl>
#include <cmath>

namespace {

bool ContainsAscii(const QString& haystack, const QString& needle)
{
    return haystack.toLower().contains(needle.toLower());  // names are ASCII
}

bool EndsWithAscii(const QString& s, const QString& tail)
{
    return s.size() >= tail.size() && s.right(tail.size()).compare(tail, Qt::CaseInsensitive) == 0;
}

} // namespace

QString TxUrl::Encode(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString TxUrl::AddValue_2(const QString& url, const QString& name, bool needEncode, const QString& value)
{
    // The test looks for name + "=" anywhere in the address, so adding "id" to "a?userid=3" also
    // finds "id=" and returns the address unchanged.
    if (ContainsAscii(url, name + u'='))
        return url;
    const QString v = needEncode ? Encode(value) : value;
    // The separator depends on any "?" in the address: "a" gives "a?n=v", and "a?x=1" gives
    // "a?x=1&n=v".
    return url + (url.contains(u'?') ? u'&' : u'?') + name + u'=' + v;
}

QString TxUrl::AddValue(const QString& url, const QString& name, qint64 n)
{
    return AddValue_2(url, name, false, QString::number(n));
}

QString TxUrl::AddValue_3(const QString& url, const QString& name, double x)
{
    return AddValue_2(url, name, false, FloatToStrGeneral(x));
}

QString TxUrl::VersionText(double version)
{
    const double hundred = version * 100.0;
    // Example: 1.5 gives 150, which is whole, so the text is "1.50". For 1.005 the product is not
    // exactly whole in double arithmetic, so it takes the significant-digits path below.
    if (std::isfinite(hundred) && hundred == std::floor(hundred))
        return FormatFixed(version, 2);
    // Six significant digits with trailing zeros dropped, in the C locale.
    if (version == 0 || !std::isfinite(version))
        return FloatToStrGeneral(version);
    // Example: for 1.005, log10 is about 0.002 and magnitude is 0, so 5 decimals give "1.00500",
    // which is trimmed to "1.005". For 0.001234, magnitude is -3, so 8 decimals give "0.00123400",
    // trimmed to "0.001234".
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(version))));
    QString text = FormatFixed(version, std::max(0, 5 - magnitude));
    // Trailing zeros are trimmed only after a decimal point, so the zeros of a whole result such
    // as "100" stay.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString TxUrl::AddVersion(const QString& url, double version)
{
    return AddValue_2(url, QStringLiteral("version"), false, VersionText(version));
}

QString TxUrl::AddRand(const QString& url)
{
    // The timer is started on the first call and lives for the whole process. Its nanosecond
    // count, combined by XOR with the wall clock, makes two calls in the same millisecond give
    // different numbers.
    static QElapsedTimer ticks = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    const quint64 value = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()) ^ static_cast<quint64>(ticks.nsecsElapsed());
    // The remainder keeps the value in 0..4294967295.
    return AddValue_2(url, QStringLiteral("rand"), false, QString::number(value % 4294967296ULL));
}

QString TxUrl::CatUrl(const QString& a, const QString& b)
{
    QString left = a.endsWith(u'/') ? a : a + u'/';
    // Exactly one slash is kept at the join: ("a/", "/b") and ("a", "b") both give "a/b". Only one
    // slash is dropped on each side, so "a//" keeps its extra slash.
    return left + (b.startsWith(u'/') ? b.mid(1) : b);
}

QString TxUrl::TryAddLastSlash(const QString& url, const QString& slash)
{
    return EndsWithAscii(url, slash) ? url : url + slash;
}
