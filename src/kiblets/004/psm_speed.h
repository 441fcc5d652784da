#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Texts about time and speed in the drill. Seconds are milliseconds / 1000 rounded, halves to
// even; counts per time are computed in whole numbers, so 10 questions in exactly one minute
// read 10, never 9.
class TPsmExamUtils {
public:
    static qint64 RoundedSeconds(qint64 AMilliSeconds);
    // With a countdown: "%d题/%d分钟"; else "%d分%2d秒/%d题" from a minute on, "%d秒/%d题" below.
    static QString GetSpeed0String(int ALimitMinutes, qint64 AMilliSeconds, int AAnswered);
    // The time an exam took: "0分0秒", "%d分钟" for whole minutes, "%d秒" under a minute, else
    // "%d分%d秒".
    static QString TimeUsedText(qint64 AMilliSeconds);
    // The exam window's clock: "%d分%d秒" of whole seconds.
    static QString ClockText(qint64 ASeconds);
    // RightCount / QuestionCount as "%.2f%%" from the counts themselves (0 questions: "0.00%").
    static QString RightRateText(int ARightCount, int AQuestionCount);
};

// A unit the speed of an exam can be told in: questions per so many minutes, or time per so
// many questions.
class TPsmSpeedUnit {
public:
    TPsmSpeedUnit() = default;
    TPsmSpeedUnit(const QString& AName, int AMinutes, int AQuestions)
        : SpeedUnitName(AName), Minutes(AMinutes), Questions(AQuestions) {}

    QString SpeedUnitName;
    int Minutes = 0;
    int Questions = 0;

    // "无记录" without time or answers; a minutes unit "%d题/%d分钟"; a questions unit
    // "%d秒/%d题" or "%d分%2d秒/%d题".
    QString ToSpeedText(qint64 AMilliSeconds, int AAnswered) const;
    // The menu caption: "xx题 / %d分钟" or "xx分钟xx秒 / %d题".
    QString MenuCaption() const;
    bool IsQuestionsUnit() const { return Minutes <= 0 && Questions > 0; }
};

class TPsmSpeedUnitList {
public:
    TPsmSpeedUnitList();   // the 13 units, minutes first

    int Count() const { return static_cast<int>(FItems.size()); }
    const TPsmSpeedUnit& Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
    // Letter case ignored; null when none has the name.
    const TPsmSpeedUnit* Find_ByName(const QString& AName) const;
    // The unit of that name, else "5Minutes".
    const TPsmSpeedUnit& UnitOrDefault(const QString& AName) const;
    static QString DefaultUnitName() { return QStringLiteral("5Minutes"); }

    QString GetSpeedText(const QString& AUnitName, qint64 AMilliSeconds, int AAnswered) const;
    // With the unit the options name.
    QString GetSpeedText(qint64 AMilliSeconds, int AAnswered) const;

private:
    std::vector<TPsmSpeedUnit> FItems;
};
