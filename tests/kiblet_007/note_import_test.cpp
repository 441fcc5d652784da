// Moving notes in and out: documents of other notepads in their real layouts, made here, each
// read and written note by note; an export read back; broken documents refused with nothing
// changed; a document imported twice asked about.

#include "notepad_fixture.h"

#include "kiblets/007/import/note_export_markdown.h"
#include "kiblets/007/import/note_front_matter.h"
#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_store.h"
#include "kiblets/007/import/note_transfer_ui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// One note as it ended up in the notebook: its group as "first" or "first\\second".
struct TNoteView {
    QString Group;
    QString Title;
    QString Content;
    int Flag = 0;
    TDateTime Created = 0;
    TDateTime Updated = 0;
};

// Creates the parent folders and then writes every byte. It returns false on a failed open, a
// short write or a failed flush. A modification time is set only when one is given, so tests can
// fix the file time the importer reads.
bool WriteFile(const QString& APath, const QByteArray& ABytes, const QDateTime& AModified = QDateTime())
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    if (!f.open(QIODevice::WriteOnly) || f.write(ABytes) != ABytes.size() || !f.flush())
        return false;
    return !AModified.isValid() || f.setFileTime(AModified, QFileDevice::FileModificationTime);
}

// Seconds since the epoch become a local TDateTime, the form in which the notes' times are read
// back.
TDateTime Unix(qint64 ASeconds)
{
    return QDateTimeToTDateTime(QDateTime::fromSecsSinceEpoch(ASeconds).toLocalTime());
}

// One second as a fraction of a day. ExpectNotes compares times to within a hundredth of it.
constexpr double kSecond = 1.0 / 86400;

// The tables of a CherryTree SQLite document, as CherryTree makes them.
const char* const kCtbSchema =
    "CREATE TABLE node (node_id INTEGER UNIQUE,name TEXT,txt TEXT,syntax TEXT,tags TEXT,is_ro INTEGER,"
    "is_richtxt INTEGER,has_codebox INTEGER,has_table INTEGER,has_image INTEGER,level INTEGER,"
    "ts_creation INTEGER,ts_lastsave INTEGER);"
    "CREATE TABLE codebox (node_id INTEGER,offset INTEGER,justification TEXT,txt TEXT,syntax TEXT,width INTEGER,"
    "height INTEGER,is_width_pix INTEGER,do_highl_bra INTEGER,do_show_linenum INTEGER);"
    "CREATE TABLE grid (node_id INTEGER,offset INTEGER,justification TEXT,txt TEXT,col_min INTEGER,col_max INTEGER);"
    "CREATE TABLE image (node_id INTEGER,offset INTEGER,justification TEXT,anchor TEXT,png BLOB,filename TEXT,"
    "link TEXT,time INTEGER);"
    "CREATE TABLE children (node_id INTEGER UNIQUE,father_id INTEGER,sequence INTEGER,master_id INTEGER);"
    "CREATE TABLE bookmark (node_id INTEGER UNIQUE,sequence INTEGER);";

// The rich text of the first node: a plain piece, a bold one, a bulleted list.
const QString kRichPieces[] = {QStringLiteral("第一行\n"), QStringLiteral("粗体"),
                               QStringLiteral("\n• 列表一\n• 列表二\n")};
// Its code box, table, embedded file, image and anchor, at their offsets in the text (each
// taking one character of it).
const QString kTableXml = QStringLiteral("<table col_widths=\"0,0\" is_light=\"0\"><row><cell>苹果</cell><cell>3</cell></row>"
                                         "<row><cell>名称</cell><cell>数量</cell></row></table>");
const QString kLongName = QString(250, QChar(0x6587));   // "文" x 250

// What the tree (项目 > 计划 > 细节 > 更深, 日记, a long-named node) gives, in document order.
std::vector<TNoteView> ExpectedCherryTreeNotes()
{
    // Traced from the pieces: 第一行 and its break fill offsets 0–3, so the code box at 4 follows
    // them. Then 粗体 and a break fill 5–7, the table sits at 8, and the list lines fill 9–20. The
    // file at 21 and the image at 22 become bracketed markers; the anchor at 23 leaves no text.
    // The table shows its last row first, with cells tab-separated.
    const QString first = QStringLiteral("第一行\r\nprint('你好')\r\n粗体\r\n名称\t数量\r\n苹果\t3\r\n• 列表一\r\n• 列表二\r\n"
                                         "[附件：报告.pdf][图片]");
    // Group names are fitted to 50 characters and titles to 200, each as the leading characters
    // plus "…". Each node lands in the group named by its parent's path, and a top-level node in a
    // group of its own name. Levels below the second are joined with " / " into the second level's
    // name.
    const QString longGroup = QString(49, QChar(0x6587)) + QStringLiteral("…");
    return {
        {QStringLiteral("项目"), QStringLiteral("项目"), first, 0, Unix(1700000000), Unix(1700003600)},
        {QStringLiteral("项目"), QStringLiteral("计划"), QStringLiteral("line1\r\nline2 <not xml>"), 0, Unix(1700000100),
         Unix(1700000200)},
        {QStringLiteral("项目\\计划"), QStringLiteral("细节"), QStringLiteral("细节的内容"), 0, Unix(1700000300),
         Unix(1700000400)},
        {QStringLiteral("项目\\计划 / 细节"), QStringLiteral("更深"), QString(), 0, Unix(1700000500), Unix(1700000600)},
        {QStringLiteral("日记"), QStringLiteral("日记"), QStringLiteral("今天"), 0, Unix(1700000700), Unix(1700000800)},
        {longGroup, QString(199, QChar(0x6587)) + QStringLiteral("…"), QString(), 0, Unix(1700000900), Unix(1700001000)},
    };
}

QString RichXml(const QString& AInner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><node>%1</node>").arg(AInner);
}

QString RichPiecesXml()
{
    return QStringLiteral("<rich_text>%1</rich_text><rich_text weight=\"heavy\">%2</rich_text><rich_text>%3</rich_text>")
        .arg(kRichPieces[0], kRichPieces[1], kRichPieces[2]);
}

// A .ctb of the tree above, made with SQLite statements; false (with a message) when it failed.
bool MakeCtb(const QString& APath, const QString& AFirstNodeXml = RichXml(RichPiecesXml()))
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(APath).constData(), &db) != SQLITE_OK)
        return false;
    // Whatever the schema step returns, the inserts still run, so one failure does not hide
    // another.
    bool ok = sqlite3_exec(db, kCtbSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Each failed statement becomes a test failure naming the statement, and it turns the result
    // false.
    const auto exec = [&](const QString& ASql) {
        char* error = nullptr;
        if (sqlite3_exec(db, ASql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << error << " in " << ASql.toStdString();
            ok = false;
        }
        sqlite3_free(error);
    };
    // Doubles every single quote and wraps the text in quotes, giving an SQL string literal.
    const auto quote = [](QString AText) { return u'\'' + AText.replace(u'\'', QLatin1String("''")) + u'\''; };
    // Bits 0, 1 and 2 of AFlags set the node's code box, table and image columns, so 7 marks all
    // three for the first node. Its last save is an hour after creation; every other node's is 100
    // seconds after.
    const auto node = [&](int AID, const QString& AName, const QString& ATxt, bool ARich, int AFlags, qint64 ACreated,
                          int AFather, int ASequence) {
        exec(QStringLiteral("INSERT INTO node VALUES(%1,%2,%3,%4,'',0,%5,%6,%7,%8,0,%9,%10)")
                 .arg(AID)
                 .arg(quote(AName), quote(ATxt), ARich ? QStringLiteral("'custom-colors'") : QStringLiteral("'plain-text'"))
                 .arg(ARich ? 1 : 0)
                 .arg(AFlags & 1)
                 .arg((AFlags >> 1) & 1)
                 .arg((AFlags >> 2) & 1)
                 .arg(ACreated)
                 .arg(ACreated + (AID == 1 ? 3600 : 100)));
        // A father of 0 puts the node at the top. The sequence orders it among its siblings.
        exec(QStringLiteral("INSERT INTO children (node_id, father_id, sequence, master_id) VALUES(%1,%2,%3,0)")
                 .arg(AID)
                 .arg(AFather)
                 .arg(ASequence));
    };
    node(1, QStringLiteral("项目"), AFirstNodeXml, true, 7, 1700000000, 0, 1);
    node(2, QStringLiteral("计划"), QStringLiteral("line1\nline2 <not xml>"), false, 0, 1700000100, 1, 1);
    node(3, QStringLiteral("细节"), RichXml(QStringLiteral("<rich_text>细节的内容</rich_text>")), true, 0, 1700000300, 2, 1);
    node(4, QStringLiteral("更深"), RichXml(QString()), true, 0, 1700000500, 3, 1);
    node(5, QStringLiteral("日记"), RichXml(QStringLiteral("<rich_text>今天</rich_text>")), true, 0, 1700000700, 0, 2);
    node(6, kLongName, RichXml(QString()), true, 0, 1700000900, 0, 3);
    // Each object row gives the node and the offset in its text where the object stands.
    exec(QStringLiteral("INSERT INTO codebox VALUES(1,4,'left',%1,'python',500,100,1,1,0)").arg(quote(QStringLiteral("print('你好')"))));
    exec(QStringLiteral("INSERT INTO grid VALUES(1,8,'left',%1,40,400)")
             .arg(quote(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kTableXml)));
    // A row with a file name stands for an embedded file, the next for an image, and the one with
    // an anchor name and no data for an anchor.
    exec(QStringLiteral("INSERT INTO image VALUES(1,21,'left','',x'00',%1,'',1700000000)").arg(quote(QStringLiteral("报告.pdf"))));
    exec(QStringLiteral("INSERT INTO image VALUES(1,22,'left','',x'89504e47','','',0)"));
    exec(QStringLiteral("INSERT INTO image VALUES(1,23,'left','锚点',NULL,'','',0)"));
    // The file is closed before the importer opens it.
    sqlite3_close(db);
    return ok;
}

// The same tree as a .ctd.
QByteArray CtdOf()
{
    // The same timestamps as the .ctb nodes, so both documents must give identical notes.
    const auto node = [](int AID, const QString& AName, qint64 ACreated, const QString& AInner) {
        return QStringLiteral("<node name=\"%1\" unique_id=\"%2\" master_id=\"0\" prog_lang=\"custom-colors\" tags=\"\" "
                              "readonly=\"0\" nosearch_me=\"0\" nosearch_ch=\"0\" custom_icon_id=\"0\" is_bold=\"0\" "
                              "foreground=\"\" ts_creation=\"%3\" ts_lastsave=\"%4\">%5</node>")
            .arg(AName)
            .arg(AID)
            .arg(ACreated)
            .arg(ACreated + (AID == 1 ? 3600 : 100))
            .arg(AInner);
    };
    const QString firstInner =
        RichPiecesXml()
        + QStringLiteral("<codebox char_offset=\"4\" justification=\"left\" frame_width=\"500\" frame_height=\"100\" "
                         "width_in_pixels=\"1\" syntax_highlighting=\"python\" highlight_brackets=\"1\" "
                         "show_line_numbers=\"0\">print('你好')</codebox>")
        + kTableXml.left(6) + QStringLiteral(" char_offset=\"8\" justification=\"left\" col_min=\"40\" col_max=\"400\"")
        + kTableXml.mid(6)
        + QStringLiteral("<encoded_png char_offset=\"21\" justification=\"left\" filename=\"报告.pdf\" time=\"1700000000\">AA==</encoded_png>"
                         "<encoded_png char_offset=\"22\" justification=\"left\" link=\"\">iVBORw==</encoded_png>"
                         "<encoded_png char_offset=\"23\" justification=\"left\" anchor=\"锚点\"/>");
    // The plain-text node keeps its text in one rich_text piece.
    const QString deep = node(4, QStringLiteral("更深"), 1700000500, QString());
    // Children are nested inside their parent's element, so nesting alone gives the same tree as
    // the children table.
    const QString detail = node(3, QStringLiteral("细节"), 1700000300, QStringLiteral("<rich_text>细节的内容</rich_text>") + deep);
    QString plan = node(2, QStringLiteral("计划"), 1700000100,
                        QStringLiteral("<rich_text>line1\nline2 &lt;not xml&gt;</rich_text>") + detail);
    plan.replace(QLatin1String("prog_lang=\"custom-colors\""), QLatin1String("prog_lang=\"plain-text\""));
    const QString project = node(1, QStringLiteral("项目"), 1700000000, firstInner + plan);
    // Top-level nodes follow one another under the root, in the same order as the sequences of the
    // .ctb.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree><bookmarks list=\"\"/>") + project
            + node(5, QStringLiteral("日记"), 1700000700, QStringLiteral("<rich_text>今天</rich_text>"))
            + node(6, kLongName, 1700000900, QString()) + QStringLiteral("</cherrytree>"))
        .toUtf8();
}

} // namespace

class NoteImportTest : public TNotepadFixture {
protected:
    void SetUp() override
    {
        TNotepadFixture::SetUp();
        // Every test writes its documents into this temporary folder.
        ASSERT_TRUE(FFiles.isValid());
    }

    QString FilePath(const QString& AName) const { return FFiles.filePath(AName); }

    // Reads and writes a document; the error (empty on success).
    QString Import(const QString& APath, T007ImportStore::TWritten* AWritten = nullptr)
    {
        T007ImportDocument document;
        QString error;
        if (!TxNoteImport::Read(APath, document, error))
            return error.isEmpty() ? QStringLiteral("cancelled") : error;
        T007ImportStore::TWritten written;
        // Notes are written stamped with Day0.
        if (!T007ImportStore(&Db()).Write(document, Day0, written, error))
            return error;
        if (AWritten)
            *AWritten = written;
        return QString();
    }

    // Every note with its group's full name, in identifier order.
    std::vector<TNoteView> Notes()
    {
        TFbRows rows;
        EXPECT_TRUE(Db().Select(QStringLiteral(
                                    "select coalesce(p.GROUPNAME || '\\' || g.GROUPNAME, g.GROUPNAME), a.TITLE, a.CONTENT, "
                                    "a.FLAG, a.CREATIONDATETIME, a.UPDATEDATETIME from T_007_ARTICLE a "
                                    "left join T_007_GROUP g on g.GROUPID = a.GROUPID "
                                    "left join T_007_GROUP p on p.GROUPID = g.PARENTGROUPID and g.PARENTGROUPID > 0 "
                                    "order by a.ARTICLEID"),
                                {}, rows))
            << qPrintable(Db().LastError());
        std::vector<TNoteView> notes;
        for (const auto& r : rows.Rows)
            notes.push_back({r.value(0).toString().trimmed(), r.value(1).toString(), r.value(2).toString(), r.value(3).toInt(),
                             r.value(4).toDouble(), r.value(5).toDouble()});
        return notes;
    }

    // ASorted: in any order (compared by group, title and text).
    void ExpectNotes(std::vector<TNoteView> AExpected, bool ASorted = false)
    {
        std::vector<TNoteView> notes = Notes();
        if (ASorted) {
            const auto order = [](const TNoteView& a, const TNoteView& b) {
                return std::tie(a.Group, a.Title, a.Content) < std::tie(b.Group, b.Title, b.Content);
            };
            std::sort(notes.begin(), notes.end(), order);
            std::sort(AExpected.begin(), AExpected.end(), order);
        }
        ASSERT_EQ(notes.size(), AExpected.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(AExpected[i].Title.left(20).toStdString());
            EXPECT_EQ(notes[i].Group, AExpected[i].Group);
            EXPECT_EQ(notes[i].Title, AExpected[i].Title);
            EXPECT_EQ(notes[i].Content, AExpected[i].Content);
            EXPECT_EQ(notes[i].Flag, AExpected[i].Flag);
            EXPECT_NEAR(notes[i].Created, AExpected[i].Created, kSecond / 100);
            EXPECT_NEAR(notes[i].Updated, AExpected[i].Updated, kSecond / 100);
        }
    }

    int NoteCount() { return Count(QStringLiteral("T_007_ARTICLE")); }
    int GroupCount() { return Count(QStringLiteral("T_007_GROUP")); }

    QTemporaryDir FFiles;
};

TEST_F(NoteImportTest, CherryTreeDocumentsOfBothKindsBecomeTheSameNotesAndGroups)
{
    const QString ctb = FilePath(QStringLiteral("笔记.ctb"));
    ASSERT_TRUE(MakeCtb(ctb));
    T007ImportStore::TWritten written;
    ASSERT_EQ(Import(ctb, &written), QString());
    EXPECT_EQ(written.Notes, 6);
    // 项目, 项目\计划, 项目\计划 / 细节, 日记, the long one.
    EXPECT_EQ(written.Groups, 5);
    // The empty notebook makes every one of the five groups new.
    EXPECT_EQ(written.NewGroups, 5);
    ExpectNotes(ExpectedCherryTreeNotes());

    // The .ctd of the same tree gives the same notes again, into the groups made by the first.
    Exec(QStringLiteral("delete from T_007_ARTICLE"));
    const QString ctd = FilePath(QStringLiteral("笔记.ctd"));
    ASSERT_TRUE(WriteFile(ctd, CtdOf()));
    ASSERT_EQ(Import(ctd, &written), QString());
    EXPECT_EQ(written.NewGroups, 0);
    ExpectNotes(ExpectedCherryTreeNotes());
}

TEST_F(NoteImportTest, ZimPagesBecomeNotesWithTheirMarkupAndHeaderTimes)
{
    const QString root = FilePath(QStringLiteral("Zim笔记本"));
    // This file marks the folder as a notebook of pages.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/notebook.zim"), "[Notebook]\nversion=0.4\nname=我的 Zim\n"));
    const QDateTime modified(QDate(2024, 3, 1), QTime(8, 0));
    // Pages with this header take their creation time from it. The header does not reach the
    // content.
    const QByteArray header = "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\nCreation-Date: 2024-01-02T03:04:05+00:00\n\n";
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/Home.txt"), header + "====== Home ======\n**粗体** [[Sub Page]]\n", modified));
    // A page in a folder named after another page becomes that page's child, and the underscore in
    // its name reads as a space.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/Home/Sub_Page.txt"), header + "* 一\n* 二\n", modified));
    // This page has no header, so its creation time falls back to the file time. Its "%3F" must
    // read back as "?".
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/Home/Sub_Page/Deep%3F.txt"), "no header\n", modified));
    // Neither the hidden folder's file nor the picture may become a note.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/.zim/index.txt"), "cache, not a page"));
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/Home/picture.png"), "not a page"));
    ASSERT_EQ(Import(root), QString());
    // The header time is in UTC and is read back as local time.
    const TDateTime created = QDateTimeToTDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime());
    const TDateTime fileTime = QDateTimeToTDateTime(modified);
    ExpectNotes({
        {QStringLiteral("Home"), QStringLiteral("Home"), QStringLiteral("====== Home ======\r\n**粗体** [[Sub Page]]\r\n"), 0, created,
         fileTime},
        {QStringLiteral("Home"), QStringLiteral("Sub Page"), QStringLiteral("* 一\r\n* 二\r\n"), 0, created, fileTime},
        {QStringLiteral("Home\\Sub Page"), QStringLiteral("Deep?"), QStringLiteral("no header\r\n"), 0, fileTime, fileTime},
    });
}

TEST_F(NoteImportTest, MarkdownFolderWithChineseNamesKeepsItsFoldersAsGroups)
{
    const QString root = FilePath(QStringLiteral("我的笔记"));
    const QDateTime modified(QDate(2023, 12, 24), QTime(20, 30));
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/说明.md"), "没有标题的说明\n", modified));
    // The leading bytes before 前言 must not reach the content. The first heading gives the title
    // without its closing hashes.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/工作/会议.md"), "\xEF\xBB\xBF前言\n\n## 周会 ##\n- 事项\r\n", modified));
    // ".markdown" and ".txt" files are read as notes too. "# 计划书" gives the title.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/工作/项目/计划.markdown"), "# 计划书\n正文", modified));
    // A third folder level is joined into the second as "项目 / 更深", since only two group levels are
    // shown.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/工作/项目/更深/细节.txt"), "细节", modified));
    // Files in hidden folders and files of other types must be skipped.
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/.obsidian/workspace.md"), "not a note"));
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/图片/a.png"), "not a note"));
    ASSERT_EQ(Import(root), QString());
    const TDateTime t = QDateTimeToTDateTime(modified);
    ExpectNotes({
        {QStringLiteral("工作"), QStringLiteral("周会"), QStringLiteral("前言\r\n\r\n## 周会 ##\r\n- 事项\r\n"), 0, t, t},
        {QStringLiteral("工作\\项目 / 更深"), QStringLiteral("细节"), QStringLiteral("细节"), 0, t, t},
        {QStringLiteral("工作\\项目"), QStringLiteral("计划书"), QStringLiteral("# 计划书\r\n正文"), 0, t, t},
        // A file outside any folder goes to the group named after the folder imported.
        {QStringLiteral("我的笔记"), QStringLiteral("说明"), QStringLiteral("没有标题的说明\r\n"), 0, t, t},
    });
}

TEST_F(NoteImportTest, ExportedFolderImportsBackAsTheSameNotes)
{
    // These group names hold characters a file name cannot, and one is a name reserved on some
    // file systems.
    AddGroupRow(10, QStringLiteral("a/b:c?"), 0);
    AddGroupRow(11, QStringLiteral("子 / 组"), 10);
    AddGroupRow(12, QStringLiteral("CON"), 0);
    AddNote(1, 1, QStringLiteral("会议 * 记录"), QStringLiteral("第一行\r\n第二行\r\n"), 1);
    // Both notes must be exported, the second under the same name plus " (2)".
    AddNote(2, 1, QStringLiteral("会议 * 记录"), QStringLiteral("同名的另一篇"), 2);   // the same title: a second file
    // Content that looks like a header block must come back as plain content.
    AddNote(3, 11, QStringLiteral("CON"), QStringLiteral("---\r\n不是 front matter\r\n---\r\n"), 3);
    AddNote(4, 12, QString(200, QChar(0x957F)), QString(), 0);
    AddNote(5, 10, QStringLiteral(".hidden."), QStringLiteral("\ttab\r\n\r\n"), 0);
    AddNote(6, 10, QStringLiteral("\"引号\" \\ 反斜杠"), QStringLiteral("x"), 0);
    // Flags and times are part of this snapshot, so they must survive the round trip.
    const std::vector<TNoteView> before = Notes();

    const QString folder = FilePath(QStringLiteral("导出"));
    std::vector<int> ids;
    QString error;
    ASSERT_TRUE(T007ImportStore(&Db()).ReadNoteIDs(0, ids, error)) << qPrintable(error);
    TxNoteExportMarkdown::TResult result;
    ASSERT_TRUE(TxNoteExportMarkdown::Export(&Db(), ids, folder, result, error)) << qPrintable(error);
    EXPECT_EQ(result.Notes, 6);

    // Names every file system takes, none the same in any letter case.
    QStringList names;
    // Hidden entries are included, so a name starting with a dot would be caught.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(it.next());
        names << relative;
        for (const QString& part : relative.split(u'/')) {
            // No backslash, colon, star, question mark, quote, angle bracket, pipe or control
            // character is allowed in a part.
            EXPECT_FALSE(part.contains(QRegularExpression(QStringLiteral("[\\\\:*?\"<>|\\x00-\\x1f]")))) << qPrintable(part);
            EXPECT_FALSE(part.startsWith(u'.') || part.endsWith(u'.') || part.endsWith(u' ')) << qPrintable(part);
            // The part before its first dot may not be CON in any case. For example, "CON_.md"
            // gives "CON_".
            EXPECT_NE(part.section(u'.', 0, 0).toUpper(), QStringLiteral("CON")) << qPrintable(part);
        }
    }
    names.sort();
    EXPECT_TRUE(names.contains(QStringLiteral("公司文档/会议 _ 记录.md"))) << qPrintable(names.join(u'\n'));
    EXPECT_TRUE(names.contains(QStringLiteral("公司文档/会议 _ 记录 (2).md"))) << qPrintable(names.join(u'\n'));
    // Here "a/b:c?" became "a_b_c_", "子 / 组" became "子 _ 组" and the note titled CON became
    // "CON_.md".
    EXPECT_TRUE(names.contains(QStringLiteral("a_b_c_/子 _ 组/CON_.md"))) << qPrintable(names.join(u'\n'));

    Exec(QStringLiteral("delete from T_007_ARTICLE"));
    Exec(QStringLiteral("delete from T_007_GROUP"));
    ASSERT_EQ(Import(folder), QString());
    // Group names are compared as stored, so the import must bring back the original names, not
    // the file-safe ones.
    ExpectNotes(before, true);
}

TEST_F(NoteImportTest, BrokenDocumentsAreRefusedWithNothingChanged)
{
    const QString good = FilePath(QStringLiteral("good.ctb"));
    ASSERT_TRUE(MakeCtb(good));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // The good document's bytes, cut in half below.
    const QByteArray ctb = goodFile.readAll();
    const QString badRichText = FilePath(QStringLiteral("bad-rich-text.ctb"));
    // The first node's rich text never closes, so that one node must fail the whole read.
    ASSERT_TRUE(MakeCtb(badRichText, QStringLiteral("<node><rich_text>unclosed</node>")));
    QByteArray random(4096, '\0');
    // A fixed pattern of 4096 bytes that is no valid document.
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("garbage.ctb")), random));
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("truncated.ctb")), ctb.left(ctb.size() / 2)));
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("empty.ctb")), QByteArray()));
    // The XML document loses its last 40 characters.
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("bad.ctd")), CtdOf().left(CtdOf().size() - 40)));
    // Well-formed XML whose root is not the one expected.
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("other-root.ctd")), "<?xml version=\"1.0\"?><html></html>"));
    ASSERT_TRUE(WriteFile(FilePath(QStringLiteral("notes.docx")), "PK"));

    const int notes = NoteCount(), groups = GroupCount();
    for (const char* name : {"garbage.ctb", "truncated.ctb", "empty.ctb", "bad-rich-text.ctb", "bad.ctd", "other-root.ctd",
                             "notes.docx", "missing.ctd"}) {
        SCOPED_TRACE(name);
        const QString error = Import(FilePath(QString::fromLatin1(name)));
        EXPECT_FALSE(error.isEmpty());
        // Each error must name the document it refers to.
        EXPECT_TRUE(error.contains(QString::fromLatin1(name))) << qPrintable(error);
    }
    EXPECT_EQ(NoteCount(), notes);
    EXPECT_EQ(GroupCount(), groups);
}

TEST_F(NoteImportTest, ACancelledOrFailedWriteLeavesTheNotebookAsItWas)
{
    const QString root = FilePath(QStringLiteral("many"));
    // The 120 notes are spread over three folders.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(WriteFile(root + QStringLiteral("/组%1/笔记%2.md").arg(i % 3).arg(i), "text"));
    T007ImportDocument document;
    QString error;
    // The document is read once and written twice below, first cancelled and then refused.
    ASSERT_TRUE(TxNoteImport::Read(root, document, error)) << qPrintable(error);
    const int notes = NoteCount(), groups = GroupCount();

    std::atomic<bool> cancel{false};
    // The progress callback raises the flag once 50 notes are done. The writer is given the same
    // flag to check.
    T007ImportProgress progress{[&cancel](int ADone, int) { cancel = cancel || ADone >= 50; }, &cancel};
    T007ImportStore::TWritten written;
    EXPECT_FALSE(T007ImportStore(&Db()).Write(document, Day0, written, error, progress));
    // The cancelled write must leave no transaction open.
    EXPECT_FALSE(Db().InTransaction());

    // A note the table refuses fails the whole import.
    Exec(QStringLiteral("alter table T_007_ARTICLE add constraint CK_IMPORT_TEST check (TITLE <> '笔记70')"));
    EXPECT_FALSE(T007ImportStore(&Db()).Write(document, Day0, written, error));
    EXPECT_TRUE(error.contains(QStringLiteral("笔记70"))) << qPrintable(error);

    EXPECT_EQ(NoteCount(), notes);
    EXPECT_EQ(GroupCount(), groups);
    // No record of the failed imports is kept, so they cannot count later as documents already
    // imported.
    EXPECT_EQ(Count(QStringLiteral("T_007_IMPORT")), 0);
}

TEST_F(NoteImportTest, TitlesAreFittedAndLineBreaksMadeCrLf)
{
    const struct {
        // Whitespace, line breaks included, becomes single spaces, with the ends trimmed. A title
        // longer than 200 characters is cut to 199 plus "…".
        QString In, Title;
    } titles[] = {
        {QStringLiteral("  标题\n第二行\t "), QStringLiteral("标题 第二行")},
        {QString(200, u'x'), QString(200, u'x')},
        {QString(201, u'x'), QString(199, u'x') + QStringLiteral("…")},
        // A character outside the basic plane is never cut in half.
        {QString(198, u'x') + QStringLiteral("😀😀"), QString(198, u'x') + QStringLiteral("…")},
    };
    for (const auto& t : titles)
        EXPECT_EQ(TxNoteImport::FitTitle(t.In), t.Title) << qPrintable(t.In);
    // A bare LF and a bare CR each become CRLF, and an existing CRLF stays as it is.
    EXPECT_EQ(TxNoteImport::ToCrLf(QStringLiteral("a\nb\r\nc\rd\n")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

TEST_F(NoteImportTest, ASecondImportOfTheSameDocumentIsAskedAbout)
{
    const QString root = FilePath(QStringLiteral("md"));
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/甲/一.md"), "# 一\n"));
    ASSERT_TRUE(WriteFile(root + QStringLiteral("/甲/二.md"), "# 二\n"));
    // Imports run apart from the test thread, so each one is waited for until it stops running.
    T007NoteTransferUi transfer(nullptr, FDatabase.ConnectParams(), &Db());
    const auto importAndWait = [&](const QString& APath) {
        transfer.StartImport(APath);
        EXPECT_TRUE(WaitFor([&transfer] { return !transfer.IsRunning(); }));
        // Lets the messages the finished import queued reach the scripted prompt.
        ProcessPendingEvents();
    };
    importAndWait(root);
    EXPECT_TRUE(transfer.LastSucceeded()) << qPrintable(transfer.LastMessage());
    EXPECT_EQ(NoteCount(), 2);

    // The same content under another path: asked; "No" adds nothing.
    const QString copy = FilePath(QStringLiteral("md-copy"));
    // The same files under another path must still be recognised as imported before.
    ASSERT_TRUE(WriteFile(copy + QStringLiteral("/甲/一.md"), "# 一\n"));
    ASSERT_TRUE(WriteFile(copy + QStringLiteral("/甲/二.md"), "# 二\n"));
    FPrompt.Prompt.History.clear();
    // The scripted prompt answers the question with No.
    FPrompt.Prompt.Answers = {MsgAnswer::No};
    importAndWait(copy);
    ASSERT_FALSE(FPrompt.Prompt.History.empty());
    EXPECT_TRUE(FPrompt.Prompt.History.front().text.contains(QStringLiteral("已经导入过")))
        << qPrintable(FPrompt.Prompt.History.front().text);
    EXPECT_FALSE(transfer.LastSucceeded());
    EXPECT_EQ(NoteCount(), 2);

    // "Yes" adds them once more, into the same groups.
    const int groups = GroupCount();
    FPrompt.Prompt.Answers = {MsgAnswer::Yes};
    // The first document again, answered Yes this time. Its notes are added once more without
    // adding groups.
    importAndWait(root);
    EXPECT_TRUE(transfer.LastSucceeded()) << qPrintable(transfer.LastMessage());
    EXPECT_EQ(NoteCount(), 4);
    EXPECT_EQ(GroupCount(), groups);

    // Another document is not asked about.
    const QString other = FilePath(QStringLiteral("other"));
    // Different content makes this a new document, so no question is asked.
    ASSERT_TRUE(WriteFile(other + QStringLiteral("/甲/三.md"), "# 三\n"));
    FPrompt.Prompt.History.clear();
    importAndWait(other);
    EXPECT_EQ(FPrompt.Prompt.History.size(), 1u);   // only the closing "imported" message
    EXPECT_EQ(NoteCount(), 5);
}
