/*
 * Fills the calculated fields of a note list row: readable creation and update dates, and a
 * picture index taken from the flag. Each function looks its fields up by name on the dataset it
 * is given. It returns without writing when the dataset or either field is missing, so it can
 * serve datasets that lack those columns.
 */
#include "kiblets/007/article_dataset.h"

#include "data/dataset.h"
#include "data/field.h"
#include "util/tx_date_time.h"

void T007ArticleDataSet::Calc_CreationDateTime(TDataSet* ADataSet)
{
    TField* source = ADataSet ? ADataSet->FindField(QStringLiteral("CreationDateTime")) : nullptr;
    TField* target = ADataSet ? ADataSet->FindField(QStringLiteral("Calc_CreationDateTime")) : nullptr;
    if (!source || !target)
        return;
    // A null source date leaves the calculated text empty instead of formatting a zero date.
    target->SetAsString(source->IsNull() ? QString()
                                         : TxDateTime::ToChsReadable_YYYYMMDD_Today012(source->AsDateTime()));
}

void T007ArticleDataSet::Calc_UpdateDateTime(TDataSet* ADataSet)
{
    TField* source = ADataSet ? ADataSet->FindField(QStringLiteral("UpdateDateTime")) : nullptr;
    TField* target = ADataSet ? ADataSet->FindField(QStringLiteral("Calc_UpdateDateTime")) : nullptr;
    if (!source || !target)
        return;
    target->SetAsString(source->IsNull() ? QString()
                                         : TxDateTime::ToChsReadable_YYYYMMDD_HHNN_Today012(source->AsDateTime()));
}

void T007ArticleDataSet::Calc_Image(TDataSet* ADataSet)
{
    TField* flag = ADataSet ? ADataSet->FindField(QStringLiteral("Flag")) : nullptr;
    TField* target = ADataSet ? ADataSet->FindField(QStringLiteral("Calc_Image")) : nullptr;
    if (!flag || !target)
        return;
    const int value = flag->AsInteger();
    // Flag 0 has no picture and becomes -1; any other value passes through unchanged, so 2 stays
    // 2. This matches Init_List, which gives flags 1 to 3 the image indexes 1 to 3.
    target->SetAsInteger(value != 0 ? value : -1);
}
