/*
 * Sets up a dataset over the saved sums. DeclareFields adds the stored columns and four string
 * calculated fields, then installs CalcFields as the per-row calculation. CalcFields fills those
 * fields from the row's Kind. Kind 3 rows show a money amount and a quantity total, while other
 * kinds show a plain number and a count.
 */
#include "kiblets/001/sum_dataset.h"

#include "data/dataset.h"
#include "data/field.h"
#include "util/number_text.h"
#include "util/tx_date_time.h"
#include "util/tx_str.h"

#include <QStringList>

namespace {

// A missing field is skipped, so a dataset lacking one calculated field still gets the others.
void SetCalc(TDataSet* ADataSet, const char* AName, const QString& AValue)
{
    if (TField* f = ADataSet->FindField(QLatin1String(AName)))
        f->SetAsString(AValue);
}

} // namespace

void T001_Sum_DataSet::DeclareFields(TDataSet* ADataSet)
{
    // Declared in the order listed; all ten are the stored columns of the saved-sum table.
    for (const char* name : {"SUMID", "KIND", "INPUTVALUESTEXT", "INPUTVALUESDESC", "NUMBERCOUNT", "SUMQTY", "SUMVALUE",
                             "CREATIONDATETIME", "REMARK", "TITLE"})
        ADataSet->AddDataField(QLatin1String(name));
    ADataSet->AddCalcField(QStringLiteral("Calc_CreationDateTime"), ftString, 40);
    ADataSet->AddCalcField(QStringLiteral("Calc_SumValue"), ftString, 40);
    ADataSet->AddCalcField(QStringLiteral("Calc_NumberCount_SumQty"), ftString, 40);
    ADataSet->AddCalcField(QStringLiteral("Calc_InputValuesText"), ftString, 2000);
    ADataSet->OnCalcFields = [](TDataSet* ds) { CalcFields(ds); };
}

void T001_Sum_DataSet::CalcFields(TDataSet* ADataSet)
{
    if (!ADataSet)
        return;
    TField* kindField = ADataSet->FindField(QStringLiteral("Kind"));
    // A missing Kind counts as 0, which takes the non-money branches below.
    const int kind = kindField ? kindField->AsInteger() : 0;

    TField* creation = ADataSet->FindField(QStringLiteral("CreationDateTime"));
    // A null creation time shows as nothing rather than as a converted default date.
    SetCalc(ADataSet, "Calc_CreationDateTime",
            !creation || creation->IsNull()
                ? QString()
                : TxDateTime::ToChsReadable_SuffixToday123(QStringLiteral("yyyy-mm-dd hh:nn"), creation->AsDateTime()));

    TField* sumValue = ADataSet->FindField(QStringLiteral("SumValue"));
    const double value = sumValue ? sumValue->AsFloat() : 0;
    // Kind 3 is money and shows a currency sign before a two-place fixed amount; other kinds use
    // general float format.
    SetCalc(ADataSet, "Calc_SumValue",
            kind == 3 ? QStringLiteral("￥") + FormatFixed(value, 2) : FloatToStrGeneral(value));

    TField* count = ADataSet->FindField(QStringLiteral("NumberCount"));
    TField* qty = ADataSet->FindField(QStringLiteral("SumQty"));
    // One column serves both modes: the quantity total for kind 3 and the count of numbers
    // otherwise.
    SetCalc(ADataSet, "Calc_NumberCount_SumQty",
            kind == 3 ? FloatToStrGeneral(qty ? qty->AsFloat() : 0) : QString::number(count ? count->AsInteger() : 0));

    TField* input = ADataSet->FindField(QStringLiteral("InputValuesText"));
    const QString text = input ? input->AsString() : QString();
    // Kinds 0 and 1 hold multi-line text. Each line loses its '?' characters and is trimmed, blank
    // lines are dropped, and the rest are joined with a full-width comma, so "3\n\n 4?" gives
    // "3，4". Other kinds show the stored text as it is.
    if (kind == 0 || kind == 1) {
        QStringList parts;
        for (QString line : TxStr::SplitLines(text)) {
            line.remove(QLatin1Char('?'));
            line = xTrim(line);
            if (!line.isEmpty())
                parts << line;
        }
        SetCalc(ADataSet, "Calc_InputValuesText", parts.join(QStringLiteral("，")));
    } else {
        SetCalc(ADataSet, "Calc_InputValuesText", text);
    }
}
