/*
 * Checks the text forms of exam speed, time used and right rate, and the fixed list of speed units
 * with their menu captions. Speed0 gives the total time for the questions answered, or with a
 * countdown the questions answered per countdown. A unit's text scales the same time to a fixed
 * number of questions, or the answered count to a fixed number of minutes.
 */
#include "kiblets/004/psm_speed.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PsmSpeed, SpeedTexts)
{
    const TPsmSpeedUnitList units;
    struct Case {
        const char* Unit;   // "" for Speed0 without countdown, "countdown:N" for Speed0 with one
        qint64 Ms;
        int Answered;
        const char* Text;
    };
    // Worked examples: 1Minutes with 15 answered in 61440 ms gives 15 × 60000 / 61440 ≈ 14.65,
    // shown as 14; 120Questions with 20 in 61000 ms gives 3050 ms each × 120 = 366000 ms, six
    // minutes six seconds. Zero time or zero answered gives the no-record text.
    const Case cases[] = {
        {"", 90000, 30, "1分30秒/30题"},
        {"", 65000, 12, "1分 5秒/12题"},
        {"", 59499, 20, "59秒/20题"},
        {"", 59500, 20, "1分 0秒/20题"},   // 59.5 s rounds to the even 60
        {"", 2500, 1, "2秒/1题"},          // 2.5 s rounds to the even 2
        {"countdown:5", 300000, 42, "42题/5分钟"},
        {"10Questions", 90000, 30, "30秒/10题"},
        {"1Minutes", 61440, 15, "14题/1分钟"},
        {"1Minutes", 60000, 10, "10题/1分钟"},   // exactly ten, never 9.99...
        {"5Minutes", 90000, 30, "100题/5分钟"},
        {"100Questions", 90000, 30, "5分 0秒/100题"},
        {"120Questions", 61000, 20, "6分 6秒/120题"},
        {"1Questions", 1500, 1, "2秒/1题"},
        {"10Questions", 0, 5, "无记录"},
        {"10Questions", 5000, 0, "无记录"},
        {"nosuchunit", 90000, 30, "100题/5分钟"},   // an unknown unit reads as 5Minutes
        {"1MINUTES", 61440, 15, "14题/1分钟"},     // names ignore case
    };
    for (const Case& c : cases) {
        const QString unit = QString::fromUtf8(c.Unit);
        QString text;
        // The empty unit and the countdown form go to GetSpeed0String; mid(10) drops the ten
        // characters of "countdown:", so "countdown:5" passes 5.
        if (unit.isEmpty())
            text = TPsmExamUtils::GetSpeed0String(0, c.Ms, c.Answered);
        else if (unit.startsWith(QLatin1String("countdown:")))
            text = TPsmExamUtils::GetSpeed0String(unit.mid(10).toInt(), c.Ms, c.Answered);
        else
            text = units.GetSpeedText(unit, c.Ms, c.Answered);
        EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Unit << " " << c.Ms << " " << c.Answered;
    }
}

TEST(PsmSpeed, TimeUsedAndRateTexts)
{
    // Unlike Speed0, whole minutes drop the seconds and no space pads them; 120400 ms rounds to
    // 120 s and so reads as two minutes, and anything under half a second reads as zero minutes
    // zero seconds.
    const std::pair<qint64, const char*> times[] = {
        {0, "0分0秒"}, {499, "0分0秒"}, {1500, "2秒"}, {59000, "59秒"}, {60000, "1分钟"},
        {120400, "2分钟"}, {61000, "1分1秒"}, {754000, "12分34秒"},
    };
    for (const auto& t : times)
        EXPECT_EQ(TPsmExamUtils::TimeUsedText(t.first), QString::fromUtf8(t.second)) << t.first;
    // From the counts, not from the two-decimal stored fraction (0.67 would say 67.00%).
    EXPECT_EQ(TPsmExamUtils::RightRateText(2, 3), QStringLiteral("66.67%"));
    EXPECT_EQ(TPsmExamUtils::RightRateText(0, 0), QStringLiteral("0.00%"));
    EXPECT_EQ(TPsmExamUtils::RightRateText(20, 20), QStringLiteral("100.00%"));
}

TEST(PsmSpeed, UnitListAndMenuCaptions)
{
    const TPsmSpeedUnitList units;
    QStringList names, captions;
    for (int i = 0; i < units.Count(); ++i) {
        names << units.Items(i).SpeedUnitName;
        captions << units.Items(i).MenuCaption();
    }
    // Minute units come first, then question units, each in rising order, 13 in all.
    EXPECT_EQ(names, (QStringList{"1Minutes", "5Minutes", "6Minutes", "8Minutes", "10Minutes", "1Questions",
                                  "10Questions", "20Questions", "50Questions", "60Questions", "80Questions",
                                  "100Questions", "120Questions"}));
    EXPECT_EQ(captions.first(), QStringLiteral("xx题 / 1分钟"));
    EXPECT_EQ(captions.last(), QStringLiteral("xx分钟xx秒 / 120题"));
    EXPECT_EQ(units.Find_ByName(QStringLiteral("nosuch")), nullptr);
    EXPECT_EQ(units.UnitOrDefault(QString()).SpeedUnitName, QStringLiteral("5Minutes"));
}
