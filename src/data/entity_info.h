#pragma once

#include "util/tdatetime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class TAnyDB_Firedac;
class TAnyDB_Firedac_Firebird;
class TDataSet;
struct TDbError;
class TVelkBaseEntityInfo;

// The five kinds of stored member and how each travels to and from the database.
enum TEntityMemberType {
    emtInteger,    // 32-bit integer; NULL reads 0
    emtDouble,     // double; NULL reads 0
    emtBoolean,    // Boolean (the _BOOL columns hold 1 / 0); NULL reads false
    emtDateTime,   // TDateTime; NULL reads 0 (1899-12-30 00:00)
    emtText,       // text; NULL reads ""
};

// One member of an entity class: its name (equal to the column name), kind and accessors.
// Fields and properties are told apart because in-parameters use fields only; a property
// without a setter is read-only.
struct TEntityMember {
    QString Name;
    TEntityMemberType Type = emtText;
    bool IsProperty = false;
    // Answer false when the object is not of the member's class.
    std::function<bool(const TVelkBaseEntityInfo& AObject, QVariant& AValue)> Get;
    std::function<bool(TVelkBaseEntityInfo& AObject, const QVariant& AValue)> Set;

    bool CanWrite() const { return static_cast<bool>(Set); }
};

// The member table of one class, in declaration order, with its parent class's table. Every
// class that takes part in mapping declares one (a static function-local object).
struct TEntityClass {
    QString ClassName;
    const TEntityClass* Parent = nullptr;
    QVector<TEntityMember> OwnMembers;

    // Inherited fields first, then this class's, in declaration order; then the properties the
    // same way.
    QVector<const TEntityMember*> Fields() const;
    QVector<const TEntityMember*> Properties() const;
    QVector<const TEntityMember*> Members() const;   // fields, then properties
    const TEntityMember* FindField(const QString& AName) const;      // letter case ignored
    const TEntityMember* FindProperty(const QString& AName) const;
    // Names beginning with "TEntity_", "TEntityInfo_", "T_Entity_" or "T_EntityInfo_".
    bool IsEntityClassName() const;
};

// Builders for member tables: EntityField("Title", emtText, &TEntity_X::Title) for a field,
// EntityProperty("Name", emtText, &TX::GetName, &TX::SetName) for a property. The member's C++
// type must fit the kind: int, double (double and TDateTime), bool, QString.
namespace entity_detail {
QVariant ToMemberValue(TEntityMemberType AType, const QVariant& AValue);
} // namespace entity_detail

template <class TClass, class TMember>
TEntityMember EntityField(const QString& AName, TEntityMemberType AType, TMember TClass::*AMember)
{
    TEntityMember m;
    m.Name = AName;
    m.Type = AType;
    m.Get = [AMember](const TVelkBaseEntityInfo& AObject, QVariant& AValue) {
        const auto* o = dynamic_cast<const TClass*>(&AObject);
        if (!o)
            return false;
        AValue = QVariant::fromValue(o->*AMember);
        return true;
    };
    m.Set = [AMember, AType](TVelkBaseEntityInfo& AObject, const QVariant& AValue) {
        auto* o = dynamic_cast<TClass*>(&AObject);
        if (!o)
            return false;
        o->*AMember = entity_detail::ToMemberValue(AType, AValue).template value<TMember>();
        return true;
    };
    return m;
}

// A property: a getter and (optionally) a setter of the class.
template <class TClass, class TValue>
TEntityMember EntityProperty(const QString& AName, TEntityMemberType AType, TValue (TClass::*AGetter)() const,
                             void (TClass::*ASetter)(TValue) = nullptr)
{
    TEntityMember m;
    m.Name = AName;
    m.Type = AType;
    m.IsProperty = true;
    m.Get = [AGetter](const TVelkBaseEntityInfo& AObject, QVariant& AValue) {
        const auto* o = dynamic_cast<const TClass*>(&AObject);
        if (!o)
            return false;
        AValue = QVariant::fromValue((o->*AGetter)());
        return true;
    };
    if (ASetter) {
        m.Set = [ASetter, AType](TVelkBaseEntityInfo& AObject, const QVariant& AValue) {
            auto* o = dynamic_cast<TClass*>(&AObject);
            if (!o)
                return false;
            (o->*ASetter)(entity_detail::ToMemberValue(AType, AValue).template value<TValue>());
            return true;
        };
    }
    return m;
}

// Mapping between objects and rows, parameters and other objects, driven by member tables.
//
// The entity class of an object is the first class, from its own upward, whose name begins with
// one of the entity prefixes; only that class's members (and its ancestors') are mapped, so what
// a business subclass adds never reaches the database. An object without one is left alone and
// every operation answers empty.
//
// Member expressions: empty = all; "all" followed by "-Name" items = all except those; anything
// else = exactly the names listed. Separators: "," "，" blank and U+3000; "－" counts as "-".
class TVelkBaseEntityInfo {
public:
    virtual ~TVelkBaseEntityInfo() = default;

    // The member table of the object's own class (overridden by every class that has one).
    virtual const TEntityClass* ClassTable() const { return nullptr; }
    const TEntityClass* GetEntityInfoClass() const;

    // Fills the entity's members from the dataset's current row; answers the names set, joined
    // with ",". A value that cannot be read is set to 0 and the rest is read; AError (when given)
    // then says which (kind Read; the caller shows it under "读取DataSet记录时异常").
    QString ReadFromDataset(TDataSet* ADataset, TDbError* AError = nullptr);
    // Every field and property of the entity class to its empty value; false without one.
    bool ClearEntityInfo();
    QString CopyFromOtherInfo(const TVelkBaseEntityInfo* AOtherInfo, const QString& AMemberExpression = QString());
    QString CopyToOtherInfo(TVelkBaseEntityInfo* AOtherInfo, const QString& AMemberExpression = QString()) const;

    // A member's value as a parameter takes it (invalid when the member is unknown).
    QVariant GetMemberValue(const QString& AName) const;

    // Member expression rules, shared with the parameter builders.
    static bool IsMemberSelected(const QString& AMemberExpression, const QString& AMemberName);
    // The six bookkeeping names that are never mapped.
    static bool IsNeverMapped(const QString& AMemberName);
    // The value of a member as a parameter gets it (by the member's kind).
    static QVariant ToParamValue(const TEntityMember& AMember, const TVelkBaseEntityInfo& AObject);
};

// Adds loading one row from a database.
class TMyEntityInfo : public TVelkBaseEntityInfo {
public:
    // Runs ASQL with the where-parameter AKeyFieldName = AKeyID; when a row comes back it fills
    // the entity and answers true. Nothing changes when there is no row. AError (when given)
    // gets why a row could not be read, or a value of it.
    bool LoadSingleRecord_ByID(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                               const QString& AKeyFieldName, int AKeyID, TDbError* AError = nullptr);
    bool LoadSingleRecord_ByNo(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                               const QString& AKeyFieldName, const QString& AKeyNo, TDbError* AError = nullptr);
    // Runs a select a store built and fills the entity from its first row. False when it listed
    // nothing (AError untouched), or when it or a value of the row could not be read (AError
    // says why).
    bool LoadFirstRecord(TAnyDB_Firedac& AStatement, TDbError* AError = nullptr);

private:
    bool LoadSingleRecord(const TAnyDB_Firedac_Firebird& ADatabase, const QString& ASQL,
                          const QString& AKeyFieldName, const QVariant& AKey, TDbError* AError);
};
