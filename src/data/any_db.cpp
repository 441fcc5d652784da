/*
 * Builds a statement's text as a list of lines and refuses to run an UPDATE or DELETE without a
 * WHERE at the statement's own level. SetSqlText, AddSqlText, SetSqlNewLine and the LIKE helper
 * append lines, and SqlText joins them whenever the guard needs the whole text. ExecSql checks the
 * guard first. On failure it records a WhereGuard error and answers -1 without calling
 * Sub_ExecSql. The like conditions add their values as where-parameters, so the key never enters
 * the text.
 */
#include "data/any_db.h"

#include "data/any_db_detail.h"
#include "util/tx_str.h"

using namespace anydb_detail;

namespace {

const QString kUpdateWithoutWhere = QStringLiteral("Update语句中Where条件不能为空");
const QString kDeleteWithoutWhere = QStringLiteral("Delete语句中Where条件不能为空");

} // namespace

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

void TAnyDB::SetSqlNewLine(const QString& s)
{
    QString line = s;
    line.replace(QStringLiteral("#39"), QStringLiteral("'"));
    FSqlLines.append(line);
}

QStringList TAnyDB::SplitNames(const QString& ANames, const QStringList& ASeparators)
{
    QString text = ANames;
    for (const QString& sep : ASeparators)
        text.replace(sep, QStringLiteral(","));
    QStringList result;
    // Separators were turned into commas first, so "A|b|a?" with {"|"} gives A and b. The later
    // "a" is dropped as a duplicate of A because letter case is ignored.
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
    // Only one "%" is removed at each end: "%abc%" becomes "ABC", but "%%x" keeps "%X".
    if (key.startsWith(u'%'))
        key.remove(0, 1);
    if (key.endsWith(u'%'))
        key.chop(1);
    key = UpperAscii(xTrim(key));

    const QStringList fields = SplitNames(AFieldNames, {QStringLiteral("|")});
    // With no field names, neither a line nor a parameter is added.
    if (fields.isEmpty())
        return;
    QStringList conditions;
    // Each field gets its own parameter with the same value. "Title|Content" with key "ab" gives
    // (Upper(Title) Like :Key0) or (Upper(Content) Like :Key1), both bound to "%AB%".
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

void TAnyDB::ClearSqlTextAndParams()
{
    FSqlLines.clear();
    FAnyFieldParamList.Clear();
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
    // Only depth 0 counts, and a stray ")" is clamped at 0, so it cannot push the depth below
    // zero.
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
            // Steps past the closing quote. An unterminated literal swallows the rest of the text,
            // so no WHERE is found after it.
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && ASql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = ASql.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment likewise ends the scan.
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
            // The whole word is read before comparing, so "somewhere" or "where_id" never match.
            // In "delete from T where A in (select B from U where C=1)", the first WHERE at depth
            // 0 decides.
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

QString TAnyDB::WhereGuardMessage() const
{
    // A statement that has a WHERE passes whatever its kind. Without one, only UPDATE and DELETE
    // are refused, so a plain SELECT passes.
    if (ExistWhereSQL())
        return QString();
    if (IsStatementKind(QStringLiteral("update")))
        return kUpdateWithoutWhere;
    if (IsStatementKind(QStringLiteral("delete")))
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
    // Only Statement failures go through ClassifyFailure, where a subclass may give the
    // connection's message instead. Other kinds are kept exactly as given.
    const TDbError kept = AKind == TDbErrorKind::Statement ? ClassifyFailure(TDbError(AKind, AText))
                                                           : TDbError(AKind, AText);
    FLastErrorKind = kept.Kind;
    LastExceptionMessage = kept.Text;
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
        // Clearing here as well keeps the rejected text and parameters out of the next statement
        // built on this object.
        if (AClearAfter)
            ClearSqlTextAndParams();
        return -1;
    }
    return Sub_ExecSql(AClearAfter);
}

