#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Turns combinations of conditions into case numbers, so that callers can switch on them.
class TxCase {
public:
    static int Get3Cases_Number(qint64 n);          // -1, 0, 1 by sign
    static int Get3Cases_Number(int n) { return Get3Cases_Number(qint64(n)); }
    static int Get3Cases_Number(double n);
    // 0 (neither), 1 (only b), 10 (only a), 11 (both).
    static int Get4Cases_TwoBoolean(bool a, bool b);
    static int Get4Cases_IsNil(const void* a, const void* b);            // by "is assigned"
    static int Get4Cases_TwoPointer(const void* a, const void* b);
    static int Get4Cases_TwoValidPointer(const void* a, const void* b);
    static int Get4Cases_TwoString_EmptyOrNot(const QString& a, const QString& b);  // by "not empty"
    static int GetNNCases_NN(int a, int b);                                  // a * 10 + b
    // The number of the last checked button, 0 when none is checked.
    static int GetRadioButtonsCases(bool rb1Checked, bool rb2Checked);
    static int GetRadioButtonsCases_2(bool rb1Checked, bool rb2Checked, bool rb3Checked);
    // Position of v counted from 0 (-1 when absent) or from 1 (0 when absent).
    static int IndexOf_012345(qint64 v, const QList<qint64>& items);
    static int IndexOf_012345(const QString& v, const QStringList& items);
    static int IndexOf_123456(qint64 v, const QList<qint64>& items);
    static int IndexOf_123456(const QString& v, const QStringList& items);
};
