/*
 * Three-way comparisons for sorting, each result reduced to -1, 0 or 1 by Sign or CompareValues.
 * String comparisons go through the locale; the "other" variant uses a case-insensitive QCollator
 * built for each call.
 */
#include "util/tx_compare.h"

#include <QCollator>
#include <QLocale>

namespace {

// Locale comparisons may return any magnitude; callers get only the sign.
int Sign(int v) { return (v > 0) - (v < 0); }

// With NaN both tests fail, so NaN compares equal to everything.
template <typename T>
int CompareValues(T a, T b) { return (a > b) - (a < b); }

bool StartsWithQita(const QString& s)
{
    return s.startsWith(QStringLiteral("其它")) || s.startsWith(QStringLiteral("其他"));
}

int CompareTextIgnoringCase(const QString& s1, const QString& s2)
{
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return Sign(collator.compare(s1, s2));
}

} // namespace

int TxCompareASC::CompareNumber(qint64 a, qint64 b) { return CompareValues(a, b); }
int TxCompareASC::CompareNumber_2(quint64 a, quint64 b) { return CompareValues(a, b); }
int TxCompareASC::CompareNumber_3(double a, double b) { return CompareValues(a, b); }

int TxCompareASC::CompareStr(const QString& s1, const QString& s2)
{
    return Sign(QString::localeAwareCompare(s1, s2));
}

int TxCompareASC::CompareStr_QitaToBottom(const QString& s1, const QString& s2)
{
    const bool q1 = StartsWithQita(s1);
    const bool q2 = StartsWithQita(s2);
    if (q1 != q2)
        return q1 ? 1 : -1;
    // Two texts on the same side are ordered by the case-insensitive collator.
    return CompareTextIgnoringCase(s1, s2);
}

int TxCompareASC::CompareIDs_ByIntegerList(int a, int b, const QList<int>& list)
{
    if (a == b)
        return 0;
    // 0 sorts after every non-zero identifier, even one that is in the list.
    if (a == 0)
        return 1;
    if (b == 0)
        return -1;
    const qsizetype ia = list.indexOf(a);
    const qsizetype ib = list.indexOf(b);
    // Two unlisted identifiers both give -1 and compare equal. For duplicates in the list, indexOf
    // finds the first.
    if (ia == ib)
        return 0;
    if (ia < 0)
        return 1;
    if (ib < 0)
        return -1;
    return ia < ib ? -1 : 1;
}

int TxCompareASC::CompareBoolean(bool b1, bool b2) { return CompareValues(int(b1), int(b2)); }
