/*
 * Works out new integer keys for inserts. One way takes the largest existing key across several
 * tables and adds one. The other steps a Firebird generator and, if rows already hold that key or
 * a higher one, moves the generator past them; InsertWithKey then binds the key and inserts. Keys
 * are kept within int range, and 0 marks failure. Every read goes through Sub_SelectFirstValue,
 * which records the last error.
 */
#include "data/any_db.h"

#include "data/any_db_detail.h"

#include <limits>

using namespace anydb_detail;

bool TAnyDB::SelectMax(const QString& ASQL, qint64& AMax)
{
    QVariant value;
    if (!Sub_SelectFirstValue(ASQL, TFbParams(), value))
        return false;
    // Max over an empty table gives NULL, which is read as 0.
    AMax = IsNullVariant(value) ? 0 : value.toLongLong();
    return true;
}

int TAnyDB::GetMaxKeyID(const QString& ATableNames, const QString& AKeyFieldName)
{
    qint64 result = 0;
    // Table names may be separated by any of ';', '\', '/' or '-'.
    const QStringList tables = SplitNames(ATableNames, {QStringLiteral(";"), QStringLiteral("\\"), QStringLiteral("/"),
                                                        QStringLiteral("-")});
    for (const QString& table : tables) {
        qint64 max = 0;
        // A table that cannot be read (missing, say) does not stop the others.
        if (SelectMax(QStringLiteral("Select Max(%1) from %2").arg(AKeyFieldName, table), max))
            result = qMax(result, max);
    }
    // The result is clamped to 0 through INT_MAX-1 so that GetNextKeyID's +1 cannot overflow: a
    // maximum of 5000000000 gives 2147483646, and the next key is 2147483647.
    return static_cast<int>(qBound(qint64(0), result, qint64(std::numeric_limits<int>::max() - 1)));
}

int TAnyDB::GetNextKeyID(const QString& ATableNames, const QString& AKeyFieldName)
{
    return GetMaxKeyID(ATableNames, AKeyFieldName) + 1;
}

bool TAnyDB::StepGenerator(const QString& AGeneratorName, qint64 AIncrement, qint64& AValue)
{
    QVariant value;
    if (!Sub_SelectFirstValue(
            QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(AGeneratorName).arg(AIncrement), TFbParams(),
            value))
        return false;
    AValue = IsNullVariant(value) ? 0 : value.toLongLong();
    return true;
}

bool TAnyDB::LargestKeyFrom(const QStringList& ATables, const QString& AKeyFieldName, qint64 AKey,
                            qint64& ALargest)
{
    ALargest = 0;
    for (const QString& table : ATables) {
        QVariant above;
        // Descending order with "first 1" gives the largest key at or above AKey, or no row, read
        // as NULL, when none exists.
        if (!Sub_SelectFirstValue(
                QStringLiteral("select first 1 %1 from %2 where %1 >= :AKey order by %1 desc").arg(AKeyFieldName, table),
                TFbParams{{QStringLiteral("AKey"), AKey}}, above))
            return false;
        if (!IsNullVariant(above))
            ALargest = qMax(ALargest, above.toLongLong());
    }
    return true;
}

int TAnyDB::GetNextKeyID_FromGenerator(const QString& AGeneratorName, const QString& ATableNames,
                                       const QString& AKeyFieldName)
{
    qint64 key = 0;
    if (!StepGenerator(AGeneratorName, 1, key))
        return 0;
    const QStringList tables = SplitNames(ATableNames, {QStringLiteral("|")});
    // Every value the generator gives is new; only keys that came some other way can be in the
    // way, and then the generator jumps past the largest of them (one step, so another program
    // taking keys at the same time still gets different ones).
    for (int round = 0; round < 10; ++round) {
        qint64 largest = 0;
        if (!LargestKeyFrom(tables, AKeyFieldName, key, largest))
            return 0;
        if (largest < key)
            break;
        if (!StepGenerator(AGeneratorName, largest - key + 1, key))
            return 0;
    }
    // Keys of 0 or less, or too large for int, are refused with an error.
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
    // The target table is always scanned along with the others, joined with '|' because
    // GetNextKeyID_FromGenerator splits on that character.
    tables += SplitNames(AOtherTableNames, {QStringLiteral("|")});
    const int key = GetNextKeyID_FromGenerator(AGeneratorName, tables.join(u'|'), AKeyFieldName);
    // On failure the pending SQL and parameters are dropped, so they do not carry into the next
    // statement.
    if (key <= 0) {
        ClearSqlTextAndParams();
        return 0;
    }
    return InsertWithKey(ATableName, AKeyFieldName, key);
}

bool TAnyDB::ExistGenerator(const QString& AGeneratorName)
{
    QVariant count;
    // Unquoted generator names are stored upper-cased in rdb$generators, so the name is trimmed
    // and upper-cased before the comparison.
    return Sub_SelectFirstValue(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :G"),
                                TFbParams{{QStringLiteral("G"), AGeneratorName.trimmed().toUpper()}}, count)
        && count.toInt() > 0;
}
