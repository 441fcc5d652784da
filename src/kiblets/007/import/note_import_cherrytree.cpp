// CherryTree documents: the SQLite file (.ctb: tables node, children, codebox, grid, image) and
// the XML file (.ctd: <cherrytree><node ...><rich_text>...</rich_text>...<node>...</node></node>).
// A node's rich text is a run of <rich_text> pieces; code boxes, tables and images sit at a
// character offset of the text, each taking one character of it.

#include "kiblets/007/import/note_import.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Something anchored in a node's text.
struct TAnchored {
    // This is the character position in the node's text. It counts code points, and it includes
    // the one character that each earlier anchored thing took.
    qint64 Offset = 0;
    // This may be empty, as for an image with an anchor, which still holds its place among the
    // offsets.
    QString Text;
};

// A node of the CherryTree tree as it is read, before AddNotes flattens the tree into notes.
struct TCtNode {
    qint64 ID = 0;
    qint64 MasterID = 0;   // a node that shows another node's text
    QString Name;
    QString Text;
    // Unix seconds, left at 0 when the document has none; AddNotes then uses the file's time.
    qint64 Created = 0;
    qint64 Saved = 0;
    std::vector<TCtNode> Children;
};

// A .ctb node whose syntax column holds this value is read as rich text, even when its is_richtxt
// bit is clear.
const QString kRichTextSyntax = QStringLiteral("custom-colors");

// The plain text of a node: its text with what is anchored in it put in at its offsets.
QString Assemble(const QString& AText, std::vector<TAnchored> AAnchored)
{
    if (AAnchored.empty())
        return AText;
    // The sort is stable, so things at the same offset keep the order they were collected in. For
    // .ctb that is code boxes, then tables, then images.
    std::stable_sort(AAnchored.begin(), AAnchored.end(),
                     [](const TAnchored& a, const TAnchored& b) { return a.Offset < b.Offset; });
    // Working in code points makes a character outside the basic plane count as one offset, not as
    // two UTF-16 units.
    const QList<uint> points = AText.toUcs4();
    const auto piece = [&points](qsizetype AFrom, qsizetype ATo) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + AFrom, ATo - AFrom);
    };
    QString out;
    qsizetype at = 0;
    qint64 index = 0;
    for (const TAnchored& a : AAnchored) {
        // Earlier anchored things took one character each of the offsets.
        const qsizetype to = static_cast<qsizetype>(std::clamp<qint64>(a.Offset - index, at, points.size()));
        out += piece(at, to);
        at = to;
        out += a.Text;
        ++index;
    }
    out += piece(at, points.size());
    return out;
}

// A file name gives an attachment mark, an image without one gives an image mark, and an anchor
// gives nothing.
QString ImageMark(const QString& AFileName, const QString& AAnchor)
{
    if (!AAnchor.isEmpty())
        return QString();   // an anchor is a jump target, not content
    if (!AFileName.isEmpty())
        return QStringLiteral("[附件：%1]").arg(AFileName);
    return QStringLiteral("[图片]");
}

// Reads the element the reader is on (a <table>) into tab-separated lines. CherryTree writes the
// header row last; it comes first here.
QString ReadTable(QXmlStreamReader& AXml)
{
    // Elements other than <row> and <cell> are skipped whole, so the reader always ends on the
    // table's end tag.
    std::vector<QStringList> rows;
    while (AXml.readNextStartElement()) {
        if (AXml.name() != QLatin1String("row")) {
            AXml.skipCurrentElement();
            continue;
        }
        QStringList cells;
        while (AXml.readNextStartElement()) {
            if (AXml.name() == QLatin1String("cell")) {
                QString cell = AXml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Tabs and line breaks inside a cell become spaces, so each row stays one line and
                // its cells stay tab-separated.
                cell.replace(u'\t', u' ').replace(u'\n', u' ');
                cells << cell;
            } else {
                AXml.skipCurrentElement();
            }
        }
        rows.push_back(cells);
    }
    // The last row, the header, is moved to the front: rows r1, r2, h become h, r1, r2.
    if (!rows.empty())
        std::rotate(rows.begin(), rows.end() - 1, rows.end());
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join(u'\t');
    // Even an empty table gives a single line break, so it still occupies a line in the text.
    return lines.join(u'\n') + u'\n';
}

// Reads the pieces of a node's content the reader is inside of (a <node> element, whose start
// was read), up to its end. Child <node> elements go to AOnChild when given, else are skipped.
void ReadSlots(QXmlStreamReader& AXml, QString& AText, std::vector<TAnchored>& AAnchored,
               const std::function<void(QXmlStreamReader&)>& AOnChild)
{
    while (AXml.readNextStartElement()) {
        const auto name = AXml.name();
        // This is read for every element. An element without char_offset gets 0.
        const qint64 offset = AXml.attributes().value(QLatin1String("char_offset")).toLongLong();
        if (name == QLatin1String("rich_text")) {
            AText += AXml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("codebox")) {
            QString code = AXml.readElementText(QXmlStreamReader::IncludeChildElements);
            // A code box always ends its line, so the text that follows it starts on a new line.
            if (!code.endsWith(u'\n'))
                code += u'\n';
            AAnchored.push_back({offset, code});
        } else if (name == QLatin1String("table")) {
            AAnchored.push_back({offset, ReadTable(AXml)});
        } else if (name == QLatin1String("encoded_png")) {
            // The attributes are read before skipCurrentElement, which moves the reader past this
            // element.
            const QString mark = ImageMark(AXml.attributes().value(QLatin1String("filename")).toString(),
                                           AXml.attributes().value(QLatin1String("anchor")).toString());
            AXml.skipCurrentElement();
            // An anchor shows nothing but still takes its character of the offsets.
            AAnchored.push_back({offset, mark});
        } else if (name == QLatin1String("node") && AOnChild) {
            AOnChild(AXml);
        } else {
            // Without AOnChild, child nodes are skipped along with any unknown element.
            AXml.skipCurrentElement();
        }
    }
}

// ---- .ctd ----

void ReadCtdNode(QXmlStreamReader& AXml, TCtNode& ANode)
{
    // The attributes are copied before ReadSlots moves the reader away from this start element.
    const QXmlStreamAttributes a = AXml.attributes();
    ANode.ID = a.value(QLatin1String("unique_id")).toLongLong();
    ANode.MasterID = a.value(QLatin1String("master_id")).toLongLong();
    ANode.Name = a.value(QLatin1String("name")).toString();
    ANode.Created = a.value(QLatin1String("ts_creation")).toLongLong();
    ANode.Saved = a.value(QLatin1String("ts_lastsave")).toLongLong();
    std::vector<TAnchored> anchored;
    // Child nodes are read depth first into Children in document order; their text never mixes
    // into this node's text.
    ReadSlots(AXml, ANode.Text, anchored, [&ANode](QXmlStreamReader& AChild) {
        ANode.Children.emplace_back();
        ReadCtdNode(AChild, ANode.Children.back());
    });
    // Assembling waits until the node's end tag, so rich-text pieces that follow child nodes are
    // included.
    ANode.Text = Assemble(ANode.Text, std::move(anchored));
}

bool ReadCtd(const QByteArray& AData, std::vector<TCtNode>& ARoots, QString& AError)
{
    QXmlStreamReader xml(AData);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("cherrytree")) {
        // A missing root and malformed XML both fail here. The XML error message is used when
        // there is one.
        AError = xml.hasError() ? xml.errorString() : QStringLiteral("没有 <cherrytree> 根元素");
        return false;
    }
    while (xml.readNextStartElement()) {
        // Each top-level <node> becomes a root; any other element under <cherrytree> is ignored.
        if (xml.name() == QLatin1String("node")) {
            ARoots.emplace_back();
            ReadCtdNode(xml, ARoots.back());
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        AError = QStringLiteral("第 %1 行：%2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

// ---- .ctb ----

struct TSqliteCloser {
    // This runs on every return path, including after a failed open, because sqlite3_open_v2 may
    // still hand back a connection.
    void operator()(sqlite3* ADb) const { sqlite3_close(ADb); }
};
struct TStmtCloser {
    void operator()(sqlite3_stmt* AStmt) const { sqlite3_finalize(AStmt); }
};
using TSqlite = std::unique_ptr<sqlite3, TSqliteCloser>;
using TStmt = std::unique_ptr<sqlite3_stmt, TStmtCloser>;

// A NULL column gives a null QString. The byte count is passed so the whole stored text is
// decoded.
QString Column(sqlite3_stmt* AStmt, int AColumn)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(AStmt, AColumn));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(AStmt, AColumn)) : QString();
}

// On failure this returns an empty TStmt, and callers test for that to try another query or to
// skip a table.
TStmt Prepare(sqlite3* ADb, const char* ASql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(ADb, ASql, -1, &stmt, nullptr) != SQLITE_OK)
        return TStmt();
    return TStmt(stmt);
}

// A rich text (<node><rich_text>...</rich_text></node>) as text; false when it is not XML.
bool RichTextOf(const QString& AXml, QString& AText)
{
    // The first start element (the <node> wrapper) is entered, and its pieces are appended to
    // AText. Anchored things are not gathered from the XML, because .ctb keeps them in their own
    // tables.
    QXmlStreamReader xml(AXml);
    if (!xml.readNextStartElement())
        return false;
    std::vector<TAnchored> none;
    ReadSlots(xml, AText, none, {});
    return !xml.hasError();
}

// The checks run in order: open read-only, run an integrity check, read every node row with its
// anchored things, read the children table into a father-to-children map, build the tree from
// father 0, then give shared nodes their master's text. Cancellation returns false without setting
// AError.
bool ReadCtb(const QString& APath, std::vector<TCtNode>& ARoots, QString& AError, const T007ImportProgress& AProgress)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(APath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    TSqlite db(raw);
    if (opened != SQLITE_OK) {
        // The connection can be null when SQLite could not allocate one, and then there is no
        // message to read from it.
        AError = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("无法打开");
        return false;
    }
    // A file cut short or not SQLite at all says so here, before anything is read from it.
    {
        TStmt check = Prepare(db.get(), "PRAGMA quick_check");
        if (!check) {
            AError = QString::fromUtf8(sqlite3_errmsg(db.get()));
            return false;
        }
        int rc;
        // quick_check gives a single "ok" row when the file is sound; the first other row becomes
        // the message.
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            const QString line = Column(check.get(), 0);
            if (line != QLatin1String("ok")) {
                AError = line;
                return false;
            }
        }
        if (rc != SQLITE_DONE) {
            AError = QString::fromUtf8(sqlite3_errmsg(db.get()));
            return false;
        }
    }
    bool withTimes = true;
    TStmt nodes = Prepare(db.get(), "SELECT node_id, name, txt, syntax, is_richtxt, has_codebox, has_table, has_image, "
                                    "ts_creation, ts_lastsave FROM node");
    // The fallback query has no time columns, so withTimes keeps columns 8 and 9 from being read.
    if (!nodes) {
        // Documents of older versions have no times.
        withTimes = false;
        nodes = Prepare(db.get(), "SELECT node_id, name, txt, syntax, is_richtxt, has_codebox, has_table, has_image FROM node");
    }
    // Ordering by father and sequence lists each father's children in display order; node_id
    // breaks ties.
    TStmt children = Prepare(db.get(), "SELECT node_id, father_id, sequence, master_id FROM children ORDER BY father_id, sequence, node_id");
    if (!children)
        children = Prepare(db.get(), "SELECT node_id, father_id, sequence, 0 FROM children ORDER BY father_id, sequence, node_id");
    if (!nodes || !children) {
        AError = QStringLiteral("没有 CherryTree 的表 node、children（%1）").arg(QString::fromUtf8(sqlite3_errmsg(db.get())));
        return false;
    }
    // Any of these three may be null when its table is missing, and collect then adds nothing.
    TStmt codeboxes = Prepare(db.get(), "SELECT offset, txt FROM codebox WHERE node_id=?");
    TStmt grids = Prepare(db.get(), "SELECT offset, txt FROM grid WHERE node_id=?");
    TStmt images = Prepare(db.get(), "SELECT offset, filename, anchor FROM image WHERE node_id=?");

    // A step that ended in SQLITE_DONE gives an empty message; any other end reports the
    // connection's error.
    const auto stepError = [&db](int ARc) {
        return ARc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db.get()));
    };
    std::map<qint64, TCtNode> byID;
    int rc;
    while ((rc = sqlite3_step(nodes.get())) == SQLITE_ROW) {
        if (AProgress.Cancelled())
            return false;
        sqlite3_stmt* s = nodes.get();
        TCtNode n;
        n.ID = sqlite3_column_int64(s, 0);
        n.Name = Column(s, 1);
        const QString txt = Column(s, 2);
        // Bit 0 of is_richtxt, or the rich-text syntax name, marks rich text. Any other node's txt
        // is used as plain text.
        const bool rich = (sqlite3_column_int64(s, 4) & 1) != 0 || Column(s, 3) == kRichTextSyntax;
        if (withTimes) {
            n.Created = sqlite3_column_int64(s, 8);
            n.Saved = sqlite3_column_int64(s, 9);
        }
        if (!rich) {
            n.Text = txt;
        } else {
            // An empty rich text skips parsing, but its code boxes, tables and images are still
            // put in.
            if (!txt.isEmpty() && !RichTextOf(txt, n.Text)) {
                AError = QStringLiteral("节点“%1”的内容不是有效的 XML").arg(n.Name);
                return false;
            }
            std::vector<TAnchored> anchored;
            // The three statements are reused for every node, so each is reset and rebound to this
            // node's ID first. The node's has_ flag skips the query when it is clear. A step error
            // makes collect return false.
            const auto collect = [&](sqlite3_stmt* AStmt, bool AHas, const std::function<QString(sqlite3_stmt*)>& AText) {
                if (!AStmt || !AHas)
                    return true;
                sqlite3_reset(AStmt);
                sqlite3_bind_int64(AStmt, 1, n.ID);
                int r;
                while ((r = sqlite3_step(AStmt)) == SQLITE_ROW)
                    anchored.push_back({sqlite3_column_int64(AStmt, 0), AText(AStmt)});
                return r == SQLITE_DONE;
            };
            // The && chain stops at the first failed query, and the connection's message then
            // describes that query.
            const bool ok =
                collect(codeboxes.get(), sqlite3_column_int64(s, 5) != 0,
                        [](sqlite3_stmt* c) {
                            QString code = Column(c, 1);
                            return code.endsWith(u'\n') ? code : code + u'\n';
                        })
                && collect(grids.get(), sqlite3_column_int64(s, 6) != 0,
                           [](sqlite3_stmt* c) {
                               QXmlStreamReader xml(Column(c, 1));
                               // A grid's txt holds the table as XML. When no element can be read
                               // it adds empty text, which still takes its offset.
                               return xml.readNextStartElement() ? ReadTable(xml) : QString();
                           })
                && collect(images.get(), sqlite3_column_int64(s, 7) != 0,
                           [](sqlite3_stmt* c) { return ImageMark(Column(c, 1), Column(c, 2)); });
            if (!ok) {
                AError = QString::fromUtf8(sqlite3_errmsg(db.get()));
                return false;
            }
            n.Text = Assemble(n.Text, std::move(anchored));
        }
        // A later row with the same node_id replaces the earlier one.
        byID[n.ID] = std::move(n);
    }
    if (const QString e = stepError(rc); !e.isEmpty()) {
        AError = e;
        return false;
    }
    // The tree: children in their sequence under their father (0 for the top level).
    std::map<qint64, std::vector<qint64>> kids;
    while ((rc = sqlite3_step(children.get())) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(children.get(), 0);
        kids[sqlite3_column_int64(children.get(), 1)].push_back(id);
        // An ID listed under a father but missing from node stays in kids, but build skips it.
        if (auto it = byID.find(id); it != byID.end())
            it->second.MasterID = sqlite3_column_int64(children.get(), 3);
    }
    if (const QString e = stepError(rc); !e.isEmpty()) {
        AError = e;
        return false;
    }
    // Each node is copied from byID into its place, so a node listed under two fathers appears
    // twice. The depth limit of 200 also ends any loop in the father links.
    std::function<void(qint64, std::vector<TCtNode>&, int)> build = [&](qint64 AFather, std::vector<TCtNode>& AOut, int ADepth) {
        const auto it = kids.find(AFather);
        if (it == kids.end() || ADepth > 200)
            return;
        for (const qint64 id : it->second) {
            auto node = byID.find(id);
            if (node == byID.end())
                continue;
            // The recursion fills AOut.back().Children and never pushes into AOut itself, so that
            // reference stays valid during the call.
            AOut.push_back(node->second);
            build(id, AOut.back().Children, ADepth + 1);
        }
    };
    // Father ID 0 holds the top-level nodes.
    build(0, ARoots, 0);
    // Shared nodes show their master's text.
    std::function<void(std::vector<TCtNode>&)> shared = [&](std::vector<TCtNode>& ANodes) {
        for (TCtNode& n : ANodes) {
            if (n.MasterID > 0) {
                if (const auto m = byID.find(n.MasterID); m != byID.end()) {
                    n.Text = m->second.Text;
                    if (n.Name.isEmpty())
                        n.Name = m->second.Name;
                }
            }
            shared(n.Children);
        }
    };
    shared(ARoots);
    return true;
}

// Every node of the tree, at any depth, is counted once, giving the final progress total.
int CountNodes(const std::vector<TCtNode>& ANodes)
{
    int n = 0;
    for (const TCtNode& node : ANodes)
        n += 1 + CountNodes(node.Children);
    return n;
}

// Every node a note: a top-level node in its own group, a deeper one in its parent's.
void AddNotes(const std::vector<TCtNode>& ANodes, const QStringList& AAncestors, TDateTime AFileTime,
              T007ImportDocument& ADocument)
{
    // Notes come out in pre-order, each node before its children. For a tree A{B{C}}, A and B go
    // to group {A} and C goes to {A, B}, which is "A" then "B".
    for (const TCtNode& n : ANodes) {
        // Only a name that is blank after trimming is replaced; any other name is kept untrimmed
        // for the group path and title.
        const QString name = n.Name.trimmed().isEmpty() ? QStringLiteral("未命名") : n.Name;
        T007ImportedNote note;
        note.GroupPath = AAncestors.isEmpty() ? QStringList{name} : AAncestors;
        note.Title = TxNoteImport::FitTitle(name);
        note.Content = TxNoteImport::ToCrLf(n.Text);
        // A node time of 0 or less falls back to the file's modification time. The update time
        // falls back to the creation time chosen here.
        note.CreationDateTime = n.Created > 0 ? TxNoteImport::FromUnixSeconds(n.Created) : AFileTime;
        note.UpdateDateTime = n.Saved > 0 ? TxNoteImport::FromUnixSeconds(n.Saved) : note.CreationDateTime;
        ADocument.Notes.push_back(std::move(note));
        AddNotes(n.Children, AAncestors + QStringList{name}, AFileTime, ADocument);
    }
}

} // namespace

namespace TxNoteImport {

bool ReadCherryTree(const QString& APath, T007ImportDocument& ADocument, QString& AError,
                    const T007ImportProgress& AProgress)
{
    // The whole file is read for the content hash, even a .ctb, which SQLite then opens again by
    // path.
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) {
        AError = QStringLiteral("无法读取文件：%1\n%2").arg(APath, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    ADocument.ContentHash = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    // Only the .ctb suffix selects SQLite; anything else, such as .ctd, is parsed as XML from the
    // bytes already read.
    const bool isSqlite = APath.endsWith(QLatin1String(".ctb"), Qt::CaseInsensitive);
    std::vector<TCtNode> roots;
    QString why;
    // A total of 0 reports a run whose length is not known yet.
    AProgress(0, 0);
    const bool ok = isSqlite ? ReadCtb(APath, roots, why, AProgress) : ReadCtd(data, roots, why);
    if (!ok) {
        // A cancelled run leaves AError empty, so Read can tell cancellation from failure.
        if (!AProgress.Cancelled())
            AError = QStringLiteral("这不是一个可以读取的 CherryTree 文档（%1）：%2\n%3")
                         .arg(isSqlite ? QStringLiteral(".ctb") : QStringLiteral(".ctd"), APath, why);
        return false;
    }
    const TDateTime fileTime = QDateTimeToTDateTime(QFileInfo(APath).lastModified());
    AddNotes(roots, {}, fileTime, ADocument);
    AProgress(CountNodes(roots), CountNodes(roots));
    // A cancel that arrives after reading still makes the result false.
    return !AProgress.Cancelled();
}

} // namespace TxNoteImport
