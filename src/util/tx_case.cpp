/*
 * Maps signs, pairs of flags, radio-button states and list positions to small integers for switch
 * statements. The pointer and string variants all reduce to Get4Cases_TwoBoolean.
 */
#include "util/tx_case.h"

int TxCase::Get3Cases_Number(qint64 n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
// A NaN fails both comparisons and gives 0.
int TxCase::Get3Cases_Number(double n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

// Example: a true and b false give 10 + 0 = 10.
int TxCase::Get4Cases_TwoBoolean(bool a, bool b) { return (a ? 10 : 0) + (b ? 1 : 0); }
int TxCase::Get4Cases_IsNil(const void* a, const void* b) { return Get4Cases_TwoBoolean(a != nullptr, b != nullptr); }
int TxCase::Get4Cases_TwoPointer(const void* a, const void* b) { return Get4Cases_TwoBoolean(a != nullptr, b != nullptr); }
int TxCase::Get4Cases_TwoValidPointer(const void* a, const void* b) { return Get4Cases_TwoBoolean(a != nullptr, b != nullptr); }

int TxCase::Get4Cases_TwoString_EmptyOrNot(const QString& a, const QString& b)
{
    return Get4Cases_TwoBoolean(!a.isEmpty(), !b.isEmpty());
}

int TxCase::GetNNCases_NN(int a, int b) { return a * 10 + b; }

int TxCase::GetRadioButtonsCases(bool rb1Checked, bool rb2Checked)
{
    // A checked second button wins over the first.
    if (rb2Checked)
        return 2;
    return rb1Checked ? 1 : 0;
}

int TxCase::GetRadioButtonsCases_2(bool rb1Checked, bool rb2Checked, bool rb3Checked)
{
    if (rb3Checked)
        return 3;
    return GetRadioButtonsCases(rb1Checked, rb2Checked);
}

int TxCase::IndexOf_012345(qint64 v, const QList<qint64>& items) { return int(items.indexOf(v)); }
int TxCase::IndexOf_012345(const QString& v, const QStringList& items) { return int(items.indexOf(v)); }
// An absent v gives -1 + 1 = 0.
int TxCase::IndexOf_123456(qint64 v, const QList<qint64>& items) { return IndexOf_012345(v, items) + 1; }
int TxCase::IndexOf_123456(const QString& v, const QStringList& items) { return IndexOf_012345(v, items) + 1; }
