#pragma once

#include "util/tdatetime.h"

#include <QList>
#include <QString>

#include <vector>

// How long the saved versions of a note are kept, and how much of them.
struct T007HistorySettings {
    int KeepAllDays = 7;          // every version younger than this
    int KeepDailyDays = 90;       // then the last version of each day, up to this age
    int MaxBytesPerNote = 10 * 1024 * 1024;   // then the last of each month; the oldest go past this
    int DeletedKeepDays = 30;     // a deleted note's history, counted from its deletion
};

// One saved version as the thinning sees it.
struct T007VersionStamp {
    int HistoryID = 0;
    TDateTime SavedAt = 0;   // when this text was saved
    qint64 Size = 0;         // bytes of its title and text
};

class TxNoteHistory {
public:
    // The versions of one note that the schedule gives up at ANow: all versions of the last
    // KeepAllDays days stay; older ones up to KeepDailyDays keep the newest of each day; older
    // still the newest of each month. Of what stays, the newest versions are kept while their
    // sizes together fit MaxBytesPerNote; the older ones go. AVersions in any order.
    static QList<int> Doomed(std::vector<T007VersionStamp> AVersions, TDateTime ANow,
                             const T007HistorySettings& ASettings);
    // "1.2 KB", "356 字节", "3.4 MB".
    static QString SizeText(qint64 ABytes);
};
