#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One valid number found in a line of free text.
class TNumber {
public:
    QString LineString;     // the line as typed
    QString NumberString;   // without its comment, trimmed: the text that was parsed
    double NumberAsFloat = 0;
};

// One line that holds no valid number.
class TError {
public:
    int FLineIndex = 0;     // zero-based
    QString FLineString;
    QString FNumberString;
};

class TErrorList {
public:
    void AddOne(int ALineIndex, const QString& ALineString, const QString& ANumberString);
    // The one-based line numbers joined by "、" ("1、3").
    QString GetLineIndexs() const;
    int Count() const { return static_cast<int>(FItems.size()); }
    const TError* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TError>> FItems;
};

// The numbers of a free text, one per line: the comment from the first "//" on is dropped, the
// rest trimmed; an empty rest is skipped, anything but one plain decimal number is an error line.
class TNumberList {
public:
    QStringList FOriginalLines;
    TErrorList FErrorLineList;

    // The cleaned text of a line and whether it is a number (AValue set then). Empty cleaned
    // texts are neither numbers nor errors.
    static QString CleanLine(const QString& ALine);
    static bool TryParseNumber(const QString& ACleanText, double& AValue);

    void DoStat_ByMemoText(const QString& AText);
    void Clear();

    int Count() const { return static_cast<int>(FItems.size()); }
    const TNumber* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }

    double GetSumValue() const;
    double GetMaxValue() const;
    double GetMinValue() const;
    double GetAvgValue() const;
    double GetSumValue_ExcludeMinMax() const;
    double GetAvgValue_ExcludeMinMax() const;
    double GetFC_Variance() const;
    double GetFC_StandardDeviation() const;
    void Sort_ASC();
    void Sort_DESC();
    // The NumberString of every item, one per line.
    QString GetLineStringsText() const;
    bool GetHasError() const { return FErrorLineList.Count() > 0; }

private:
    void ExchangeSort(bool AAscending);

    std::vector<std::unique_ptr<TNumber>> FItems;
};

// The analyser of the free-text mode.
class TMemoStat {
public:
    QStringList FOriginalLines;
    TNumberList FNumberList;
    TErrorList FErrorList;

    void Stat_ByMemoText(const QString& AText);
    int GetNumberCount() const { return FNumberList.Count(); }
    double GetSumValue() const { return FNumberList.GetSumValue(); }
    bool GetIsExistError() const { return FErrorList.Count() > 0; }
};

// The result of the last summation of an input frame.
struct TMySumResult {
    bool IsSuccess = true;
    QString ErrorRows;      // one-based numbers of the invalid lines or rows, joined by "、"
    int NumberCount = 0;
    double SumQty = 0;      // money grid: the quantity column's total
    double SumValue = 0;

    void Reset() { *this = TMySumResult(); }
    // Adds a row number to ErrorRows and clears IsSuccess.
    void AddErrorRow(int ARowNumber);
};
