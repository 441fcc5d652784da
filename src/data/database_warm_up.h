#pragma once

#include <QString>

// The embedded engine needs a few hundred milliseconds for the first attachment of a process
// (it loads its character conversions). Start attaches the database file on a thread of its own
// while the window is being built; the program's own attachment then waits for it (Wait) and
// is quick, and Release lets the early one go once the program's is open. Without Start, Wait
// and Release do nothing; an early attachment that failed changes nothing either (the program's
// own attachment reports the failure as always).
class TDatabaseWarmUp {
public:
    static void Start(const QString& AFdbFilePath);
    static void Wait();
    static void Release();
};
