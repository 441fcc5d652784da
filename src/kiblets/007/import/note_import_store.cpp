/*
 * Runs the notebook's SQL for moving notes in and out over one TFbConnection. FindPrevious looks
 * for an earlier import, Write puts a whole document in within one transaction, and ReadGroups,
 * ReadNoteIDs and ReadNotes read data back for an export. Write first loads the existing groups so
 * that a same-named group under the same parent is reused. It then brings the group and article
 * generators up past the tables' largest keys through RaiseGenerator and reserves one block of
 * article keys for all notes. Each method returns false with a message in AError when a statement
 * fails, and Write also rolls back then.
 */
#include "kiblets/007/import/note_import_store.h"

#include "data/fb_connection.h"

#include <QHash>
#include <QSet>

#include <map>

namespace {

// Category given to every group that Write creates; existing groups keep their own.
constexpr int kCategoryID = 1;

} // namespace

bool T007ImportStore::FindPrevious(const QString& ASourcePath, const QByteArray& AContentHash, TPrevious& APrevious,
                                   QString& AError) const
{
    // Reset first, so a failed select or no match leaves Found false.
    APrevious = TPrevious();
    TFbRows rows;
    // A match on either the content hash or the path counts; with several matches, the newest
    // import wins because of the descending order and first 1.
    if (!FDb->Select(QStringLiteral("select first 1 SOURCEPATH, IMPORTDATETIME, NOTECOUNT from T_007_IMPORT "
                                    "where CONTENTHASH = :Hash or SOURCEPATH = :Path order by IMPORTDATETIME desc"),
                     TFbParams{{QStringLiteral("Hash"), QString::fromLatin1(AContentHash)},
                               {QStringLiteral("Path"), ASourcePath}},
                     rows)) {
        AError = FDb->LastError();
        return false;
    }
    if (!rows.Rows.isEmpty()) {
        APrevious.Found = true;
        APrevious.SourcePath = rows.Rows.first().value(0).toString();
        // IMPORTDATETIME is read as a double, the TDateTime form used elsewhere here.
        APrevious.When = rows.Rows.first().value(1).toDouble();
        APrevious.NoteCount = rows.Rows.first().value(2).toInt();
    }
    return true;
}

bool T007ImportStore::RaiseGenerator(const QString& AGenerator, const QString& ATable, const QString& AKey,
                                     QString& AError) const
{
    // Keys that came some other way than from the generator may lie above it: it jumps past them.
    QVariant largest, current;
    // Reads the table's largest key and the generator's current value; gen_id with step 0 reads
    // the value without advancing it.
    if (!FDb->SelectScalar(QStringLiteral("select max(%1) from %2").arg(AKey, ATable), {}, largest)
        || !FDb->SelectScalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(AGenerator), {}, current)) {
        AError = FDb->LastError();
        return false;
    }
    // Example: max key 120 and generator at 100 give gap 20, and gen_id(..., 20) moves the
    // generator to 120, so its next value is 121. An empty table gives a null max, read as 0, so
    // the gap is not positive and nothing changes.
    const qint64 gap = largest.toLongLong() - current.toLongLong();
    if (gap > 0 && !FDb->SelectScalar(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(AGenerator).arg(gap), {}, current)) {
        AError = FDb->LastError();
        return false;
    }
    return true;
}

bool T007ImportStore::Write(const T007ImportDocument& ADocument, TDateTime ANow, TWritten& AWritten, QString& AError,
                            const T007ImportProgress& AProgress) const
{
    // Reset so the counts and ArticleIDs describe only this call.
    AWritten = TWritten();
    if (!FDb->StartTransaction()) {
        AError = FDb->LastError();
        return false;
    }
    // Every error path after the transaction starts goes through this, so nothing written stays;
    // an empty AWhy marks a cancel.
    const auto fail = [this, &AError](const QString& AWhy) {
        AError = AWhy;
        FDb->Rollback();
        return false;
    };
    // The groups there are, by place and name.
    TFbRows rows;
    if (!FDb->Select(QStringLiteral("select GROUPID, GROUPNAME, PARENTGROUPID from T_007_GROUP order by GROUPID"), {}, rows))
        return fail(FDb->LastError());
    // Keyed by (parent id, trimmed name); when a name repeats under one parent, the lowest GROUPID
    // wins, because rows come in GROUPID order and only the first is stored.
    std::map<std::pair<int, QString>, int> groups;
    for (const auto& r : rows.Rows) {
        const std::pair<int, QString> key{r.value(2).toInt(), r.value(1).toString().trimmed()};
        if (!groups.count(key))
            groups[key] = r.value(0).toInt();
    }
    QString why;
    // Done before any gen_id step below, so the keys handed out afterwards lie past every existing
    // row.
    if (!RaiseGenerator(QStringLiteral("G_007_GROUP_ID"), QStringLiteral("T_007_GROUP"), QStringLiteral("GROUPID"), why)
        || !RaiseGenerator(QStringLiteral("G_007_ARTICLE_ID"), QStringLiteral("T_007_ARTICLE"), QStringLiteral("ARTICLEID"), why))
        return fail(why);
    // Finds or makes the group AName under AParent (0 for top level). A new group takes the
    // generator's next value and is added to the map, so later notes of the same document reuse
    // it. A negative result from Execute counts as a failure.
    const auto groupID = [&](int AParent, const QString& AName, int& AID) {
        const std::pair<int, QString> key{AParent, AName};
        if (const auto it = groups.find(key); it != groups.end()) {
            AID = it->second;
            return true;
        }
        QVariant id;
        if (!FDb->SelectScalar(QStringLiteral("select gen_id(G_007_GROUP_ID, 1) from rdb$database"), {}, id)
            || FDb->Execute(QStringLiteral("insert into T_007_GROUP (GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID) "
                                           "values (:ID, :Name, :Category, :Parent)"),
                            TFbParams{{QStringLiteral("ID"), id},
                                      {QStringLiteral("Name"), AName},
                                      {QStringLiteral("Category"), kCategoryID},
                                      {QStringLiteral("Parent"), AParent}})
                   < 0)
            return false;
        AID = id.toInt();
        groups[key] = AID;
        ++AWritten.NewGroups;
        return true;
    };
    QHash<QString, int> noteGroups;   // "first\nsecond" -> GROUPID
    // Each (first, second) pair from GroupsOf gives up to two levels: first under the top level,
    // and second, when not empty, under first. The joined key maps to the deepest of the two.
    for (const auto& [first, second] : TxNoteImport::GroupsOf(ADocument)) {
        int firstID = 0, id = 0;
        if (!groupID(0, first, firstID) || (!second.isEmpty() && !groupID(firstID, second, id)))
            return fail(FDb->LastError());
        noteGroups.insert(first + u'\n' + second, second.isEmpty() ? firstID : id);
    }
    // The notes' keys as one block of the generator.
    const int count = static_cast<int>(ADocument.Notes.size());
    int nextID = 0;
    if (count > 0) {
        QVariant last;
        // One gen_id call advances by count and returns the last key of the block. Example:
        // generator at 200 and 5 notes return 205, so nextID is 201 and the notes get 201 to 205.
        if (!FDb->SelectScalar(QStringLiteral("select gen_id(G_007_ARTICLE_ID, %1) from rdb$database").arg(count), {}, last))
            return fail(FDb->LastError());
        nextID = static_cast<int>(last.toLongLong() - count + 1);
    }
    const QString insert = QStringLiteral(
        "insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, UPDATEDATETIME, EDITVERSION) "
        "values (:ID, :GroupID, :Title, :Content, :Flag, :Created, :Updated, 1)");
    QSet<int> used;
    for (int i = 0; i < count; ++i) {
        // Cancel is checked before each note; the rollback in fail discards every earlier insert.
        if (AProgress.Cancelled())
            return fail(QString());
        // Progress is reported at notes 0, 50, 100 and so on.
        if (i % 50 == 0)
            AProgress(i, count);
        const T007ImportedNote& note = ADocument.Notes[static_cast<size_t>(i)];
        const auto group = TxNoteImport::GroupOf(ADocument, note);
        // Looks up the group made above by the same joined key; used collects the distinct ids for
        // the Groups count.
        const int gid = noteGroups.value(group.first + u'\n' + group.second);
        used.insert(gid);
        // A zero time means none was given: creation falls back to ANow, and update falls back to
        // the creation time.
        const TDateTime created = note.CreationDateTime != 0 ? note.CreationDateTime : ANow;
        const TDateTime updated = note.UpdateDateTime != 0 ? note.UpdateDateTime : created;
        const int id = nextID + i;
        if (FDb->Execute(insert, TFbParams{{QStringLiteral("ID"), id},
                                           {QStringLiteral("GroupID"), gid},
                                           {QStringLiteral("Title"), note.Title},
                                           {QStringLiteral("Content"), note.Content},
                                           {QStringLiteral("Flag"), note.Flag},
                                           {QStringLiteral("Created"), created},
                                           {QStringLiteral("Updated"), updated}})
            < 0)
            return fail(QStringLiteral("笔记“%1”没有写入：%2").arg(note.Title, FDb->LastError()));
        AWritten.ArticleIDs.push_back(id);
    }
    // The import record goes into the same transaction, so FindPrevious sees it only when the
    // notes were committed too.
    if (FDb->Execute(QStringLiteral("insert into T_007_IMPORT (SOURCEPATH, CONTENTHASH, SOURCEKIND, NOTECOUNT, IMPORTDATETIME) "
                                    "values (:Path, :Hash, :Kind, :Count, :Now)"),
                     TFbParams{{QStringLiteral("Path"), ADocument.SourcePath},
                               {QStringLiteral("Hash"), QString::fromLatin1(ADocument.ContentHash)},
                               {QStringLiteral("Kind"), ADocument.Kind},
                               {QStringLiteral("Count"), count},
                               {QStringLiteral("Now"), ANow}})
        < 0)
        return fail(FDb->LastError());
    // A cancel arriving after the last insert still undoes everything, because it is checked
    // before the commit.
    if (AProgress.Cancelled())
        return fail(QString());
    if (!FDb->Commit())
        return fail(FDb->LastError());
    // The final progress and the counts are set only after the commit succeeded.
    AProgress(count, count);
    AWritten.Notes = count;
    AWritten.Groups = used.size();
    return true;
}

bool T007ImportStore::ReadGroups(std::vector<TGroupRow>& AGroups, QString& AError) const
{
    AGroups.clear();
    TFbRows rows;
    if (!FDb->Select(QStringLiteral("select GROUPID, GROUPNAME, PARENTGROUPID from T_007_GROUP order by GROUPID"), {}, rows)) {
        AError = FDb->LastError();
        return false;
    }
    for (const auto& r : rows.Rows)
        AGroups.push_back({r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toInt()});
    return true;
}

bool T007ImportStore::ReadNoteIDs(int AGroupID, std::vector<int>& AIDs, QString& AError) const
{
    AIDs.clear();
    TFbRows rows;
    // Group 0 selects every note. Otherwise the query selects the group's own notes plus those of
    // its direct child groups, which is one level down only.
    const bool ok = AGroupID == 0
        ? FDb->Select(QStringLiteral("select ARTICLEID from T_007_ARTICLE order by ARTICLEID"), {}, rows)
        : FDb->Select(QStringLiteral("select ARTICLEID from T_007_ARTICLE where GROUPID = :G or GROUPID in "
                                     "(select GROUPID from T_007_GROUP where PARENTGROUPID = :P) order by ARTICLEID"),
                      TFbParams{{QStringLiteral("G"), AGroupID}, {QStringLiteral("P"), AGroupID}}, rows);
    if (!ok) {
        AError = FDb->LastError();
        return false;
    }
    AIDs.reserve(static_cast<size_t>(rows.Rows.size()));
    for (const auto& r : rows.Rows)
        AIDs.push_back(r.value(0).toInt());
    return true;
}

bool T007ImportStore::ReadNotes(const std::vector<int>& AIDs, const std::function<bool(const TNoteRow&)>& AEach,
                                QString& AError) const
{
    // IDs go into an IN list of at most 500 per select. Example: 1200 ids make selects of 500, 500
    // and 200.
    constexpr size_t kPiece = 500;
    for (size_t from = 0; from < AIDs.size(); from += kPiece) {
        QStringList ids;
        for (size_t i = from; i < std::min(AIDs.size(), from + kPiece); ++i)
            ids << QString::number(AIDs[i]);
        TFbRows rows;
        // Within a piece the rows come in ArticleID order; across pieces they follow the order of
        // AIDs.
        if (!FDb->Select(QStringLiteral("select ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, UPDATEDATETIME "
                                        "from T_007_ARTICLE where ARTICLEID in (%1) order by ARTICLEID")
                             .arg(ids.join(u',')),
                         {}, rows)) {
            AError = FDb->LastError();
            return false;
        }
        for (const auto& r : rows.Rows) {
            TNoteRow n;
            n.ArticleID = r.value(0).toInt();
            n.GroupID = r.value(1).toInt();
            n.Title = r.value(2).toString();
            n.Content = r.value(3).toString();
            n.Flag = r.value(4).toInt();
            n.CreationDateTime = r.value(5).toDouble();
            n.UpdateDateTime = r.value(6).toDouble();
            // A false answer from AEach stops reading at once and leaves AError untouched.
            if (!AEach(n))
                return false;
        }
    }
    // An empty AIDs runs no select and returns true.
    return true;
}
