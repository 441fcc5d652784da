#pragma once

#include <QList>
#include <QString>

// Comparisons for sorting: -1, 0 or 1 as the first value sorts before, with or after the second.
class TxCompareASC {
public:
    static int CompareNumber(qint64 a, qint64 b);
    static int CompareNumber_2(quint64 a, quint64 b);
    static int CompareNumber_3(double a, double b);
    // The user's locale order, case-sensitive.
    static int CompareStr(const QString& s1, const QString& s2);
    // The locale order ignoring case, but texts starting with "其它" or "其他" ("other") go last.
    static int CompareStr_QitaToBottom(const QString& s1, const QString& s2);
    // Identifiers in the order of a stored list: 0 and unlisted identifiers go last.
    static int CompareIDs_ByIntegerList(int a, int b, const QList<int>& list);
    static int CompareBoolean(bool b1, bool b2);   // false first
};
