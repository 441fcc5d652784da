/*
 * Decides which saved versions of one note the keeping schedule gives up, and turns byte counts
 * into short text. Doomed walks the versions newest first. The first version it meets in a day or
 * month is the one that stays, and the newest survivors use up the byte budget before older ones.
 */
#include "kiblets/007/note_history.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <cmath>

QList<int> TxNoteHistory::Doomed(std::vector<T007VersionStamp> AVersions, TDateTime ANow,
                                 const T007HistorySettings& ASettings)
{
    // Newest first; equal times by identifier, the later write being the newer.
    std::sort(AVersions.begin(), AVersions.end(), [](const T007VersionStamp& a, const T007VersionStamp& b) {
        // Equal save times are ordered by HistoryID, larger first, so the order is total and the
        // result does not depend on the order the caller passed.
        return a.SavedAt != b.SavedAt ? a.SavedAt > b.SavedAt : a.HistoryID > b.HistoryID;
    });
    QList<int> doomed;
    // Days and months that already keep a (newer) version.
    QSet<qint64> days;
    QSet<int> months;
    qint64 total = 0;
    bool full = false;
    for (const T007VersionStamp& v : AVersions) {
        const double age = ANow - v.SavedAt;
        const qint64 day = static_cast<qint64>(std::floor(v.SavedAt));
        const QDate date = TDateTimeToQDate(v.SavedAt);
        // One number per calendar month: year 1 month 12 gives 24 and year 2 month 1 gives 25, so
        // different months never share a key.
        const int month = date.year() * 12 + date.month();
        bool keep = true;
        // Example with KeepAllDays 7 and KeepDailyDays 90: a version 30 days old stays only if no
        // newer kept version has the same day number; one 120 days old stays only if its month has
        // none.
        if (age > ASettings.KeepDailyDays)
            keep = !months.contains(month);
        else if (age > ASettings.KeepAllDays)
            keep = !days.contains(day);
        // The budget counts only versions that would otherwise stay. With a 10 MB limit, 9 MB
        // already kept and a next version of 2 MB, full latches, and that version and every older
        // one go.
        if (keep && !full) {
            if (total + v.Size > ASettings.MaxBytesPerNote)
                full = true;   // from here on everything older goes
            else
                total += v.Size;
        }
        if (!keep || full) {
            doomed << v.HistoryID;
            continue;
        }
        // Only versions that stay mark their day and month, so a doomed version leaves them free
        // for the next older one.
        days.insert(day);
        months.insert(month);
    }
    return doomed;
}

QString TxNoteHistory::SizeText(qint64 ABytes)
{
    // Units of 1024 with one decimal: 1229 bytes gives "1.2 KB"; anything under 1024 is a whole
    // byte count.
    if (ABytes < 1024)
        return QStringLiteral("%1 字节").arg(ABytes);
    if (ABytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(ABytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(ABytes / (1024.0 * 1024.0), 0, 'f', 1);
}
