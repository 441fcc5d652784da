/*
 * Maps the note history settings to the options file and clamps what is read. The size limit is
 * stored in whole megabytes, and HistoryOptions007 hands out a single shared instance.
 */
#include "kiblets/007/note_history_options.h"

#include <QtGlobal>

void T007HistoryOptions::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    const T007HistorySettings d;
    // Bytes become whole megabytes, so a limit of 10.5 MiB is written as 10.
    int megabytes = Values.MaxBytesPerNote / (1024 * 1024);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("KeepAllDays"), Values.KeepAllDays, d.KeepAllDays, true);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("KeepDailyDays"), Values.KeepDailyDays, d.KeepDailyDays, true);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("MaxMegabytesPerNote"), megabytes,
                  d.MaxBytesPerNote / (1024 * 1024), true);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("DeletedKeepDays"), Values.DeletedKeepDays,
                  d.DeletedKeepDays, true);
    if (AOp == rwRead) {
        // Megabytes are clamped to 1..1024 before multiplying, so the int product is at most 2^30
        // and cannot overflow.
        Values.MaxBytesPerNote = qBound(1, megabytes, 1024) * 1024 * 1024;
        Values = Bounded(Values);
    }
}

T007HistorySettings T007HistoryOptions::Bounded(const T007HistorySettings& ASettings)
{
    T007HistorySettings s = ASettings;
    s.KeepAllDays = qBound(1, s.KeepAllDays, 365);
    // The daily span never ends before the keep-all span: 30 for all days and 10 for daily gives
    // 30 and 30.
    s.KeepDailyDays = qBound(s.KeepAllDays, s.KeepDailyDays, 3650);
    s.MaxBytesPerNote = qBound(1024 * 1024, s.MaxBytesPerNote, 1024 * 1024 * 1024);
    s.DeletedKeepDays = qBound(1, s.DeletedKeepDays, 3650);
    return s;
}

T007HistoryOptions& HistoryOptions007()
{
    // Created on the first call and shared by every caller after it.
    static T007HistoryOptions options;
    return options;
}
