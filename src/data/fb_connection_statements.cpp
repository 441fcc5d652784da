/*
 * Prepares statements and keeps them for reuse, keyed by their exact SQL text. Acquire hands out
 * an idle cached statement or prepares a new one, and marks it Busy for one run. Release clears
 * Busy and frees any statement that is not Cached. DDL statements, and statements dropped by
 * FlushCache while they run, are uncached and so are freed when their run ends. Once 64 are held,
 * the least recently used idle statement is evicted.
 */
#include "data/fb_connection.h"

#include "data/fb_connection_detail.h"
#include "data/fb_value.h"

using namespace Firebird;
using namespace fb_detail;

namespace {

constexpr int kCacheSize = 64;

// Turns metadata into column descriptions with their message offsets, and gives an empty list for
// null meta. Only output columns get names: the alias, else the field name, else COLUMN plus the
// 1-based position.
QVector<TFbColumn> Describe(IMessageMetadata* meta, bool withNames)
{
    QVector<TFbColumn> columns;
    if (!meta)
        return columns;
    TFbStatus status;
    const unsigned count = meta->getCount(&status);
    columns.reserve(static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        TFbColumn c = FbDescribeColumn(meta->getType(&status, i), meta->getSubType(&status, i),
                                       meta->getScale(&status, i), meta->getLength(&status, i),
                                       meta->getCharSet(&status, i));
        c.Offset = meta->getOffset(&status, i);
        c.NullOffset = meta->getNullOffset(&status, i);
        if (withNames) {
            c.FieldName = QString::fromUtf8(meta->getField(&status, i));
            c.Relation = QString::fromUtf8(meta->getRelation(&status, i));
            QString name = QString::fromUtf8(meta->getAlias(&status, i));
            if (name.isEmpty())
                name = c.FieldName;
            if (name.isEmpty())
                name = QStringLiteral("COLUMN%1").arg(i + 1);
            // Two columns of the same name (a join of "A.*, B.*"): the later ones get "_1", "_2".
            QString unique = name;
            for (int n = 1;; ++n) {
                bool clash = false;
                for (const TFbColumn& other : columns) {
                    if (other.Name.compare(unique, Qt::CaseInsensitive) == 0) {
                        clash = true;
                        break;
                    }
                }
                if (!clash)
                    break;
                // Example: a third column named ID, after ID and ID_1, tries ID, then ID_1, and
                // ends as ID_2; the comparison ignores case.
                unique = name + QLatin1Char('_') + QString::number(n);
            }
            c.Name = unique;
        }
        columns.append(c);
    }
    return columns;
}

} // namespace

void TFbConnection::FreeStatement(TFbStatement* statement)
{
    if (!statement)
        return;
    if (statement->InMeta)
        statement->InMeta->release();
    if (statement->OutMeta)
        statement->OutMeta->release();
    if (IStatement* st = statement->Statement)
        EngineCall([st] { TFbStatus status; st->free(&status); }, [st] { st->release(); });
    delete statement;
}

// Busy statements are not freed here; they are taken off the list and marked uncached, and their
// Release frees them.
void TFbConnection::FlushCache()
{
    for (TFbStatement* s : FCache) {
        if (s->Busy) {
            s->Cached = false;   // freed by Release once its run ends
            continue;
        }
        FreeStatement(s);
    }
    FCache.clear();
}

TFbStatement* TFbConnection::Acquire(const QString& sql)
{
    CheckConnected();
    // The text must match exactly. A statement that is already Busy is not shared, for example
    // when the same SQL runs again inside a row callback, so a second copy is prepared.
    for (TFbStatement* s : FCache) {
        if (!s->Busy && s->Key == sql) {
            s->Busy = true;
            s->LastUse = ++FUseCounter;
            return s;
        }
    }
    auto* s = new TFbStatement;
    s->Key = sql;
    s->Text = ParseNamedParams(sql);
    if (!s->Text.Error.isEmpty()) {
        const QString error = s->Text.Error;
        delete s;
        throw TFbError(error);
    }
    try {
        FbCall([&] {
            TFbStatus status;
            const QByteArray text = s->Text.Sql.toUtf8();
            // The statement is prepared under the read transaction, which is the explicit one
            // while that is open.
            s->Statement = FAttachment->prepare(&status, ReadTransaction(), static_cast<unsigned>(text.size()),
                                                text.constData(), kSqlDialect, IStatement::PREPARE_PREFETCH_METADATA);
            s->Type = s->Statement->getType(&status);
            s->InMeta = s->Statement->getInputMetadata(&status);
            s->OutMeta = s->Statement->getOutputMetadata(&status);
            s->InParams = Describe(s->InMeta, false);
            s->Columns = Describe(s->OutMeta, true);
        });
    } catch (...) {
        FreeStatement(s);
        throw;
    }
    // Parameters are later paired with their names by position, so a count mismatch is refused.
    if (s->InParams.size() != s->Text.ParamNames.size()) {
        FreeStatement(s);
        throw TFbError(QStringLiteral("The statement's parameters could not be matched to their names"));
    }
    s->Busy = true;
    s->LastUse = ++FUseCounter;
    // Schema changes are not kept: a prepared statement would hold the objects it names.
    if (s->Type != isc_info_sql_stmt_ddl) {
        s->Cached = true;
        // Eviction picks the idle statement with the smallest LastUse. When every cached statement
        // is Busy, none is freed and the cache grows past the limit.
        if (FCache.size() >= kCacheSize) {
            int oldest = -1;
            for (int i = 0; i < FCache.size(); ++i) {
                if (!FCache.at(i)->Busy && (oldest < 0 || FCache.at(i)->LastUse < FCache.at(oldest)->LastUse))
                    oldest = i;
            }
            if (oldest >= 0)
                FreeStatement(FCache.takeAt(oldest));
        }
        FCache.append(s);
    }
    return s;
}

// A statement that is not Cached is taken out of the list if it is there and then freed; cached
// statements stay for reuse.
void TFbConnection::Release(TFbStatement* statement)
{
    statement->Busy = false;
    if (!statement->Cached) {
        FCache.removeOne(statement);
        FreeStatement(statement);
    }
}
