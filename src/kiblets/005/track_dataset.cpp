/*
 * Fills the grid's calculated text fields of a row from its data fields. Each function quietly
 * does nothing when the dataset is null or when either the source or the target field is missing.
 */
#include "kiblets/005/track_dataset.h"

#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/005/express_company.h"
#include "kiblets/005/wx_express_utils.h"
#include "util/tx_date_time.h"

namespace {

bool SourceAndTarget(TDataSet* ADataSet, const char* ASource, const char* ATarget, TField*& source, TField*& target)
{
    // A null dataset yields two null fields, so the caller returns false without touching
    // anything.
    source = ADataSet ? ADataSet->FindField(QLatin1String(ASource)) : nullptr;
    target = ADataSet ? ADataSet->FindField(QLatin1String(ATarget)) : nullptr;
    return source && target;
}

} // namespace

void T005WxExpressTrackDataSet::Calc_CompanyName(TDataSet* ADataSet)
{
    TField* source = nullptr;
    TField* target = nullptr;
    if (!SourceAndTarget(ADataSet, "CompanyID", "Calc_CompanyName", source, target))
        return;
    // Before the courier list exists, or for an identifier it does not hold, the name is left
    // empty.
    target->SetAsString(ExpressCompanies ? ExpressCompanies->GetCompanyName_ByCompanyID(source->AsInteger())
                                         : QString());
}

void T005WxExpressTrackDataSet::Calc_ReceiverAddress(TDataSet* ADataSet)
{
    TField* source = nullptr;
    TField* target = nullptr;
    if (SourceAndTarget(ADataSet, "ReceiverAddress", "Calc_ReceiverAddress", source, target))
        target->SetAsString(TMyUtil::GetLine_ReceiverAddress(source->AsString()));
}

void T005WxExpressTrackDataSet::Calc_CreationDateTime(TDataSet* ADataSet)
{
    TField* source = nullptr;
    TField* target = nullptr;
    if (SourceAndTarget(ADataSet, "CreationDateTime", "Calc_CreationDateTime", source, target))
        target->SetAsString(source->IsNull() ? QString()
                                             : TxDateTime::ToChsReadable_YYYYMMDD_Today012(source->AsDateTime()));
}
