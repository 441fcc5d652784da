/*
 * Maps entity objects to dataset rows, parameter values and other entities through TEntityClass
 * member tables. An object's entity class is found by walking its ClassTable Parent chain to the
 * first name with an entity prefix. Its Fields and Properties lists include inherited members,
 * with parents first. Values pass through ToMemberValue, which turns any QVariant into the int,
 * double, bool or QString of the member's kind; NULL and unparsable input become the kind's empty
 * value. Member lookups by name ignore ASCII letter case, and the six bookkeeping names are always
 * skipped.
 */
#include "data/entity_info.h"

#include "data/variant_kinds.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/db_error.h"
#include "util/number_text.h"
#include "util/tx_str.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A function-local static, so the list is built once, on first use.
const QStringList& EntityPrefixes()
{
    static const QStringList prefixes{QStringLiteral("TEntity_"), QStringLiteral("TEntityInfo_"),
                                      QStringLiteral("T_Entity_"), QStringLiteral("T_EntityInfo_")};
    return prefixes;
}

int ToInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    d = std::nearbyint(d);
    if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(d);
}

// Produces the text that ToMemberValue parses and that text members store.
QString TextOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool:
        return xBoolToStr(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStrGeneral(v.toDouble());
    // Uses a fixed pattern with seconds and no milliseconds, so the text does not follow the
    // locale.
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        if (VariantIsInteger(v))
            return QString::number(v.toLongLong());
        return v.toString();
    }
}

} // namespace

namespace entity_detail {

// A null or invalid value gives the kind's empty value (0, 0.0, false or an empty string), so
// setters never receive NULL.
QVariant ToMemberValue(TEntityMemberType AType, const QVariant& AValue)
{
    const bool isNull = !AValue.isValid() || AValue.isNull();
    switch (AType) {
    case emtInteger: {
        if (isNull)
            return 0;
        if (AValue.typeId() == QMetaType::Double || AValue.typeId() == QMetaType::Float)
            return ToInt32(AValue.toDouble());
        if (AValue.typeId() == QMetaType::Bool)
            return AValue.toBool() ? 1 : 0;
        if (VariantIsInteger(AValue)) {
            const qint64 n = AValue.toLongLong();
            // An integer outside int's range becomes 0 rather than a truncated value: 5000000000
            // gives 0.
            return (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) ? 0
                                                                                                 : static_cast<int>(n);
        }
        double d = 0;
        // Other types, strings included, go through their text: text that TryStrToFloat reads as
        // 12.6 gives 13, and unparsable text gives 0.
        if (TryStrToFloat(TextOf(AValue), d))
            return ToInt32(d);
        return 0;
    }
    case emtDouble:
    case emtDateTime: {
        if (isNull)
            return 0.0;
        // TDateTime is a double, which is why date-times share this branch with doubles.
        if (AValue.typeId() == QMetaType::QDateTime)
            return QDateTimeToTDateTime(AValue.toDateTime());
        // A bare date counts whole days from 1899-12-30, the TDateTime zero, so its time part is
        // 0; the next day gives 1.0.
        if (AValue.typeId() == QMetaType::QDate)
            return static_cast<double>(QDate(1899, 12, 30).daysTo(AValue.toDate()));
        if (AValue.typeId() == QMetaType::Bool)
            return AValue.toBool() ? 1.0 : 0.0;
        if (VariantIsNumber(AValue))
            return AValue.toDouble();
        const QString s = TextOf(AValue);
        double d = 0;
        // Numeric text is tried first. Only text that is not a number is parsed as a date-time,
        // and only for emtDateTime, with 0 when that also fails.
        if (TryStrToFloat(s, d))
            return d;
        if (AType == emtDateTime)
            return xStrToDateTimeDef(s, 0);
        return 0.0;
    }
    case emtBoolean:
        if (isNull)
            return false;
        if (AValue.typeId() == QMetaType::Bool)
            return AValue.toBool();
        // Any non-zero number is true: 0.5 gives true.
        if (VariantIsNumber(AValue))
            return AValue.toDouble() != 0;
        return xStrToBoolDef(TextOf(AValue), false);
    case emtText:
        if (isNull)
            return QString();
        return TextOf(AValue);
    }
    // Reached only for a value outside the enum, which is returned as given.
    return AValue;
}

} // namespace entity_detail

// ---- TEntityClass ----

QVector<const TEntityMember*> TEntityClass::Fields() const
{
    // Recursing through Parent puts inherited fields first. The pointers refer into each class's
    // OwnMembers.
    QVector<const TEntityMember*> result = Parent ? Parent->Fields() : QVector<const TEntityMember*>();
    for (const TEntityMember& m : OwnMembers) {
        if (!m.IsProperty)
            result.append(&m);
    }
    return result;
}

QVector<const TEntityMember*> TEntityClass::Properties() const
{
    QVector<const TEntityMember*> result = Parent ? Parent->Properties() : QVector<const TEntityMember*>();
    for (const TEntityMember& m : OwnMembers) {
        if (m.IsProperty)
            result.append(&m);
    }
    return result;
}

QVector<const TEntityMember*> TEntityClass::Members() const
{
    // All fields come first, so inherited properties follow this class's own fields.
    return Fields() + Properties();
}

const TEntityMember* TEntityClass::FindField(const QString& AName) const
{
    // The first match wins and inherited fields come first, so a parent's member hides a child's
    // member of the same name.
    for (const TEntityMember* m : Fields()) {
        if (xSameTextAscii(m->Name, AName))
            return m;
    }
    return nullptr;
}

const TEntityMember* TEntityClass::FindProperty(const QString& AName) const
{
    for (const TEntityMember* m : Properties()) {
        if (xSameTextAscii(m->Name, AName))
            return m;
    }
    return nullptr;
}

bool TEntityClass::IsEntityClassName() const
{
    for (const QString& prefix : EntityPrefixes()) {
        // The length check keeps a name shorter than the prefix from matching, since left() would
        // otherwise return the whole name.
        if (ClassName.size() >= prefix.size() && xSameTextAscii(ClassName.left(prefix.size()), prefix))
            return true;
    }
    return false;
}

// ---- TVelkBaseEntityInfo ----

const TEntityClass* TVelkBaseEntityInfo::GetEntityInfoClass() const
{
    // The walk starts at the object's own table, so the most derived entity-prefixed class wins
    // and classes derived from it are passed over.
    for (const TEntityClass* c = ClassTable(); c; c = c->Parent) {
        if (c->IsEntityClassName())
            return c;
    }
    return nullptr;
}

bool TVelkBaseEntityInfo::IsNeverMapped(const QString& AMemberName)
{
    static const QStringList names{QStringLiteral("FTableName"), QStringLiteral("FKeyIDName"),
                                   QStringLiteral("FKeyIDValue"), QStringLiteral("TableName"),
                                   QStringLiteral("KeyIDName"), QStringLiteral("KeyIDValue")};
    for (const QString& n : names) {
        if (xSameTextAscii(n, AMemberName))
            return true;
    }
    return false;
}

bool TVelkBaseEntityInfo::IsMemberSelected(const QString& AMemberExpression, const QString& AMemberName)
{
    const QString expression = xTrim(AMemberExpression);
    if (expression.isEmpty())
        return true;
    // Every separator becomes a comma and the list is wrapped in commas, so a name is found as
    // ",Name," without matching part of another name: "all -Memo" becomes ",all,-Memo,".
    QString list = expression;
    list.replace(QChar(0xFF0C), u',');   // full-width comma
    list.replace(QChar(0x3000), u',');   // ideographic space
    list.replace(u' ', u',');
    list.replace(QChar(0xFF0D), u'-');   // full-width minus
    list = QStringLiteral(",") + list + QStringLiteral(",");
    // With ",all,-Memo," Memo matches ",-Memo," and is left out, while Title is selected.
    if (xSameTextAscii(expression.left(3), QStringLiteral("all")))
        return xIndexOfIgnoreCase(list, QStringLiteral(",-") + AMemberName + QStringLiteral(",")) < 0;
    // Otherwise only listed names count: "Title Memo" selects Title and Memo and nothing else.
    return xIndexOfIgnoreCase(list, QStringLiteral(",") + AMemberName + QStringLiteral(",")) >= 0;
}

QVariant TVelkBaseEntityInfo::ToParamValue(const TEntityMember& AMember, const TVelkBaseEntityInfo& AObject)
{
    QVariant raw;
    // A member without a getter, or whose getter refuses the object, gives an invalid value.
    if (!AMember.Get || !AMember.Get(AObject, raw))
        return QVariant();
    switch (AMember.Type) {
    case emtInteger:
        // Each kind is normalised, so a parameter always gets an int, double, bool or QString
        // whatever QVariant type the getter produced.
        return entity_detail::ToMemberValue(emtInteger, raw).toInt();
    case emtDouble:
    case emtDateTime:
        return entity_detail::ToMemberValue(AMember.Type, raw).toDouble();
    case emtBoolean:
        return entity_detail::ToMemberValue(emtBoolean, raw).toBool();
    case emtText:
        // Text keeps its own value.
        return raw.typeId() == QMetaType::QString ? raw : entity_detail::ToMemberValue(emtText, raw);
    }
    return raw;
}

QVariant TVelkBaseEntityInfo::GetMemberValue(const QString& AName) const
{
    const TEntityClass* c = GetEntityInfoClass();
    // Bookkeeping names are refused before any lookup, and a field is tried before a property of
    // the same name.
    if (!c || IsNeverMapped(AName))
        return QVariant();
    const TEntityMember* m = c->FindField(AName);
    if (!m)
        m = c->FindProperty(AName);
    return m ? ToParamValue(*m, *this) : QVariant();
}

QString TVelkBaseEntityInfo::ReadFromDataset(TDataSet* ADataset, TDbError* AError)
{
    const TEntityClass* c = GetEntityInfoClass();
    if (!c || !ADataset || !ADataset->Active())
        return QString();
    QStringList names;

    // A read counts as failed when the dataset's LastError changes to non-empty text across it; an
    // old error left unchanged is not counted again.
    auto readColumn = [&](TField* field, const TEntityMember& member) {
        const QString errorBefore = ADataset->LastError();
        QVariant value;
        // Memo columns read as text for text members; everything else goes through AsVariant.
        if (member.Type == emtText && field->DataType() == ftMemo)
            value = field->IsNull() ? QVariant() : QVariant(field->AsString());
        else
            value = field->AsVariant();
        const QString errorAfter = ADataset->LastError();
        if (errorAfter != errorBefore && !errorAfter.isEmpty()) {
            // The row stays readable: say which value failed and go on with 0.
            QStringList lines{errorAfter, QString(),
                              QStringLiteral("记录编号：%1/%2").arg(ADataset->RecNo()).arg(ADataset->RecordCount())};
            // The first column is added as the key only when it is not the failed field itself, so
            // the message never names the same field twice.
            if (ADataset->FieldCount() > 0 && ADataset->Fields(0) != field) {
                TField* first = ADataset->Fields(0);
                lines << QStringLiteral("关键字段：%1=%2").arg(first->FieldName(), first->DisplayText());
            }
            lines << QStringLiteral("问题字段：%1=%2").arg(field->FieldName(), field->DisplayText());
            // Only the first failure reaches AError; later ones still set their member to 0.
            if (AError && !AError->IsError())
                *AError = TDbError(TDbErrorKind::Read, lines.join(u'\n'));
            // The 0 passes through the member's setter like any value, so a text member gets "0"
            // and a Boolean gets false.
            value = 0;
        }
        return value;
    };

    for (const TEntityMember* m : c->Fields()) {
        // Read-only properties and bookkeeping names are skipped. A member with no matching column
        // keeps its value, so the answer lists only what was set, such as "ID,Title".
        if (IsNeverMapped(m->Name) || !m->CanWrite())
            continue;
        TField* field = ADataset->FindField(m->Name);
        if (!field)
            continue;
        m->Set(*this, readColumn(field, *m));
        names << m->Name;
    }
    // Properties are read after fields, from the same row.
    for (const TEntityMember* m : c->Properties()) {
        if (IsNeverMapped(m->Name) || !m->CanWrite())
            continue;
        TField* field = ADataset->FindField(m->Name);
        if (!field)
            continue;
        m->Set(*this, readColumn(field, *m));
        names << m->Name;
    }
    return names.join(u',');
}

bool TVelkBaseEntityInfo::ClearEntityInfo()
{
    const TEntityClass* c = GetEntityInfoClass();
    if (!c)
        return false;
    // Read-only properties keep their values, and the answer is true even when no member was
    // writable.
    for (const TEntityMember* m : c->Members()) {
        if (m->CanWrite() && !IsNeverMapped(m->Name))
            m->Set(*this, QVariant());   // NULL converts to the kind's empty value
    }
    return true;
}

namespace {

// Values of every selected member of the source's entity class that the target's entity class
// also has (a field is looked for first, then a property).
QString CopyMembers(const TVelkBaseEntityInfo& ASource, TVelkBaseEntityInfo& ATarget, const QString& AExpression,
                    const TEntityClass* ASelectFrom)
{
    const TEntityClass* sourceClass = ASource.GetEntityInfoClass();
    const TEntityClass* targetClass = ATarget.GetEntityInfoClass();
    if (!sourceClass || !targetClass || !ASelectFrom)
        return QString();
    QStringList names;
    // Both callers pass this object's entity class as ASelectFrom, so only names it knows are
    // considered; each name is then looked up in the source and target classes separately.
    for (const TEntityMember* selected : ASelectFrom->Members()) {
        if (TVelkBaseEntityInfo::IsNeverMapped(selected->Name)
            || !TVelkBaseEntityInfo::IsMemberSelected(AExpression, selected->Name))
            continue;
        const TEntityMember* from = sourceClass->FindField(selected->Name);
        if (!from)
            from = sourceClass->FindProperty(selected->Name);
        const TEntityMember* to = targetClass->FindField(selected->Name);
        if (!to)
            to = targetClass->FindProperty(selected->Name);
        if (!from || !to || !to->CanWrite())
            continue;
        QVariant value;
        // A getter that refuses the source skips the name, and only names whose setter accepted
        // the value are returned.
        if (!from->Get(ASource, value))
            continue;
        if (to->Set(ATarget, value))
            names << selected->Name;
    }
    return names.join(u',');
}

} // namespace

QString TVelkBaseEntityInfo::CopyFromOtherInfo(const TVelkBaseEntityInfo* AOtherInfo, const QString& AMemberExpression)
{
    if (!AOtherInfo)
        return QString();
    // The selection comes from this object's class, which is the target here.
    return CopyMembers(*AOtherInfo, *this, AMemberExpression, GetEntityInfoClass());
}

QString TVelkBaseEntityInfo::CopyToOtherInfo(TVelkBaseEntityInfo* AOtherInfo, const QString& AMemberExpression) const
{
    if (!AOtherInfo)
        return QString();
    return CopyMembers(*this, *AOtherInfo, AMemberExpression, GetEntityInfoClass());
}

// ---- TMyEntityInfo ----

bool TMyEntityInfo::LoadSingleRecord(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                                     const QString& AKeyFieldName, const QVariant& AKey, TDbError* AError)
{
    // db is a separate statement object, so a failure is read from its LastError, not from
    // ADatabase.
    TAnyDB_Firedac db = ADatabase.Statement();
    // The dataset is owned here and freed on every return.
    std::unique_ptr<TDataSet> ds(db.DoSelect_DataSet(ASQL, AKeyFieldName, AKey));
    if (!ds || !ds->Active()) {
        if (AError)
            *AError = db.LastError();
        return false;
    }
    // An empty result leaves both the entity and AError untouched.
    if (ds->IsEmpty())
        return false;
    // Read errors only reach AError; the answer is still true, unlike LoadFirstRecord.
    ReadFromDataset(ds.get(), AError);
    return true;
}

bool TMyEntityInfo::LoadFirstRecord(TAnyDB_Firedac& AStatement, TDbError* AError)
{
    std::unique_ptr<TDataSet> ds(AStatement.DoSelect_DataSet());
    if (!ds || !ds->Active()) {
        if (AError)
            *AError = AStatement.LastError();
        return false;
    }
    if (ds->IsEmpty())
        return false;
    ds->First();
    // Read errors go to a local first, so they can decide the answer even when AError is null.
    TDbError readError;
    ReadFromDataset(ds.get(), &readError);
    if (readError.IsError()) {
        if (AError)
            *AError = readError;
        return false;
    }
    return true;
}

bool TMyEntityInfo::LoadSingleRecord_ByID(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                                          const QString& AKeyFieldName, int AKeyID, TDbError* AError)
{
    // The int key travels as a QVariant, so the ID and No variants share one path.
    return LoadSingleRecord(ADatabase, ASQL, AKeyFieldName, AKeyID, AError);
}

bool TMyEntityInfo::LoadSingleRecord_ByNo(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                                          const QString& AKeyFieldName, const QString& AKeyNo, TDbError* AError)
{
    return LoadSingleRecord(ADatabase, ASQL, AKeyFieldName, AKeyNo, AError);
}
