/*
 * Rewrites a statement that uses :Name parameters into one with ? marks, the form the engine
 * takes. ParseNamedParams walks the text once. Quoted strings and comments are copied untouched
 * through EndOfQuotedOrComment. Each :Name becomes ?, with its name and kind appended to the
 * result. Bare words are copied whole, so keywords are only seen at word boundaries.
 */
#include "data/fb_sql_params.h"

namespace {

// Only ASCII letters and the underscore start a name; digits and $ may follow them.
bool IsIdentStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}

// Brackets close with their partner and any other delimiter closes with itself, so q'{...}' ends
// at }' and q'!...!' ends at !'.
QChar ClosingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

// Where the quoted text or comment that starts at i ends (one past it), or -1 when none starts
// there: q'{...}' (Firebird 3), '...' and "..." (a doubled quote stays inside), -- and /* */.
qsizetype EndOfQuotedOrComment(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
    // The q must not end a longer identifier, so in aq'...' only the quote starts quoted text.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && i + 2 < n
        && (i == 0 || !IsIdentChar(sql.at(i - 1)))) {
        const QChar close = ClosingDelimiter(sql.at(i + 2));
        qsizetype j = i + 3;
        while (j < n && !(sql.at(j) == close && j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')))
            ++j;
        // An unterminated quote or comment runs to the end of the text.
        return qMin(n, j + 2);
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql.at(j) == c) {
                // A doubled quote, as in 'it''s', stays part of the text.
                if (j + 1 < n && sql.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return qMin(n, j + 1);
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        qsizetype j = i;
        while (j < n && sql.at(j) != QLatin1Char('\n'))
            ++j;
        // The line comment stops before its newline, which is then copied as an ordinary
        // character.
        return j;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
        return close < 0 ? n : close + 2;
    }
    return -1;
}

qsizetype EndOfIdentifier(const QString& sql, qsizetype i)
{
    while (i < sql.size() && IsIdentChar(sql.at(i)))
        ++i;
    return i;
}

} // namespace

TFbSqlText ParseNamedParams(const QString& sql)
{
    TFbSqlText result;
    QString& out = result.Sql;
    out.reserve(sql.size());

    // Statement kind from the first word, so values of INSERT / UPDATE can be told from conditions.
    bool writes = false;
    bool firstWordSeen = false;
    bool whereSeen = false;

    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const qsizetype quotedEnd = EndOfQuotedOrComment(sql, i);
        if (quotedEnd >= 0) {
            out += QStringView(sql).mid(i, quotedEnd - i);
            i = quotedEnd;
        } else if (c == QLatin1Char(':') && next != QChar() && IsIdentStart(next)) {
            const qsizetype j = EndOfIdentifier(sql, i + 1);
            result.ParamNames << sql.mid(i + 1, j - i - 1);
            // A parameter is a value when the statement starts with INSERT or UPDATE and no WHERE
            // came before it: in UPDATE T SET A = :A WHERE ID = :ID, A is a value and ID is not.
            result.ParamIsValue << (writes && !whereSeen);
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            // Only the first bare ? is reported, and the ? is still copied. A ? inside quotes or
            // comments never reaches this branch.
            if (result.Error.isEmpty())
                result.Error = QStringLiteral("The statement uses \"?\"; give its parameters as :Name instead");
            out += c;
            ++i;
        } else if (IsIdentStart(c) && (i == 0 || !IsIdentChar(sql.at(i - 1)))) {
            const qsizetype j = EndOfIdentifier(sql, i);
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (!firstWordSeen) {
                firstWordSeen = true;
                writes = word.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0
                    || word.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0;
            } else if (word.compare(QLatin1String("where"), Qt::CaseInsensitive) == 0) {
                whereSeen = true;
            }
            out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}
