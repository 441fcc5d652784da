// Figures for the dataset layer on a notepad-sized database: 100,000 notes (titles of about
// 40 characters, 2 KB contents, 50 groups). For each task the layer's time is printed next to the
// same statement run bare through the Firebird client API, with their ratio, and the memory the
// list of all notes takes. Usage: bench_dataset [folder to keep the database in]

#include "data/dataset.h"
#include "data/fb_api.h"
#include "data/fb_connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Firebird;

namespace {

// Fill writes kNotes rows over kGroups groups, so each group holds 100,000 / 50 = 2,000 notes,
// which the group test checks.
constexpr int kNotes = 100000;
constexpr int kGroups = 50;
constexpr int kRuns = 5;

// Both statements sort by ArticleID, so the layer and the bare API fetch the same rows in the same
// order.
const char* const kAllNotes = "select * from t_007_Article order by ArticleID";
const char* const kGroupNotes = "select * from t_007_Article where GroupID = :GroupID order by ArticleID";

// The median of kRuns timed runs, after one untimed run that warms the caches.
double MedianMs(const std::function<void(int run)>& work)
{
    // The warm-up passes kRuns as its run number, a value no timed run uses. With kRuns = 5 the
    // timed runs are 0 to 4 and the warm-up is 5, so checks for run == kRuns - 1 skip it.
    work(kRuns);
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work(run);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // After sorting five times, index 5 / 2 = 2 is the middle one.
    return times[times.size() / 2];
}

// Returns the resident set size in kB from /proc/self/status. It returns -1 when the file cannot
// be opened or has no VmRSS line.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void Report(const char* task, double ours, double bare)
{
    // The ratio is layer time over bare time, so 2.00 means the layer took twice as long. A zero
    // bare time prints 0 instead of dividing by zero.
    std::printf("%-34s layer %9.2f ms   bare API %9.2f ms   ratio %5.2f\n", task, ours, bare, bare > 0 ? ours / bare : 0.0);
}

QString Title(int id)
{
    // About 40 characters, Chinese and Latin mixed as real titles are.
    return QStringLiteral("会议记录 %1 – project notes and follow-up items").arg(id, 6, 10, QLatin1Char('0')).left(40);
}

QString Content(int id)
{
    QString text;
    // Lines are appended until the text reaches at least 1,400 characters, so every note carries
    // several repeated lines that name its id.
    while (text.size() < 1400)
        text += QStringLiteral("第%1条：今天的工作内容 and some English words to fill the line.\r\n").arg(id);
    return text;
}

bool Fill(TFbConnection& db)
{
    // The domains and the table are made first, then the primary key on ARTICLEID. Any statement
    // returning a negative count stops the fill with the error printed.
    const char* const ddl[] = {
        R"(create domain "_INTEGER" as INTEGER)",
        R"(create domain "_VARCHAR_200" as VARCHAR(200) CHARACTER SET UTF8)",
        R"(create domain "_TEXT_1024" as BLOB SUB_TYPE TEXT SEGMENT SIZE 1024 CHARACTER SET UTF8)",
        R"(create domain "_TIMESTAMP" as TIMESTAMP)",
        R"(create table T_007_ARTICLE (ARTICLEID "_INTEGER" not null, GROUPID "_INTEGER", TITLE "_VARCHAR_200",
           CONTENT "_TEXT_1024", FLAG "_INTEGER", CREATIONDATETIME "_TIMESTAMP", UPDATEDATETIME "_TIMESTAMP"))",
        "alter table T_007_ARTICLE add constraint PK_T_007_ARTICLE primary key (ARTICLEID)",
    };
    for (const char* sql : ddl) {
        if (db.Execute(QString::fromUtf8(sql)) < 0) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
            return false;
        }
    }
    QElapsedTimer timer;
    timer.start();
    db.StartTransaction();
    const QString insert = QStringLiteral(
        "insert into t_007_Article (ArticleID, GroupID, Title, Content, Flag, CreationDateTime, UpdateDateTime) "
        "values (:ArticleID, :GroupID, :Title, :Content, :Flag, :Created, :Updated)");
    // Notes go to group id % kGroups + 1: ids 1 to 49 land in groups 2 to 50 and id 50 in group 1.
    // Flag cycles from 0 to 3.
    for (int id = 1; id <= kNotes; ++id) {
        // Each id adds one hundredth of a day, so id 100 is one day after the base date and id
        // 100,000 about 1,000 days after.
        const TDateTime stamp = EncodeDate(2020, 1, 1) + id / 100.0;
        const TFbParams params{{"ArticleID", id}, {"GroupID", id % kGroups + 1}, {"Title", Title(id)},
                               {"Content", Content(id)}, {"Flag", id % 4}, {"Created", stamp}, {"Updated", stamp}};
        // Each insert must touch exactly one row; any other count stops the fill.
        if (db.Execute(insert, params) != 1) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
            return false;
        }
        // A commit every 10,000 rows keeps transactions bounded. The commit after the loop closes
        // the transaction reopened by the last in-loop commit, along with any rows left over when
        // kNotes is not a multiple of 10,000.
        if (id % 10000 == 0) {
            db.Commit();
            db.StartTransaction();
        }
    }
    db.Commit();
    std::printf("filled %d notes in %.1f s\n", kNotes, timer.elapsed() / 1000.0);
    return true;
}

// The same work done straight on the client API, on an attachment of its own.
class TBare {
public:
    // The status from the client master is wrapped in a throwing wrapper, so every API call below
    // raises an exception on failure instead of returning a code. main runs all of this inside
    // FbCall.
    explicit TBare(const QString& path)
        : FStatus(TFbClient::Master()->getStatus())
        , FThrow(FStatus)
    {
        // The parameter block names the user, a UTF8 connection character set and the Engine12
        // provider for this attachment.
        IXpbBuilder* dpb = TFbClient::Util()->getXpbBuilder(&FThrow, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&FThrow, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&FThrow, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&FThrow, isc_dpb_config, "Providers = Engine12");
        const QByteArray file = path.toUtf8();
        FAttachment = TFbClient::Provider()->attachDatabase(&FThrow, file.constData(), dpb->getBufferLength(&FThrow),
                                                           dpb->getBuffer(&FThrow));
        // The builder is disposed only after attachDatabase has taken its buffer.
        dpb->dispose();
    }
    ~TBare()
    {
        // The attachment is detached before the status is disposed, because detach reports through
        // the wrapper around that status.
        FAttachment->detach(&FThrow);
        FStatus->dispose();
    }

    int Select(const char* sql, int groupId)
    {
        // A read-only, read-committed transaction with record versions, started and committed on
        // every call.
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
        ITransaction* tra = FAttachment->startTransaction(&FThrow, sizeof tpb, tpb);
        QByteArray text(sql);
        // The client API takes positional ? markers, so :GroupID is rewritten. The all-notes
        // statement has no marker and stays unchanged.
        text.replace(":GroupID", "?");
        // The 3 is the SQL dialect. Metadata is prefetched so the input and output descriptions
        // below are at hand.
        IStatement* stmt = FAttachment->prepare(&FThrow, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = stmt->getInputMetadata(&FThrow);
        std::vector<unsigned char> inBuffer(in->getMessageLength(&FThrow));
        // Only the group statement has an input. The group id is written at the parameter's
        // offset, and its null indicator is set to 0, meaning not null.
        if (in->getCount(&FThrow) > 0) {
            *reinterpret_cast<int*>(inBuffer.data() + in->getOffset(&FThrow, 0)) = groupId;
            *reinterpret_cast<short*>(inBuffer.data() + in->getNullOffset(&FThrow, 0)) = 0;
        }
        IMessageMetadata* out = stmt->getOutputMetadata(&FThrow);
        IResultSet* rs = stmt->openCursor(&FThrow, tra, in, inBuffer.data(), out, 0);
        std::vector<unsigned char> row(out->getMessageLength(&FThrow));
        int count = 0;
        // Rows are fetched into one reused buffer and only counted, so the bare figure measures
        // fetching without converting any values.
        while (rs->fetchNext(&FThrow, row.data()) == IStatus::RESULT_OK)
            ++count;
        rs->close(&FThrow);
        in->release();
        out->release();
        stmt->free(&FThrow);
        tra->commit(&FThrow);
        return count;
    }

    QByteArray ReadContent(int id)
    {
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
        ITransaction* tra = FAttachment->startTransaction(&FThrow, sizeof tpb, tpb);
        IStatement* stmt = FAttachment->prepare(&FThrow, tra, 0, "select Content from t_007_Article where ArticleID = ?", 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = stmt->getInputMetadata(&FThrow);
        std::vector<unsigned char> inBuffer(in->getMessageLength(&FThrow));
        *reinterpret_cast<int*>(inBuffer.data() + in->getOffset(&FThrow, 0)) = id;
        IMessageMetadata* out = stmt->getOutputMetadata(&FThrow);
        std::vector<unsigned char> row(out->getMessageLength(&FThrow));
        stmt->execute(&FThrow, tra, in, inBuffer.data(), out, row.data());
        // Content comes back as a blob id, which is then opened and read segment by segment.
        ISC_QUAD blobId = *reinterpret_cast<ISC_QUAD*>(row.data() + out->getOffset(&FThrow, 0));
        QByteArray data;
        IBlob* blob = FAttachment->openBlob(&FThrow, tra, &blobId, 0, nullptr);
        char segment[32768];
        unsigned got = 0;
        for (;;) {
            // RESULT_SEGMENT (the buffer filled before the segment ended) and RESULT_OK (a whole
            // segment) both carry data. Any other result, such as the end of the blob, ends the
            // loop.
            const int result = blob->getSegment(&FThrow, sizeof segment, segment, &got);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(segment, got);
        }
        blob->close(&FThrow);
        in->release();
        out->release();
        stmt->free(&FThrow);
        tra->commit(&FThrow);
        return data;
    }

    void UpdateTitle(int id, const QByteArray& title)
    {
        // This uses the default transaction parameters and commits at the end of each call.
        ITransaction* tra = FAttachment->startTransaction(&FThrow, 0, nullptr);
        IStatement* stmt = FAttachment->prepare(&FThrow, tra, 0, "update t_007_Article set Title = ? where ArticleID = ?", 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = stmt->getInputMetadata(&FThrow);
        // The buffer is zero-filled, so the null indicators read as not null.
        std::vector<unsigned char> inBuffer(in->getMessageLength(&FThrow), 0);
        unsigned char* p = inBuffer.data() + in->getOffset(&FThrow, 0);
        *reinterpret_cast<unsigned short*>(p) = static_cast<unsigned short>(title.size());
        std::copy(title.begin(), title.end(), p + 2);
        *reinterpret_cast<int*>(inBuffer.data() + in->getOffset(&FThrow, 1)) = id;
        stmt->execute(&FThrow, tra, in, inBuffer.data(), nullptr, nullptr);
        in->release();
        stmt->free(&FThrow);
        tra->commit(&FThrow);
    }

private:
    IStatus* FStatus;
    ThrowStatusWrapper FThrow;
    IAttachment* FAttachment = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    // With a folder argument the database is kept there and reused on later runs. Without one it
    // lives in the temporary directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString path = folder + QStringLiteral("/bench_notes.fdb");

    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = path;
    params.Password = QStringLiteral("bench");
    // An existing file is attached as it stands and is not refilled. A new one is created and
    // filled first.
    if (QFile::exists(path)) {
        if (!db.Attach(params)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
            return 1;
        }
        std::printf("using the notes in %s\n", qUtf8Printable(path));
    } else {
        if (!db.CreateDatabase(params) || !Fill(db)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
            return 1;
        }
    }

    try {
        FbCall([&] {
            TBare bare(path);

            // Opening all notes (contents stay in the database until asked for).
            long rssBefore = 0;
            long rssAfter = 0;
            size_t cached = 0;
            // The memory figures come from the last timed run only: the resident size before and
            // after Open, and the bytes the layer reports caching.
            const double oursAll = MedianMs([&](int run) {
                TDataSet notes;
                notes.SetConnection(&db);
                notes.SetSQL(QString::fromUtf8(kAllNotes));
                const long before = ResidentKb();
                if (!notes.Open() || notes.RecordCount() != kNotes)
                    std::fprintf(stderr, "open failed: %s\n", qUtf8Printable(notes.LastError()));
                if (run == kRuns - 1) {
                    rssBefore = before;
                    rssAfter = ResidentKb();
                    cached = notes.MemoryUsed();
                }
            });
            // The group argument is ignored here because kAllNotes has no parameter.
            const double bareAll = MedianMs([&](int) { bare.Select(kAllNotes, 0); });
            Report("open all 100,000 notes", oursAll, bareAll);

            const double oursGroup = MedianMs([&](int run) {
                TDataSet notes;
                notes.SetConnection(&db);
                notes.SetSQL(QString::fromUtf8(kGroupNotes));
                // Each run opens a different group, run % kGroups + 1. The warm-up (run 5) uses
                // group 6 and the timed runs use groups 1 to 5.
                notes.SetParam(QStringLiteral("GroupID"), run % kGroups + 1);
                if (!notes.Open() || notes.RecordCount() != kNotes / kGroups)
                    std::fprintf(stderr, "group failed: %s\n", qUtf8Printable(notes.LastError()));
            });
            const double bareGroup = MedianMs([&](int run) { bare.Select(kGroupNotes, run % kGroups + 1); });
            Report("open a group of 2,000 notes", oursGroup, bareGroup);

            // One content, on the open list of all notes: a row not read before each time.
            TDataSet notes;
            // This list stays open for both the content and the post timings below.
            notes.SetConnection(&db);
            notes.SetSQL(QString::fromUtf8(kAllNotes));
            notes.Open();
            const double oursContent = MedianMs([&](int run) {
                // Record 5000 + run * 7919 gives 5,000, 12,919, 20,838, 28,757 and 36,676 for the
                // timed runs and 44,595 for the warm-up, so no row is read twice. The bare side
                // reads the same numbers as ArticleIDs.
                notes.SetRecNo(5000 + run * 7919);
                if (notes.FieldByName(QStringLiteral("Content"))->AsString().isEmpty())
                    std::fprintf(stderr, "no content\n");
            });
            const double bareContent = MedianMs([&](int run) { bare.ReadContent(5000 + run * 7919); });
            Report("read one content", oursContent, bareContent);

            // Posting one changed row (only its title is written, then the row is read back). The
            // texts differ from every earlier run's, so each post really writes.
            const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
            const double oursPost = MedianMs([&](int run) {
                // The layer posts rows 20,000 to 20,005 and the bare API updates articles 30,000
                // to 30,005, so the two sides never write the same row.
                notes.SetRecNo(20000 + run);
                notes.Edit();
                notes.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("changed title %1 %2").arg(stamp).arg(run));
                // A failed post is printed, but timing carries on.
                if (!notes.Post())
                    std::fprintf(stderr, "post failed: %s\n", qUtf8Printable(notes.LastError()));
            });
            const double barePost = MedianMs([&](int run) {
                bare.UpdateTitle(30000 + run, QStringLiteral("changed title %1 %2").arg(stamp).arg(run).toUtf8());
            });
            Report("post one changed row", oursPost, barePost);

            // The rss values are in kB and cached is in bytes; both are shown in MB.
            std::printf("all-notes list: resident memory +%.1f MB (process %.1f MB), rows cached %.1f MB\n",
                        (rssAfter - rssBefore) / 1024.0, rssAfter / 1024.0, cached / (1024.0 * 1024.0));
        });
    } catch (const TFbError& e) {
        // Any error thrown from the layer or the bare API ends the benchmark with its message and
        // exit code 1.
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.Message()));
        return 1;
    }
    db.Detach();
    return 0;
}
