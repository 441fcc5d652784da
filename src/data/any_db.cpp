#include "data/any_db.h"

#include "data/variant_kinds.h"

#include "data/dataset.h"
#include "data/entity_info.h"
#include "data/fb_text.h"
#include "data/field.h"
#include "util/number_text.h"
#include "util/tx_align_string.h"
#include "util/tx_date_time.h"
#include "util/tx_secret_env.h"
#include "util/tx_str.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kUpdateWithoutWhere = QStringLiteral("Update语句中Where条件不能为空");
const QString kDeleteWithoutWhere = QStringLiteral("Delete语句中Where条件不能为空");
const QString kNotConnected = QStringLiteral("The database is not connected");

QString UpperAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return r;
}

bool StartsWithWord(const QString& text, const QString& word)
{
    const QString t = xTrimLeft(text);
    return t.size() >= word.size() && xSameTextAscii(t.left(word.size()), word);
}

bool EndsWithIgnoreCase(const QString& text, const QString& suffix)
{
    return text.size() >= suffix.size() && xSameTextAscii(text.right(suffix.size()), suffix);
}

bool IsNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

double VariantToFloat(const QVariant& v, bool dateText)
{
    if (IsNullVariant(v))
        return 0;
    if (VariantIsFloat(v) || VariantIsInteger(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QDateTime)
        return QDateTimeToTDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return static_cast<double>(QDate(1899, 12, 30).daysTo(v.toDate()));
    const QString s = anydb_detail::VariantToText(v);
    double d = 0;
    if (TryStrToFloat(s, d))
        return d;
    return dateText ? xStrToDateTimeDef(s, 0) : 0;
}

QString LinesToText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

} // namespace

namespace anydb_detail {

QString VariantToText(const QVariant& v)
{
    if (IsNullVariant(v))
        return QString();
    if (VariantIsFloat(v))
        return FloatToStrGeneral(v.toDouble());
    if (VariantIsInteger(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Bool)
        return xBoolToStr(v.toBool());
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int VariantToInt(const QVariant& v)
{
    if (IsNullVariant(v))
        return 0;
    double d = 0;
    if (VariantIsInteger(v)) {
        const qint64 n = v.toLongLong();
        return (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) ? 0 : static_cast<int>(n);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (VariantIsFloat(v)) {
        d = v.toDouble();
    } else {
        const QString s = VariantToText(v);
        int n = 0;
        if (TryStrToInt(s, n))
            return n;
        if (!TryStrToFloat(s, d))
            return 0;
    }
    if (!std::isfinite(d))
        return 0;
    d = std::nearbyint(d);
    if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(d);
}

} // namespace anydb_detail

// ---- TAnyFieldParamList ----

TAnyFieldParam* TAnyFieldParamList::Add()
{
    FList.push_back(std::make_unique<TAnyFieldParam>());
    return FList.back().get();
}

void TAnyFieldParamList::Delete(int i)
{
    if (i >= 0 && i < GetCount())
        FList.erase(FList.begin() + i);
}

bool TAnyFieldParamList::DeleteParam(const QString& AParamName)
{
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
    return QStringLiteral("Update %1 Set %2 ").arg(ATableName, sets.join(u','));
}

// ---- TFirebirdConnectionParams ----

namespace {
QString& PasswordSetting()
{
    static QString value;
    return value;
}
} // namespace

void TFirebirdConnectionParams::Clear()
{
    ServerIP.clear();
    ServerPort = 3050;
    AliasName.clear();
    UserName.clear();
    Password.clear();
    lc_ctype.clear();
}

void TFirebirdConnectionParams::FromLocal(const QString& AFdbFilePath, const QString& ACharSet,
                                          const QString& AUserName, const QString& APassword)
{
    Clear();
    AliasName = AFdbFilePath;
    lc_ctype = ACharSet.toUpper();
    UserName = AUserName.isEmpty() ? QStringLiteral("SYSDBA") : AUserName;
    Password = APassword.isEmpty() ? DefaultPassword() : APassword;
}

void TFirebirdConnectionParams::FromRemote(const QString& AServerIP, int AServerPort, const QString& AAliasName,
                                           const QString& AUserName, const QString& APassword,
                                           const QString& ACharSet)
{
    Clear();
    ServerIP = AServerIP;
    ServerPort = AServerPort;
    AliasName = AAliasName;
    UserName = AUserName;
    Password = APassword;
    lc_ctype = ACharSet.toUpper();
}

QString TFirebirdConnectionParams::DefaultPassword()
{
    if (!PasswordSetting().isEmpty())
        return PasswordSetting();
    const QString fromEnvironment = TxSecretEnvironment::Take("KIBLET_FDB_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("plumtrees");
}

void TFirebirdConnectionParams::SetDefaultPassword(const QString& APassword)
{
    PasswordSetting() = APassword;
}

// ---- TAnyDB: statement text ----

TAnyDB::TAnyDB() = default;
TAnyDB::~TAnyDB() = default;

QString TAnyDB::SqlText() const
{
    return LinesToText(FSqlLines);
}

void TAnyDB::SetSqlText(const QString& s)
{
    FSqlLines = TxStr::SplitLines(s);
}

void TAnyDB::AddSqlText(const QString& ASQL)
{
    FSqlLines.append(ASQL);
}

void TAnyDB::AddSqlText(const QString& AFormat, const QVariantList& AArgs)
{
    FSqlLines.append(TxAlignString::Format(AFormat, AArgs));
}

void TAnyDB::SetSqlNewLine(const QString& s)
{
    QString line = s;
    line.replace(QStringLiteral("#39"), QStringLiteral("'"));
    FSqlLines.append(line);
}

void TAnyDB::SetNewSqlLineWithBracket(const QString& s)
{
    if (!s.isEmpty())
        SetSqlNewLine(QStringLiteral("(") + s + QStringLiteral(")"));
}

QStringList TAnyDB::SplitNames(const QString& ANames, const QStringList& ASeparators)
{
    QString text = ANames;
    for (const QString& sep : ASeparators)
        text.replace(sep, QStringLiteral(","));
    QStringList result;
    for (QString item : text.split(u',')) {
        item.remove(u'?');
        item = xTrim(item);
        if (item.isEmpty())
            continue;
        bool seen = false;
        for (const QString& r : result) {
            if (xSameTextAscii(r, item)) {
                seen = true;
                break;
            }
        }
        if (!seen)
            result << item;
    }
    return result;
}

void TAnyDB::AddSQLText_Likes(const QString& APre, const QString& AFieldNames, const QString& AKey)
{
    // The whole key is one phrase: "%" at either end is the user's own wildcard, not part of it.
    QString key = xTrim(AKey);
    if (key.startsWith(u'%'))
        key.remove(0, 1);
    if (key.endsWith(u'%'))
        key.chop(1);
    key = UpperAscii(xTrim(key));

    const QStringList fields = SplitNames(AFieldNames, {QStringLiteral("|")});
    if (fields.isEmpty())
        return;
    QStringList conditions;
    for (int i = 0; i < fields.size(); ++i)
        conditions << QStringLiteral("(Upper(%1) Like :Key%2)").arg(fields.at(i)).arg(i);
    QString line = QStringLiteral("(") + conditions.join(QStringLiteral(" or ")) + QStringLiteral(")");
    if (!APre.isEmpty())
        line = QStringLiteral(" ") + APre + QStringLiteral(" ") + line;
    SetSqlNewLine(line);
    for (int i = 0; i < fields.size(); ++i)
        AddWhereParam(QStringLiteral("Key%1").arg(i), QStringLiteral("%") + key + QStringLiteral("%"));
}

void TAnyDB::AddSQLText_And_Likes(const QString& AFieldNames, const QString& AKey)
{
    AddSQLText_Likes(QStringLiteral("and"), AFieldNames, AKey);
}

void TAnyDB::AddSQLText_Or_Likes(const QString& AFieldNames, const QString& AKey)
{
    AddSQLText_Likes(QStringLiteral("or"), AFieldNames, AKey);
}

void TAnyDB::AddSQLText_Where_Likes(const QString& AFieldNames, const QString& AKey)
{
    AddSQLText_Likes(QStringLiteral("where"), AFieldNames, AKey);
}

void TAnyDB::ClearSqlTextAndParams()
{
    FSqlLines.clear();
    FAnyFieldParamList.Clear();
}

void TAnyDB::ClearAll()
{
    ClearSqlTextAndParams();
    FMemberList.clear();
}

bool TAnyDB::ExistWhereSQL() const
{
    return HasStatementWhere(SqlText());
}

bool TAnyDB::HasStatementWhere(const QString& ASql)
{
    // The keyword WHERE of the statement itself: a "where" inside a string literal, a quoted
    // name, a comment or a sub-query in parentheses does not limit the rows it changes.
    const qsizetype n = ASql.size();
    int depth = 0;
    qsizetype i = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = ASql.at(i);
        const QChar next = i + 1 < n ? ASql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays inside.
            ++i;
            while (i < n) {
                if (ASql.at(i) == c) {
                    if (i + 1 < n && ASql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && ASql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = ASql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            depth = std::max(0, depth - 1);
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(ASql.at(i)))
                ++i;
            if (depth == 0 && i - start == 5 && xSameTextAscii(ASql.mid(start, 5), QStringLiteral("where")))
                return true;
        } else {
            ++i;
        }
    }
    return false;
}

bool TAnyDB::IsStatementKind(const QString& AWord) const
{
    return StartsWithWord(SqlText(), AWord);
}

bool TAnyDB::ExistInsertSQL() const
{
    return IsStatementKind(QStringLiteral("insert"));
}

bool TAnyDB::ExistUpdateSQL() const
{
    return IsStatementKind(QStringLiteral("update"));
}

bool TAnyDB::ExistDeleteSQL() const
{
    return IsStatementKind(QStringLiteral("delete"));
}

QString TAnyDB::WhereGuardMessage() const
{
    if (ExistWhereSQL())
        return QString();
    if (ExistUpdateSQL())
        return kUpdateWithoutWhere;
    if (ExistDeleteSQL())
        return kDeleteWithoutWhere;
    return QString();
}

bool TAnyDB::CheckSQL_UpdateDeleteExistWhere()
{
    const QString message = WhereGuardMessage();
    if (message.isEmpty())
        return true;
    SetLastError(TDbErrorKind::WhereGuard, message);
    return false;
}

void TAnyDB::SetLastError(TDbErrorKind AKind, const QString& AText)
{
    const TDbError kept = AKind == TDbErrorKind::Statement ? ClassifyFailure(TDbError(AKind, AText))
                                                           : TDbError(AKind, AText);
    FLastErrorKind = kept.Kind;
    LastExceptionMessage = kept.Text;
}

void TAnyDB::ClearLastError()
{
    FLastErrorKind = TDbErrorKind::None;
    LastExceptionMessage.clear();
}

void TAnyDB::AddWhereTextWhenMissing()
{
    if (ExistWhereSQL())
        return;
    const QString where = FAnyFieldParamList.GetWhereSqlText();
    if (!where.isEmpty())
        FSqlLines.append(where);
}

int TAnyDB::ExecSql(bool AClearAfter)
{
    // An UPDATE or DELETE without a condition would touch every row of the table: never run it.
    if (!CheckSQL_UpdateDeleteExistWhere()) {
        if (AClearAfter)
            ClearSqlTextAndParams();
        return -1;
    }
    return Sub_ExecSql(AClearAfter);
}

// ---- Parameters ----

TAnyFieldParam* TAnyDB::AddParam(TAnyParamDirection ADirection, const QString& AFieldName, const QString& AParamName,
                                 const QVariant& AVariantValue)
{
    TAnyFieldParam* p = FAnyFieldParamList.FindParam(AParamName, ADirection);
    if (!p) {
        p = FAnyFieldParamList.Add();
        p->ParamDirection = ADirection;
    }
    p->FieldName = AFieldName;
    p->ParamName = AParamName;
    p->ParamValueType = vtVariant;
    p->VariantValue = AVariantValue;
    p->MemoValue.clear();
    p->StreamValue = nullptr;
    return p;
}

TAnyFieldParam* TAnyDB::AddInParam(const QString& AFieldName, const QVariant& AVariantValue)
{
    return AddParam(pdIn, AFieldName, AFieldName, AVariantValue);
}

TAnyFieldParam* TAnyDB::AddInParam(const QString& AFieldName, const QString& S, int ALimitedLength)
{
    QString value = S;
    if (ALimitedLength >= 0 && CodePointCount(value) > ALimitedLength)
        value = LeftCodePoints(value, ALimitedLength);
    return AddInParam(AFieldName, value);
}

TAnyFieldParam* TAnyDB::AddInParam_Memo(const QString& AFieldName, const QString& S)
{
    TAnyFieldParam* p = FAnyFieldParamList.Add();
    p->ParamDirection = pdIn;
    p->FieldName = AFieldName;
    p->ParamName = AFieldName;
    p->ParamValueType = vtMemo;
    p->MemoValue = S;
    return p;
}

TAnyFieldParam* TAnyDB::AddInParam_Stream(const QString& AFieldName, QIODevice* ABlobStream)
{
    TAnyFieldParam* p = FAnyFieldParamList.Add();
    p->ParamDirection = pdIn;
    p->FieldName = AFieldName;
    p->ParamName = AFieldName;
    p->ParamValueType = vtStream;
    p->StreamValue = ABlobStream;
    return p;
}

TAnyFieldParam* TAnyDB::AddWhereParam(const QString& AFieldName, const QVariant& AVariantValue)
{
    return AddWhereParam(AFieldName, AFieldName, AVariantValue);
}

TAnyFieldParam* TAnyDB::AddWhereParam(const QString& AFieldName, const QString& AParamName,
                                      const QVariant& AVariantValue)
{
    TAnyFieldParam* p = FAnyFieldParamList.Add();
    p->ParamDirection = pdWhere;
    p->FieldName = AFieldName;
    p->ParamName = AParamName;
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
        case vtStream:
            if (p->StreamValue && p->StreamValue->isOpen()) {
                if (!p->StreamValue->isSequential())
                    p->StreamValue->seek(0);
                value = p->StreamValue->readAll();
            }
            break;
        }
        params.Set(p->ParamName, value);
    }
    return params;
}

QString TAnyDB::AddParamsFromMembers(TAnyParamDirection ADirection, const TVelkBaseEntityInfo* AObject,
                                     const TEntityClass* AClass, const QString& AMemberExpression,
                                     bool AWithProperties)
{
    if (!AObject || !AClass)
        return QString();
    const QVector<const TEntityMember*> members = AWithProperties ? AClass->Members() : AClass->Fields();
    QStringList names;
    for (const TEntityMember* m : members) {
        if (TVelkBaseEntityInfo::IsNeverMapped(m->Name)
            || !TVelkBaseEntityInfo::IsMemberSelected(AMemberExpression, m->Name))
            continue;
        QVariant raw;
        if (!m->Get || !m->Get(*AObject, raw))
            continue;
        const QVariant value = TVelkBaseEntityInfo::ToParamValue(*m, *AObject);
        if (ADirection == pdIn)
            AddInParam(m->Name, value);
        else
            AddWhereParam(m->Name, value);
        names << m->Name;
    }
    return names.join(u',');
}

QString TAnyDB::AddInParams_FromEntifyInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression)
{
    return AInfo ? AddParamsFromMembers(pdIn, AInfo, AInfo->GetEntityInfoClass(), AMemberExpression, false)
                 : QString();
}

QString TAnyDB::AddInParams_FromObject(const TVelkBaseEntityInfo* AObject, const QString& AMemberExpression)
{
    return AObject ? AddParamsFromMembers(pdIn, AObject, AObject->ClassTable(), AMemberExpression, false) : QString();
}

QString TAnyDB::AddInParams_ByClass(const TVelkBaseEntityInfo* AMyObject, const TEntityClass* AMyClass,
                                    const QString& AMemberExpression)
{
    return AddParamsFromMembers(pdIn, AMyObject, AMyClass, AMemberExpression, false);
}

QString TAnyDB::AddWhereParams_FromEntityInfo(const TVelkBaseEntityInfo* AInfo, const QString& AMemberExpression)
{
    return AInfo ? AddParamsFromMembers(pdWhere, AInfo, AInfo->GetEntityInfoClass(), AMemberExpression, true)
                 : QString();
}

QString TAnyDB::AddWhereParams_FromObject(const TVelkBaseEntityInfo* AObject, const QString& AMemberExpression)
{
    return AObject ? AddParamsFromMembers(pdWhere, AObject, AObject->ClassTable(), AMemberExpression, true)
                   : QString();
}

QString TAnyDB::AddWhereParams_ByClass(const TVelkBaseEntityInfo* AMyObject, const TEntityClass* AMyClass,
                                       const QString& AMemberExpression)
{
    return AddParamsFromMembers(pdWhere, AMyObject, AMyClass, AMemberExpression, true);
}

// ---- Executing ----

bool TAnyDB::DoExecNonQuery(const QString& ASQL)
{
    if (!ASQL.isEmpty()) {
        ClearSqlTextAndParams();
        FSqlLines.append(ASQL);
    }
    return ExecSql(true) > 0;
}

bool TAnyDB::DoInsert()
{
    LastInsertRowCount = ExecSql(true);
    return LastInsertRowCount > 0;
}

bool TAnyDB::DoInsert(const QString& ATableName)
{
    if (!ATableName.isEmpty())
        SetSqlText(FAnyFieldParamList.GetInsertSqlText(ATableName));
    return DoInsert();
}

bool TAnyDB::DoInsertHoldSQL(const QString& ATableName)
{
    SetSqlText(FAnyFieldParamList.GetInsertSqlText(ATableName));
    LastInsertRowCount = ExecSql(false);
    return LastInsertRowCount > 0;
}

int TAnyDB::DoInsert_ReturnNewNextID(const QString& ATableName, const QString& AKeyFieldName,
                                     const QString& AOtherTableNames)
{
    int key = GetNextKeyID(ATableName, AKeyFieldName);
    for (const QString& other : SplitNames(AOtherTableNames, {QStringLiteral("|")}))
        key = qMax(key, GetNextKeyID(other, AKeyFieldName));
    while (DeleteParam(AKeyFieldName)) {
    }
    AddInParam(AKeyFieldName, key);
    const bool ok = DoInsertHoldSQL(ATableName);
    ClearSqlTextAndParams();
    return ok ? key : 0;
}

int TAnyDB::DoPost_ReturnNextID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyFieldName,
                                const QString& AOtherTableNames)
{
    if (!ADataSet)
        return 0;
    const int key = GetNextKeyID_WithOtherTables(ATableName, AKeyFieldName, AOtherTableNames);
    if (key <= 0)
        return 0;
    TField* field = ADataSet->FindField(AKeyFieldName);
    if (!field || !field->SetAsInteger(key) || !ADataSet->Post()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return 0;
    }
    return key;
}

bool TAnyDB::DoUpdate()
{
    LastUpdateRowCount = -1;
    AddWhereTextWhenMissing();
    LastUpdateRowCount = ExecSql(true);
    return LastUpdateRowCount >= 0;
}

bool TAnyDB::DoUpdate(const QString& ATableName)
{
    if (!ExistUpdateSQL() && !ATableName.isEmpty())
        SetSqlText(FAnyFieldParamList.GetUpdateSqlText(ATableName));
    return DoUpdate();
}

bool TAnyDB::DoUpdate(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoUpdate(ATableName);
}

bool TAnyDB::DoDelete()
{
    LastDeleteRowCount = -1;
    if (!ExistDeleteSQL())
        SetSqlText(QStringLiteral("delete from ") + FSqlLines.join(kCrLf) + QStringLiteral(" "));
    AddWhereTextWhenMissing();
    LastDeleteRowCount = ExecSql(true);
    return LastDeleteRowCount >= 0;
}

bool TAnyDB::DoDelete(const QString& ATableName)
{
    if (StartsWithWord(ATableName, QStringLiteral("delete")))
        SetSqlText(ATableName);
    else
        SetSqlText(QStringLiteral("delete from %1 ").arg(ATableName));
    return DoDelete();
}

bool TAnyDB::DoDelete(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoDelete(ATableName);
}

bool TAnyDB::DoDeleteAllRecords(const QString& ATableName)
{
    SetSqlText(QStringLiteral("delete from %1 where 1=1").arg(ATableName));
    return DoDelete();
}

// ---- Selecting ----

TDataSet* TAnyDB::DoSelect_DataSet(const QString& ASQL)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereTextWhenMissing();
    return Sub_SelectDataSet(true);
}

TDataSet* TAnyDB::DoSelect_DataSet(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoSelect_DataSet(QString());
}

QVariant TAnyDB::SelectScalarWithKey(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue,
                                     bool* AOk)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    if (!AKeyParamName.isEmpty())
        AddWhereParam(AKeyParamName, AKeyParamValue);
    AddWhereTextWhenMissing();
    QVariant value;
    const bool ok = Sub_SelectScalar(true, value);
    if (AOk)
        *AOk = ok;
    return value;
}

QVariant TAnyDB::DoSelect_Scalar(const QString& ASQL)
{
    return SelectScalarWithKey(ASQL, QString(), QVariant());
}

QVariant TAnyDB::DoSelect_Scalar(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    return SelectScalarWithKey(ASQL, AKeyParamName, AKeyParamValue);
}

int TAnyDB::DoSelect_ScalarInt(const QString& ASQL)
{
    return anydb_detail::VariantToInt(DoSelect_Scalar(ASQL));
}

int TAnyDB::DoSelect_ScalarInt(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    return anydb_detail::VariantToInt(DoSelect_Scalar(ASQL, AKeyParamName, AKeyParamValue));
}

double TAnyDB::DoSelect_ScalarFloat(const QString& ASQL)
{
    return VariantToFloat(DoSelect_Scalar(ASQL), false);
}

double TAnyDB::DoSelect_ScalarFloat(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    return VariantToFloat(DoSelect_Scalar(ASQL, AKeyParamName, AKeyParamValue), false);
}

TDateTime TAnyDB::DoSelect_ScalarDateTime(const QString& ASQL)
{
    return VariantToFloat(DoSelect_Scalar(ASQL), true);
}

TDateTime TAnyDB::DoSelect_ScalarDateTime(const QString& ASQL, const QString& AKeyParamName,
                                          const QVariant& AKeyParamValue)
{
    return VariantToFloat(DoSelect_Scalar(ASQL, AKeyParamName, AKeyParamValue), true);
}

QString TAnyDB::DoSelect_ScalarStr(const QString& ASQL)
{
    return anydb_detail::VariantToText(DoSelect_Scalar(ASQL));
}

QString TAnyDB::DoSelect_ScalarStr(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    return anydb_detail::VariantToText(DoSelect_Scalar(ASQL, AKeyParamName, AKeyParamValue));
}

bool TAnyDB::SelectVariants(QVariant* const* AValues, int ACount)
{
    AddWhereTextWhenMissing();
    TFbRows rows;
    if (!Sub_SelectRows(true, rows) || rows.Rows.isEmpty())
        return false;
    const QVector<QVariant>& row = rows.Rows.first();
    for (int i = 0; i < ACount; ++i)
        *AValues[i] = row.value(i);
    return true;
}

bool TAnyDB::DoSelect_ScalarVariant(QVariant& V1)
{
    QVariant* values[] = {&V1};
    return SelectVariants(values, 1);
}

bool TAnyDB::DoSelect_ScalarVariant(QVariant& V1, QVariant& V2)
{
    QVariant* values[] = {&V1, &V2};
    return SelectVariants(values, 2);
}

bool TAnyDB::DoSelect_ScalarVariant(QVariant& V1, QVariant& V2, QVariant& V3)
{
    QVariant* values[] = {&V1, &V2, &V3};
    return SelectVariants(values, 3);
}

bool TAnyDB::DoSelect_ScalarVariant(QVariant& V1, QVariant& V2, QVariant& V3, QVariant& V4)
{
    QVariant* values[] = {&V1, &V2, &V3, &V4};
    return SelectVariants(values, 4);
}

bool TAnyDB::DoSelect_ExistRecord(const QString& ATableName, const QString& AFieldName, const QVariant& AValue)
{
    ClearSqlTextAndParams();
    AddSqlText(QStringLiteral("select * from %1 ").arg(ATableName));
    AddWhereParam(AFieldName, AValue);
    TFbRows rows;
    return DoSelect_Rows(QString(), rows) && !rows.Rows.isEmpty();
}

bool TAnyDB::IsExistRecord_ByFieldNameValue(const QString& ATableName, const QString& AFieldName,
                                            const QVariant& AValue)
{
    AddSqlText(QStringLiteral("select count(*) from %1").arg(ATableName));
    AddWhereParam(AFieldName, AValue);
    return DoSelect_ScalarInt(QString()) > 0;
}

int TAnyDB::GetRecordCount_ByForeignID(const QString& ATableName, const QString& AForeignFieldName, int AForeignID)
{
    SetSqlText(QStringLiteral("select count(*) from %1 where %2=:AForeignID").arg(ATableName, AForeignFieldName));
    AddWhereParam(AForeignFieldName, QStringLiteral("AForeignID"), AForeignID);
    bool ok = false;
    const QVariant v = SelectScalarWithKey(QString(), QString(), QVariant(), &ok);
    return ok ? anydb_detail::VariantToInt(v) : 0;
}

int TAnyDB::GetRecordCount_ByTableName(const QString& ATableName, const QString& AFieldName, int ADefWhenError, int N)
{
    SetSqlText(QStringLiteral("select count(*) from %1 where %2=:N").arg(ATableName, AFieldName));
    AddWhereParam(AFieldName, QStringLiteral("N"), N);
    bool ok = false;
    const QVariant v = SelectScalarWithKey(QString(), QString(), QVariant(), &ok);
    return ok ? anydb_detail::VariantToInt(v) : ADefWhenError;
}

int TAnyDB::GetRecordCount_ByTableName(const QString& ATableName, int ADefWhenError)
{
    SetSqlText(QStringLiteral("select count(*) from %1 ").arg(ATableName));
    bool ok = false;
    const QVariant v = SelectScalarWithKey(QString(), QString(), QVariant(), &ok);
    return ok ? anydb_detail::VariantToInt(v) : ADefWhenError;
}

bool TAnyDB::DoSelect_Rows(const QString& ASQL, TFbRows& ARows)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereTextWhenMissing();
    return Sub_SelectRows(true, ARows);
}

int TAnyDB::DoSelect_Strings(const QString& ASQL, QStringList& ss)
{
    ss.clear();
    TFbRows rows;
    if (DoSelect_Rows(ASQL, rows)) {
        for (const auto& row : rows.Rows)
            ss << anydb_detail::VariantToText(row.value(0));
    }
    return ss.size();
}

int TAnyDB::DoSelect_Strings(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue,
                             QStringList& ss)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoSelect_Strings(QString(), ss);
}

QStringList TAnyDB::DoSelect_StringList(const QString& ASQL)
{
    QStringList ss;
    DoSelect_Strings(ASQL, ss);
    return ss;
}

QStringList TAnyDB::DoSelect_ValueList(const QString& ASQL)
{
    QStringList result;
    TFbRows rows;
    if (DoSelect_Rows(ASQL, rows) && rows.Columns.size() > 1) {
        for (const auto& row : rows.Rows)
            result << anydb_detail::VariantToText(row.value(0)) + QStringLiteral("=")
                    + anydb_detail::VariantToText(row.value(1));
    }
    return result;
}

QList<int> TAnyDB::DoSelect_IntegerList(const QString& ASQL)
{
    QList<int> list;
    DoSelect_IntegerList(ASQL, list);
    return list;
}

QList<int> TAnyDB::DoSelect_IntegerList(const QString& ASQL, const QString& AKeyParamName,
                                        const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoSelect_IntegerList(QString());
}

int TAnyDB::DoSelect_IntegerList(const QString& ASQL, QList<int>& AList)
{
    AList.clear();
    TFbRows rows;
    if (DoSelect_Rows(ASQL, rows)) {
        for (const auto& row : rows.Rows)
            AList << anydb_detail::VariantToInt(row.value(0));
    }
    return AList.size();
}

// ---- Opening a caller-owned dataset ----

bool TAnyDB::OpenDataSet(TDataSet* ADataSet)
{
    const bool ok = ADataSet && Sub_OpenDataSet(ADataSet);
    ClearSqlTextAndParams();
    return ok;
}

bool TAnyDB::OpenDataSet(TDataSet* ADataSet, const QString& ASQL)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet(TDataSet* ADataSet, const QString& ASQL, const QString& AKeyParamName,
                         const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_ByID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyParamName,
                              const QVariant& AKeyParamValue)
{
    AddSqlText(QStringLiteral("select * from %1 where %2=:%2").arg(ATableName, AKeyParamName));
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName)
{
    AddSqlText(QStringLiteral("select * from %1 where 1=2").arg(ATableName));
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName1, const QString& ATableName2)
{
    AddSqlText(QStringLiteral("select A.* , B.* "));
    AddSqlText(QStringLiteral("from %1 A, %2 B").arg(ATableName1, ATableName2));
    AddSqlText(QStringLiteral("where 1=2"));
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_NoRecord_ThenAppend(TDataSet* ADataSet, const QString& ATableName)
{
    if (!OpenDataSet_NoRecord(ADataSet, ATableName))
        return false;
    if (!ADataSet->Append()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    // A new row starts with empty values rather than NULLs, so editors show "" and 0.
    for (int i = 0; i < ADataSet->FieldCount(); ++i) {
        TField* f = ADataSet->Fields(i);
        if (f->FieldKind() != fkData || f->ReadOnly() || !f->IsNull())
            continue;
        switch (f->DataType()) {
        case ftString:
        case ftMemo:
            f->SetValue(QString());
            break;
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
            f->SetAsInteger(0);
            break;
        case ftBoolean:
            f->SetAsBoolean(false);
            break;
        case ftFloat:
        case ftNumeric:
            f->SetAsFloat(0);
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            f->SetAsDateTime(2.0);
            break;
        default:
            break;
        }
    }
    return true;
}

void TAnyDB::ReadSingleRecord_EntityInfo(TDataSet* ADataSet, TVelkBaseEntityInfo* AInfo)
{
    if (ADataSet && AInfo)
        AInfo->ReadFromDataset(ADataSet);
}

// ---- New keys and numbers ----

bool TAnyDB::SelectMax(const QString& ASQL, qint64& AMax)
{
    QVariant value;
    if (!Sub_SelectFirstValue(ASQL, TFbParams(), value))
        return false;
    AMax = IsNullVariant(value) ? 0 : value.toLongLong();
    return true;
}

int TAnyDB::GetMaxKeyID(const QString& ATableNames, const QString& AKeyFieldName)
{
    qint64 result = 0;
    const QStringList tables = SplitNames(ATableNames, {QStringLiteral(";"), QStringLiteral("\\"), QStringLiteral("/"),
                                                        QStringLiteral("-")});
    for (const QString& table : tables) {
        qint64 max = 0;
        // A table that cannot be read (missing, say) does not stop the others.
        if (SelectMax(QStringLiteral("Select Max(%1) from %2").arg(AKeyFieldName, table), max))
            result = qMax(result, max);
    }
    return static_cast<int>(qBound(qint64(0), result, qint64(std::numeric_limits<int>::max() - 1)));
}

int TAnyDB::GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName)
{
    return GetMaxKeyID(ATableNames, AKeyFieldName) + 1;
}

int TAnyDB::GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName, const QString& AWhereName,
                         int AWhereValue)
{
    const QStringList tables =
        SplitNames(ATableNames, {QStringLiteral(";"), QStringLiteral("/"), QStringLiteral("\\"), QString(QChar(0xFF0C)),
                                 QString(QChar(0xFF1B))});
    qint64 result = 0;
    for (int i = 0; i < tables.size(); ++i) {
        const QString sql = i == 0 ? QStringLiteral("Select Max(%1) from %2 where %3=%4")
                                         .arg(AKeyFieldName, tables.at(i), AWhereName)
                                         .arg(AWhereValue)
                                   : QStringLiteral("Select Max(%1) from %2").arg(AKeyFieldName, tables.at(i));
        qint64 max = 0;
        if (SelectMax(sql, max))
            result = qMax(result, max);
    }
    return static_cast<int>(qBound(qint64(0), result, qint64(std::numeric_limits<int>::max() - 1))) + 1;
}

int TAnyDB::GetNextKeyID_WithOtherTables(const QString& ATableName, const QString& AKeyFieldName,
                                         const QString& AOtherTableNames)
{
    int key = GetNextKeyID(ATableName, AKeyFieldName);
    for (const QString& other : SplitNames(AOtherTableNames, {QStringLiteral(";"), QStringLiteral(" ")}))
        key = qMax(key, GetNextKeyID(other, AKeyFieldName));
    return key;
}

int TAnyDB::GetNextKeyID_FromGenerator(const QString& AGeneratorName, const QString& ATableNames,
                                       const QString& AKeyFieldName)
{
    const auto step = [&](qint64 AIncrement, qint64& AValue) {
        QVariant value;
        if (!Sub_SelectFirstValue(
                QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(AGeneratorName).arg(AIncrement), TFbParams(),
                value))
            return false;
        AValue = IsNullVariant(value) ? 0 : value.toLongLong();
        return true;
    };
    qint64 key = 0;
    if (!step(1, key))
        return 0;
    const QStringList tables = SplitNames(ATableNames, {QStringLiteral("|")});
    // Every value the generator gives is new; only keys that came some other way can be in the
    // way, and then the generator jumps past the largest of them (one step, so another program
    // taking keys at the same time still gets different ones).
    for (int round = 0; round < 10; ++round) {
        qint64 largest = 0;
        for (const QString& table : tables) {
            QVariant above;
            if (!Sub_SelectFirstValue(QStringLiteral("select first 1 %1 from %2 where %1 >= :AKey order by %1 desc")
                                          .arg(AKeyFieldName, table),
                                      TFbParams{{QStringLiteral("AKey"), key}}, above))
                return 0;
            if (!IsNullVariant(above))
                largest = qMax(largest, above.toLongLong());
        }
        if (largest < key)
            break;
        if (!step(largest - key + 1, key))
            return 0;
    }
    if (key <= 0 || key >= std::numeric_limits<int>::max()) {
        SetLastError(TDbErrorKind::Statement, QStringLiteral("The generator %1 gave no usable key").arg(AGeneratorName));
        return 0;
    }
    return static_cast<int>(key);
}

int TAnyDB::DoInsert_ReturnGeneratedID(const QString& ATableName, const QString& AKeyFieldName,
                                       const QString& AGeneratorName, const QString& AOtherTableNames)
{
    QStringList tables{ATableName};
    tables += SplitNames(AOtherTableNames, {QStringLiteral("|")});
    const int key = GetNextKeyID_FromGenerator(AGeneratorName, tables.join(u'|'), AKeyFieldName);
    if (key <= 0) {
        ClearSqlTextAndParams();
        return 0;
    }
    while (DeleteParam(AKeyFieldName)) {
    }
    AddInParam(AKeyFieldName, key);
    const bool ok = DoInsertHoldSQL(ATableName);
    ClearSqlTextAndParams();
    return ok ? key : 0;
}

bool TAnyDB::ExistGenerator(const QString& AGeneratorName)
{
    QVariant count;
    return Sub_SelectFirstValue(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :G"),
                                TFbParams{{QStringLiteral("G"), AGeneratorName.trimmed().toUpper()}}, count)
        && count.toInt() > 0;
}

QString TAnyDB::GetNextKeyNo(const QString& ATableName, const QString& AKeyFieldName, TDateTime ADateTime,
                             const QString& APre)
{
    const QString prefix = APre + TxDateTime::FormatDateTime(QStringLiteral("yyyymmdd"), ADateTime);
    const QString sql = LinesToText({QStringLiteral("select max(%1) from %2").arg(AKeyFieldName, ATableName),
                                     QStringLiteral("where Left(%1,%2)=:ALeft").arg(AKeyFieldName).arg(prefix.size())});
    QVariant value;
    int counter = 0;
    if (Sub_SelectFirstValue(sql, TFbParams{{QStringLiteral("ALeft"), prefix}}, value)) {
        if (!TryStrToInt(anydb_detail::VariantToText(value).mid(prefix.size()), counter) || counter < 0)
            counter = 0;
    }
    return prefix + xIntToStrZeroPadded(static_cast<qint64>(counter) + 1, 4);
}

QString TAnyDB::GetNextNo(const QString& ATableName, const QString& ADateFieldName, const QString& AIDFieldName,
                          TDateTime ADateTime)
{
    const QString dateText = TxDateTime::FormatDateTime(QStringLiteral("yyyymmdd"), ADateTime);
    const QString sql = LinesToText({QStringLiteral("select max(%1) from %2").arg(AIDFieldName, ATableName),
                                     QStringLiteral("where %1=:ADate").arg(ADateFieldName)});
    QVariant value;
    int max = 0;
    if (Sub_SelectFirstValue(sql, TFbParams{{QStringLiteral("ADate"), dateText}}, value))
        max = qMax(0, anydb_detail::VariantToInt(value));
    return dateText + xIntToStrZeroPadded(static_cast<qint64>(max) + 1, 4);
}

QString TAnyDB::GetNextNo(const QString& ATableName, const QString& ANoFieldName, TDateTime ADateTime)
{
    return GetNextNo(ATableName, ANoFieldName + QStringLiteral("_Date"), ANoFieldName + QStringLiteral("_ID"),
                     ADateTime);
}

// ---- TAnyDB_Firedac ----

TAnyDB_Firedac::TAnyDB_Firedac(TFbConnection* AConnection) : FConnection(AConnection)
{
    FDatabaseKind = dbFireBird;
}

TAnyDB_Firedac::~TAnyDB_Firedac() = default;

bool TAnyDB_Firedac::GetIsConnected() const
{
    return FConnection && FConnection->IsConnected();
}

bool TAnyDB_Firedac::CheckConnection()
{
    if (GetIsConnected())
        return true;
    SetLastError(TDbErrorKind::NotConnected, kNotConnected);
    return false;
}

TDbError TAnyDB_Firedac::ClassifyFailure(const TDbError& AFailure) const
{
    if (!FConnection || !FConnection->ConnectionLost())
        return AFailure;
    return TDbError(TDbErrorKind::ConnectionLost,
                    TAnyDB_Firedac_Firebird::ConnectionMessageFor(FConnection->Params().Description(), AFailure.Text));
}

void TAnyDB_Firedac::KeepConnectionError()
{
    SetLastError(TDbErrorKind::Statement, FConnection ? FConnection->LastError() : kNotConnected);
}

bool TAnyDB_Firedac::BeginTrans()
{
    if (!CheckConnection())
        return false;
    if (FConnection->StartTransaction())
        return true;
    KeepConnectionError();
    return false;
}

bool TAnyDB_Firedac::CommitTrans()
{
    if (!FConnection || !FConnection->InTransaction())
        return true;
    if (FConnection->Commit())
        return true;
    KeepConnectionError();
    return false;
}

bool TAnyDB_Firedac::RollbackTrans()
{
    if (!FConnection || !FConnection->InTransaction())
        return true;
    if (FConnection->Rollback())
        return true;
    KeepConnectionError();
    return false;
}

TDataSet* TAnyDB_Firedac::CreateFdQuery_Default()
{
    auto* ds = new TDataSet;
    ds->SetConnection(FConnection);
    return ds;
}

qint64 TAnyDB_Firedac::GetGenerateID(const QString& AGenerateName)
{
    QVariant value;
    if (!Sub_SelectFirstValue(QStringLiteral("select GEN_ID(%1,1) from RDB$DATABASE").arg(AGenerateName), TFbParams(),
                              value))
        return 0;
    return IsNullVariant(value) ? 0 : value.toLongLong();
}

TDateTime TAnyDB_Firedac::GetServerDateTime()
{
    QVariant value;
    if (!Sub_SelectFirstValue(QStringLiteral("select current_timeStamp from rdb$database"), TFbParams(), value))
        return 0;
    return VariantToFloat(value, true);
}

int TAnyDB_Firedac::Sub_ExecSql(bool AClearAfter)
{
    int rows = -1;
    if (CheckConnection()) {
        rows = FConnection->Execute(SqlText(), BuildBoundParams());
        if (rows < 0)
            KeepConnectionError();
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return rows;
}

bool TAnyDB_Firedac::Sub_SelectRows(bool AClearAfter, TFbRows& ARows)
{
    ARows = TFbRows();
    bool ok = false;
    if (CheckConnection()) {
        ok = FConnection->Select(SqlText(), BuildBoundParams(), ARows);
        if (!ok)
            KeepConnectionError();
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return ok;
}

bool TAnyDB_Firedac::Sub_SelectScalar(bool AClearAfter, QVariant& AValue)
{
    AValue = 0;
    TFbRows rows;
    if (!Sub_SelectRows(AClearAfter, rows))
        return false;
    if (!rows.Rows.isEmpty() && !rows.Rows.first().isEmpty())
        AValue = rows.Rows.first().first();
    return true;
}

bool TAnyDB_Firedac::Sub_SelectFirstValue(const QString& ASQL, const TFbParams& AParams, QVariant& AValue)
{
    AValue = QVariant();
    if (!CheckConnection())
        return false;
    if (FConnection->SelectScalar(ASQL, AParams, AValue))
        return true;
    KeepConnectionError();
    return false;
}

TDataSet* TAnyDB_Firedac::Sub_SelectDataSet(bool AClearAfter)
{
    TDataSet* ds = CreateFdQuery_Default();
    ds->SetSQL(SqlText());
    ds->SetParams(BuildBoundParams());
    if (!CheckConnection() || !ds->Open()) {
        if (!ds->LastError().isEmpty())
            SetLastError(TDbErrorKind::Statement, ds->LastError());
    }
    if (AClearAfter)
        ClearSqlTextAndParams();
    return ds;
}

bool TAnyDB_Firedac::Sub_OpenDataSet(TDataSet* ADataSet)
{
    if (ADataSet->Active() && !ADataSet->Close()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    if (!CheckConnection())
        return false;
    ADataSet->SetConnection(FConnection);
    AddWhereTextWhenMissing();
    ADataSet->SetSQL(SqlText());
    ADataSet->SetParams(BuildBoundParams());
    if (!ADataSet->Open()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    return true;
}

// ---- TAnyDB_Firedac_Firebird ----

TAnyDB_Firedac_Firebird::TAnyDB_Firedac_Firebird() = default;

TAnyDB_Firedac_Firebird::~TAnyDB_Firedac_Firebird()
{
    DestroyConnectionAndTransaction();
}

void TAnyDB_Firedac_Firebird::SetLastError(TDbErrorKind AKind, const QString& AText)
{
    FLastErrorKind = AKind;
    LastExceptionMessage = AText;
}

void TAnyDB_Firedac_Firebird::BindConnection(TFbConnection* AConnection)
{
    if (FOwnsConnection && FConnection != AConnection)
        DestroyConnectionAndTransaction();
    FConnection = AConnection;
    FOwnsConnection = false;
}

void TAnyDB_Firedac_Firebird::CreateFdConnectionAndTransaction()
{
    DestroyConnectionAndTransaction();
    FConnection = new TFbConnection;
    FOwnsConnection = true;
}

void TAnyDB_Firedac_Firebird::DestroyConnectionAndTransaction()
{
    // Only a connection of our own: the data module's stays with the data module. Detaching
    // commits a transaction still running.
    if (FOwnsConnection && FConnection) {
        FConnection->Detach();
        delete FConnection.data();
    }
    if (FOwnsConnection)
        FConnection = nullptr;
    FOwnsConnection = false;
}

bool TAnyDB_Firedac_Firebird::IsConnected() const
{
    return FConnection && FConnection->IsConnected();
}

QString TAnyDB_Firedac_Firebird::ConnectionDescription() const
{
    return FConnectParams.Description();
}

QString TAnyDB_Firedac_Firebird::ConnectionMessage(const QString& AEngineText) const
{
    return ConnectionMessageFor(ConnectionDescription(), AEngineText);
}

QString TAnyDB_Firedac_Firebird::ConnectionMessageFor(const QString& ADescription, const QString& AEngineText)
{
    const QString dashes(49, u'-');
    return QStringList{QStringLiteral("数据库连接失败！"), dashes, ADescription, dashes, AEngineText}.join(u'\n');
}

bool TAnyDB_Firedac_Firebird::OpenConnection()
{
    if (IsConnected())
        return true;
    QString error;
    if (!FConnection)
        error = QStringLiteral("No connection was set up");
    else if (!FConnection->Attach(FConnectParams))
        error = FConnection->LastError();
    if (error.isEmpty())
        return true;
    const QString dashes(49, u'-');
    QStringList lines{ConnectionMessage(error)};
    if (error.contains(QStringLiteral("Cannot transliterate character between character sets"))) {
        // The path holds characters the system code page cannot carry.
        lines << dashes << QStringLiteral("解决方法：") << QString() << QStringLiteral("方法一、")
              << QStringLiteral("重装软件，将软件安装到全英文的目录中，目录路径中不能有中文汉字") << QString()
              << QString() << QStringLiteral("方法二：")
              << QStringLiteral("第1步、打开【控制面板\\区域和语言\\管理\\非Unicode程序的语言】，点击【更改系统区域设置】，将【当前系统区域设置】改为 英文(美国) ，点击确定，然后重新启动计算机")
              << QString()
              << QStringLiteral("第2步、重新打开【控制面板\\区域和语言\\管理\\非Unicode程序的语言】，点击【更改系统区域设置】，将【当前系统区域设置】改为 中文(简体,中国)，点击确定，然后重新启动计算机")
              << QString() << QStringLiteral("如果还不能解决，请联系软件客服人员");
    }
    SetLastError(TDbErrorKind::Connect, lines.join(u'\n'));
    return false;
}

void TAnyDB_Firedac_Firebird::CloseConnection()
{
    if (FConnection && FConnection->IsConnected() && !FConnection->Detach())
        SetLastError(TDbErrorKind::Statement, FConnection->LastError());
}

bool TAnyDB_Firedac_Firebird::ReopenConnection()
{
    CloseConnection();
    return OpenConnection();
}

bool TAnyDB_Firedac_Firebird::ReOpenDatabase()
{
    CloseConnection();
    if (!FConnection)
        return false;
    if (FConnection->Attach(FConnectParams))
        return true;
    SetLastError(TDbErrorKind::Connect, FConnection->LastError());
    return false;
}

bool TAnyDB_Firedac_Firebird::TransactionStep(bool (TAnyDB_Firedac::*AStep)())
{
    TAnyDB_Firedac statement = Statement();
    if ((statement.*AStep)())
        return true;
    SetLastError(statement.LastError().Kind, statement.LastExceptionMessage);
    return false;
}

bool TAnyDB_Firedac_Firebird::BeginTrans() { return TransactionStep(&TAnyDB_Firedac::BeginTrans); }
bool TAnyDB_Firedac_Firebird::CommitTrans() { return TransactionStep(&TAnyDB_Firedac::CommitTrans); }
bool TAnyDB_Firedac_Firebird::RollbackTrans() { return TransactionStep(&TAnyDB_Firedac::RollbackTrans); }

void TAnyDB_Firedac_Firebird::SetConnectionParams(const TFirebirdConnectionParams& AFirebirdParams)
{
    CloseConnection();
    FConnectParams = TFbConnectParams();
    FServer = AFirebirdParams.ServerIP.trimmed();
    // A server address goes to that server (on the port given: a team's server need not listen
    // on 3050); a plain path is a file for the embedded engine.
    FConnectParams.Server = FServer;
    FConnectParams.Port = AFirebirdParams.ServerPort > 0 ? AFirebirdParams.ServerPort : 3050;
    FConnectParams.DatabasePath = AFirebirdParams.AliasName;
    FConnectParams.UserName = AFirebirdParams.UserName;
    FConnectParams.Password = AFirebirdParams.Password;
    FConnectParams.CharSet = AFirebirdParams.lc_ctype.toUpper();
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_Local_NONE(const QString& AfdbFilePath)
{
    TFirebirdConnectionParams p;
    p.FromLocal_NONE(AfdbFilePath);
    SetConnectionParams(p);
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_Local_UTF8(const QString& AfdbFilePath)
{
    TFirebirdConnectionParams p;
    p.FromLocal_UTF8(AfdbFilePath);
    SetConnectionParams(p);
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_127_0_0_1(const QString& AAliasName, const QString& APassword)
{
    TFirebirdConnectionParams p;
    p.FromRemote(QStringLiteral("127.0.0.1"), 3050, AAliasName, QStringLiteral("SYSDBA"), APassword,
                 QStringLiteral("UTF8"));
    SetConnectionParams(p);
}

void TAnyDB_Firedac_Firebird::SetConnectionParams_Remote(const QString& AServerIP, int AServerPort,
                                                         const QString& AAliasName, const QString& AUserName,
                                                         const QString& APassword, const QString& ACharSet)
{
    TFirebirdConnectionParams p;
    p.FromRemote(AServerIP, AServerPort, AAliasName, AUserName, APassword, ACharSet);
    SetConnectionParams(p);
}
