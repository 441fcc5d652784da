/*
 * Keeps the pending statement parameters and turns them into SQL and bound values. Each
 * TAnyFieldParam has a direction. In parameters become insert columns or update assignments, and
 * Where parameters become a " where a=:a and ..." clause. TAnyDB's Add*Param methods fill the
 * list, and BuildBoundParams converts it into TFbParams for the connection.
 * AddInParams_FromEntityInfo adds one In parameter for each readable, selected entity member.
 */
#include "data/any_db.h"

#include "data/any_db_detail.h"
#include "data/entity_info.h"
#include "util/tx_str.h"

using anydb_detail::EndsWithIgnoreCase;

// ---- TAnyFieldParamList ----

TAnyFieldParam* TAnyFieldParamList::Add()
{
    FList.push_back(std::make_unique<TAnyFieldParam>());
    // The list owns each parameter through unique_ptr; the returned pointer stays valid until that
    // entry is deleted.
    return FList.back().get();
}

void TAnyFieldParamList::Delete(int i)
{
    if (i >= 0 && i < GetCount())
        FList.erase(FList.begin() + i);
}

bool TAnyFieldParamList::DeleteParam(const QString& AParamName)
{
    // The search runs from the end and removes only the last match, of any direction;
    // InsertWithKey calls this in a loop until it returns false.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (xSameTextAscii(Items(i)->ParamName, AParamName)) {
            Delete(i);
            return true;
        }
    }
    return false;
}

TAnyFieldParam* TAnyFieldParamList::FindParam(const QString& AParamName, TAnyParamDirection ADirection) const
{
    for (const auto& p : FList) {
        // A match needs both the direction and the name (ASCII letter case ignored), so one name
        // can exist once as In and once as Where.
        if (p->ParamDirection == ADirection && xSameTextAscii(p->ParamName, AParamName))
            return p.get();
    }
    return nullptr;
}

int TAnyFieldParamList::InParamsCount() const
{
    int n = 0;
    for (const auto& p : FList) {
        if (p->ParamDirection == pdIn)
            ++n;
    }
    return n;
}

QString TAnyFieldParamList::GetWhereSqlText() const
{
    QStringList conditions;
    for (const auto& p : FList) {
        if (p->ParamDirection == pdWhere)
            conditions << p->FieldName + QStringLiteral("=:") + p->ParamName;
    }
    if (conditions.isEmpty())
        return QString();
    // For example, Where parameters ID and Kind give " where ID=:ID and Kind=:Kind".
    return QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

QString TAnyFieldParamList::GetInsertSqlText(const QString& ATableName) const
{
    QStringList fields;
    QStringList values;
    for (const auto& p : FList) {
        if (p->ParamDirection != pdIn)
            continue;
        fields << p->FieldName;
        values << QStringLiteral(":") + p->ParamName;
    }
    if (fields.isEmpty())
        return QString();
    // For example, In parameters A and B for table T give "Insert Into T(A,B) Values(:A,:B)"; with
    // no In parameters the result is empty.
    return QStringLiteral("Insert Into %1(%2) Values(%3)").arg(ATableName, fields.join(u','), values.join(u','));
}

QString TAnyFieldParamList::GetUpdateSqlText(const QString& ATableName) const
{
    QStringList sets;
    for (const auto& p : FList) {
        if (p->ParamDirection == pdIn)
            sets << p->FieldName + QStringLiteral("=:") + p->ParamName;
    }
    if (sets.isEmpty())
        return QString();
    // The trailing space lets a where clause be appended directly.
    return QStringLiteral("Update %1 Set %2 ").arg(ATableName, sets.join(u','));
}

// ---- Parameters ----

TAnyFieldParam* TAnyDB::AddParam(TAnyParamDirection ADirection, const QString& AFieldName, const QString& AParamName,
                                 const QVariant& AVariantValue)
{
    // An existing parameter with the same name and direction is reused and overwritten, so calling
    // AddInParam again for a field replaces its value instead of adding a duplicate.
    TAnyFieldParam* p = FAnyFieldParamList.FindParam(AParamName, ADirection);
    if (!p) {
        p = FAnyFieldParamList.Add();
        p->ParamDirection = ADirection;
    }
    p->FieldName = AFieldName;
    p->ParamName = AParamName;
    p->ParamValueType = vtVariant;
    p->VariantValue = AVariantValue;
    // A reused memo parameter turns back into a plain value, and its memo text is dropped.
    p->MemoValue.clear();
    return p;
}

TAnyFieldParam* TAnyDB::AddInParam(const QString& AFieldName, const QVariant& AVariantValue)
{
    return AddParam(pdIn, AFieldName, AFieldName, AVariantValue);
}

TAnyFieldParam* TAnyDB::AddInParam_Memo(const QString& AFieldName, const QString& S)
{
    // Always appends, without looking for an existing parameter of that name.
    TAnyFieldParam* p = FAnyFieldParamList.Add();
    p->ParamDirection = pdIn;
    p->FieldName = AFieldName;
    p->ParamName = AFieldName;
    p->ParamValueType = vtMemo;
    p->MemoValue = S;
    return p;
}

TAnyFieldParam* TAnyDB::AddWhereParam(const QString& AFieldName, const QVariant& AVariantValue)
{
    // Always appends, so each call adds one more condition to the where clause.
    TAnyFieldParam* p = FAnyFieldParamList.Add();
    p->ParamDirection = pdWhere;
    p->FieldName = AFieldName;
    p->ParamName = AFieldName;
    p->ParamValueType = vtVariant;
    p->VariantValue = AVariantValue;
    return p;
}

TFbParams TAnyDB::BuildBoundParams() const
{
    TFbParams params;
    for (int i = 0; i < FAnyFieldParamList.GetCount(); ++i) {
        const TAnyFieldParam* p = FAnyFieldParamList.Items(i);
        QVariant value;
        switch (p->ParamValueType) {
        case vtVariant:
            value = p->VariantValue;
            // One-byte text meant for a memo column is the program's own UTF-8 text.
            if (value.typeId() == QMetaType::QByteArray && EndsWithIgnoreCase(p->FieldName, QStringLiteral("Memo")))
                value = QString::fromUtf8(value.toByteArray());
            break;
        case vtMemo:
            // Text blobs take the text as UTF-8 (the connection encodes it); an empty memo stays NULL.
            if (!p->MemoValue.isEmpty())
                value = p->MemoValue;
            break;
        }
        params.Set(p->ParamName, value);
    }
    return params;
}

QString TAnyDB::AddInParams_FromEntityInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression)
{
    // Returns the member names that were added, joined with commas; the result is empty when there
    // is no entity info or class.
    const TEntityClass* entityClass = AInfo ? AInfo->GetEntityInfoClass() : nullptr;
    if (!entityClass)
        return QString();
    QStringList names;
    for (const TEntityMember* m : entityClass->Fields()) {
        // Skipped members are those never mapped, those not selected by AMemberExpression, and
        // those whose getter is missing or fails; raw only probes the getter.
        if (TVelkBaseEntityInfo::IsNeverMapped(m->Name)
            || !TVelkBaseEntityInfo::IsMemberSelected(AMemberExpression, m->Name))
            continue;
        QVariant raw;
        if (!m->Get || !m->Get(*AInfo, raw))
            continue;
        AddInParam(m->Name, TVelkBaseEntityInfo::ToParamValue(*m, *AInfo));
        names << m->Name;
    }
    return names.join(u',');
}
