/*
 * Turns free text into numbers and statistics. DoStat_ByMemoText cleans each line, keeps parsed
 * values as TNumber items and records unparsable lines as TError entries with their line index.
 * The statistics getters and sorts then work only on the kept items, and each getter returns 0 on
 * an empty list. TMemoStat runs the same analysis and copies the lines and errors into its own
 * fields. TMySumResult gathers the row numbers of invalid rows for the grids.
 */
#include "kiblets/001/number_list.h"

#include "util/number_text.h"
#include "util/tx_str.h"

#include <cmath>

namespace {
const QString kJoin = QStringLiteral("、");
}

void TErrorList::AddOne(int ALineIndex, const QString& ALineString, const QString& ANumberString)
{
    auto error = std::make_unique<TError>();
    error->FLineIndex = ALineIndex;
    error->FLineString = ALineString;
    error->FNumberString = ANumberString;
    FItems.push_back(std::move(error));
}

QString TErrorList::GetLineIndexs() const
{
    QStringList numbers;
    // FLineIndex is zero-based, so one is added for display.
    for (const auto& e : FItems)
        numbers << QString::number(e->FLineIndex + 1);
    return numbers.join(kJoin);
}

QString TNumberList::CleanLine(const QString& ALine)
{
    // Everything from the first "//" on is a comment, so "5 // rent" cleans to "5" and "// note"
    // cleans to nothing.
    const int comment = xIndexOfIgnoreCase(ALine, QStringLiteral("//"));
    return xTrim(comment >= 0 ? ALine.left(comment) : ALine);
}

bool TNumberList::TryParseNumber(const QString& ACleanText, double& AValue)
{
    return !ACleanText.isEmpty() && TryStrToFloat(ACleanText, AValue);
}

void TNumberList::Clear()
{
    FItems.clear();
    FOriginalLines.clear();
    FErrorLineList.Clear();
}

void TNumberList::DoStat_ByMemoText(const QString& AText)
{
    // Starts from nothing so repeated calls do not pile up items or errors.
    Clear();
    FOriginalLines = TxStr::SplitLines(AText);
    for (int i = 0; i < FOriginalLines.size(); ++i) {
        const QString& line = FOriginalLines.at(i);
        const QString clean = CleanLine(line);
        if (clean.isEmpty())
            continue;
        double value = 0;
        if (TryParseNumber(clean, value)) {
            auto number = std::make_unique<TNumber>();
            number->LineString = line;
            number->NumberString = clean;
            number->NumberAsFloat = value;
            FItems.push_back(std::move(number));
        } else {
            // Keeps the index i over all lines, blank ones included, so the reported numbers match
            // the lines the user sees.
            FErrorLineList.AddOne(i, line, clean);
        }
    }
}

double TNumberList::GetSumValue() const
{
    double sum = 0;
    for (const auto& n : FItems)
        sum += n->NumberAsFloat;
    return sum;
}

double TNumberList::GetMaxValue() const
{
    if (FItems.empty())
        return 0;
    // Seeded with the first item rather than 0, so a list like -3, -7 gives -3 and not 0.
    double value = FItems.front()->NumberAsFloat;
    for (const auto& n : FItems)
        value = qMax(value, n->NumberAsFloat);
    return value;
}

double TNumberList::GetMinValue() const
{
    if (FItems.empty())
        return 0;
    double value = FItems.front()->NumberAsFloat;
    for (const auto& n : FItems)
        value = qMin(value, n->NumberAsFloat);
    return value;
}

double TNumberList::GetAvgValue() const
{
    return FItems.empty() ? 0 : GetSumValue() / double(FItems.size());
}

double TNumberList::GetSumValue_ExcludeMinMax() const
{
    // With two or fewer items, dropping the extremes leaves nothing. For 1, 5, 9 the result is 15
    // - 9 - 1 = 5, and only one copy of the maximum and minimum is removed even when values
    // repeat.
    if (FItems.size() <= 2)
        return 0;
    return GetSumValue() - GetMaxValue() - GetMinValue();
}

double TNumberList::GetAvgValue_ExcludeMinMax() const
{
    if (FItems.size() <= 2)
        return 0;
    // Divides by the count left after dropping one maximum and one minimum, so 1, 5, 9 gives 5 / 1
    // = 5.
    return GetSumValue_ExcludeMinMax() / double(FItems.size() - 2);
}

double TNumberList::GetFC_Variance() const
{
    if (FItems.empty())
        return 0;
    const double avg = GetAvgValue();
    double sum = 0;
    // Population variance, divided by n and not n - 1: for 2 and 4 the mean is 3, the squared
    // deviations are 1 + 1, and the result is 1.
    for (const auto& n : FItems)
        sum += (n->NumberAsFloat - avg) * (n->NumberAsFloat - avg);
    return sum / double(FItems.size());
}

double TNumberList::GetFC_StandardDeviation() const
{
    return FItems.empty() ? 0 : std::sqrt(GetFC_Variance());
}

void TNumberList::ExchangeSort(bool AAscending)
{
    const size_t n = FItems.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const double a = FItems[i]->NumberAsFloat;
            const double b = FItems[j]->NumberAsFloat;
            // Each later item is compared with position i and swapped when out of order, so after
            // pass i that position holds the smallest (or largest) remaining value. The sort is
            // O(n²), and items with equal values may change their relative order.
            if (AAscending ? a > b : a < b)
                std::swap(FItems[i], FItems[j]);
        }
    }
}

void TNumberList::Sort_ASC() { ExchangeSort(true); }

void TNumberList::Sort_DESC() { ExchangeSort(false); }

QString TNumberList::GetLineStringsText() const
{
    QStringList lines;
    // Uses the cleaned text, so comments are gone, and after a sort the lines come out in sorted
    // order.
    for (const auto& n : FItems)
        lines << n->NumberString;
    return lines.join(QLatin1Char('\n'));
}

void TMemoStat::Stat_ByMemoText(const QString& AText)
{
    FNumberList.DoStat_ByMemoText(AText);
    // Copies the lines and errors out of FNumberList so that TMemoStat's own fields reflect only
    // the latest call. Each TError is rebuilt because the list owns its items through unique_ptr.
    FOriginalLines = FNumberList.FOriginalLines;
    FErrorList.Clear();
    for (int i = 0; i < FNumberList.FErrorLineList.Count(); ++i) {
        const TError* e = FNumberList.FErrorLineList.Items(i);
        FErrorList.AddOne(e->FLineIndex, e->FLineString, e->FNumberString);
    }
}

void TMySumResult::AddErrorRow(int ARowNumber)
{
    ErrorRows = xJoinText(ErrorRows, QString::number(ARowNumber), kJoin);
    // Any error row marks the whole result unsuccessful, while the grid's DoSum still totals the
    // valid rows.
    IsSuccess = false;
}
