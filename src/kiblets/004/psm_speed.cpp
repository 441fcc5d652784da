/*
 * Formats exam times, speeds and right rates for display, and holds the fixed list of speed units.
 * Every seconds text goes through RoundedSeconds. TPsmSpeedUnitList finds a unit by name or falls
 * back to the default unit, and that unit turns a time and an answer count into text. The overload
 * without a unit name takes it from the global PsmOptions when that is set.
 */
#include "kiblets/004/psm_speed.h"

#include "kiblets/004/options_004.h"
#include "host/globals.h"
#include "host/options.h"
#include "util/number_text.h"

namespace {

QString MinutesSeconds2(qint64 ASeconds)
{
    // The seconds are padded to two places with a space: 125 gives "2分 5秒".
    return QStringLiteral("%1分%2秒").arg(ASeconds / 60).arg(ASeconds % 60, 2);
}

} // namespace

qint64 TPsmExamUtils::RoundedSeconds(qint64 AMilliSeconds)
{
    // q truncates toward zero and r keeps the sign. 1500 gives q=1 and r=500; q is odd, so the
    // result is 2. 2500 stays 2, 2501 gives 3, and -1500 gives -2.
    qint64 q = AMilliSeconds / 1000;
    const qint64 r = AMilliSeconds % 1000;
    if (r > 500 || (r == 500 && q % 2 != 0))
        ++q;
    else if (r < -500 || (r == -500 && q % 2 != 0))
        --q;
    return q;
}

QString TPsmExamUtils::GetSpeed0String(int ALimitMinutes, qint64 AMilliSeconds, int AAnswered)
{
    // With a countdown, only the count and the time limit are shown.
    if (ALimitMinutes > 0)
        return QStringLiteral("%1题/%2分钟").arg(AAnswered).arg(ALimitMinutes);
    const qint64 s = RoundedSeconds(AMilliSeconds);
    if (s >= 60)
        return MinutesSeconds2(s) + QStringLiteral("/%1题").arg(AAnswered);
    return QStringLiteral("%1秒/%2题").arg(s).arg(AAnswered);
}

QString TPsmExamUtils::TimeUsedText(qint64 AMilliSeconds)
{
    const qint64 s = RoundedSeconds(AMilliSeconds);
    // Zero is handled before the whole-minute case, which would otherwise give "0分钟".
    if (s == 0)
        return QStringLiteral("0分0秒");
    if (s % 60 == 0)
        return QStringLiteral("%1分钟").arg(s / 60);
    if (s < 60)
        return QStringLiteral("%1秒").arg(s);
    // Unlike MinutesSeconds2, the seconds are unpadded: 125 s gives "2分5秒".
    return QStringLiteral("%1分%2秒").arg(s / 60).arg(s % 60);
}

QString TPsmExamUtils::ClockText(qint64 ASeconds)
{
    return QStringLiteral("%1分%2秒").arg(ASeconds / 60).arg(ASeconds % 60);
}

QString TPsmExamUtils::RightRateText(int ARightCount, int AQuestionCount)
{
    // 0 questions give 0; 2 of 3 give a rate of 66.666... before FormatFixed.
    const double rate = AQuestionCount > 0 ? 100.0 * ARightCount / AQuestionCount : 0.0;
    return FormatFixed(rate, 2) + QLatin1Char('%');
}

// ---- TPsmSpeedUnit --------------------------------------------------------------------------

QString TPsmSpeedUnit::ToSpeedText(qint64 AMilliSeconds, int AAnswered) const
{
    // This check also keeps both divisions below away from zero.
    if (AMilliSeconds == 0 || AAnswered == 0)
        return QStringLiteral("无记录");
    if (Minutes > 0) {
        // The count is truncated: 23 answers in 150000 ms with a 5-minute unit gives 23 × 300000 /
        // 150000 = 46.
        const qint64 n = qint64(AAnswered) * Minutes * 60000 / AMilliSeconds;
        return QStringLiteral("%1题/%2分钟").arg(n).arg(Minutes);
    }
    // The time is scaled to the unit's question count. With a 10-question unit, 4 answers in 30000
    // ms give 75000 ms, which is 75 s and "1分15秒/10题".
    const qint64 t = AMilliSeconds * Questions / AAnswered;
    const qint64 s = TPsmExamUtils::RoundedSeconds(t);
    if (s / 60 == 0)
        return QStringLiteral("%1秒/%2题").arg(s % 60).arg(Questions);
    return MinutesSeconds2(s) + QStringLiteral("/%1题").arg(Questions);
}

QString TPsmSpeedUnit::MenuCaption() const
{
    if (Minutes > 0)
        return QStringLiteral("xx题 / %1分钟").arg(Minutes);
    return QStringLiteral("xx分钟xx秒 / %1题").arg(Questions);
}

// ---- TPsmSpeedUnitList ----------------------------------------------------------------------

TPsmSpeedUnitList::TPsmSpeedUnitList()
{
    // Five minute units, then eight question units.
    for (int m : {1, 5, 6, 8, 10})
        FItems.emplace_back(QStringLiteral("%1Minutes").arg(m), m, 0);
    for (int q : {1, 10, 20, 50, 60, 80, 100, 120})
        FItems.emplace_back(QStringLiteral("%1Questions").arg(q), 0, q);
}

const TPsmSpeedUnit* TPsmSpeedUnitList::Find_ByName(const QString& AName) const
{
    for (const TPsmSpeedUnit& unit : FItems)
        if (unit.SpeedUnitName.compare(AName, Qt::CaseInsensitive) == 0)
            return &unit;
    return nullptr;
}

const TPsmSpeedUnit& TPsmSpeedUnitList::UnitOrDefault(const QString& AName) const
{
    if (const TPsmSpeedUnit* unit = Find_ByName(AName))
        return *unit;
    // Relies on the default name being in the list built by the constructor.
    return *Find_ByName(DefaultUnitName());
}

QString TPsmSpeedUnitList::GetSpeedText(const QString& AUnitName, qint64 AMilliSeconds, int AAnswered) const
{
    return UnitOrDefault(AUnitName).ToSpeedText(AMilliSeconds, AAnswered);
}

QString TPsmSpeedUnitList::GetSpeedText(qint64 AMilliSeconds, int AAnswered) const
{
    // Without PsmOptions the name is empty, which matches no unit and falls to the default.
    return GetSpeedText(PsmOptions ? PsmOptions->SpeedUnitName : QString(), AMilliSeconds, AAnswered);
}
