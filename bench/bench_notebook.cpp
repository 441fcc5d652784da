/*
 * Builds the notebook the benchmarks share and times their work. Content makes a note's text, and
 * Fill writes groups and notes into tables made beforehand, committing every 10,000 notes.
 * NotesInGroup repeats Fill's group rule, while TimeMs and WaitFor measure work and wait on the
 * event loop.
 */
#include "bench_notebook.h"

#include "util/tdatetime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace TBenchNotebook {

QString Content(int AId, const QString& AMarker)
{
    QString text;
    // The text grows to at least 1,000 characters. The marker line goes only into ids divisible by
    // 100, the 1% that the searches look for.
    while (text.size() < 1000)
        text += QStringLiteral("第%1条：今天的工作内容 and some English words to fill the line.\r\n").arg(AId);
    if (!AMarker.isEmpty() && AId % 100 == 0)
        text += QStringLiteral("相关项目：") + AMarker + QStringLiteral("\r\n");
    return text;
}

bool Exec(TFbConnection& ADb, const QString& ASql, const TFbParams& AParams)
{
    if (ADb.Execute(ASql, AParams) >= 0)
        return true;
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(ASql), qUtf8Printable(ADb.LastError()));
    return false;
}

bool Fill(TFbConnection& ADb, int ANotes, const QString& AMarker)
{
    ADb.StartTransaction();
    // Only groups 5 to kGroups are inserted here, each with CategoryID 1 and no parent, while
    // notes are still spread over groups 1 to 50.
    for (int g = 5; g <= kGroups; ++g) {
        if (!Exec(ADb, QStringLiteral("insert into t_007_Group (GroupID, GroupName, CategoryID, ParentGroupID) "
                                      "values (:ID, :N, 1, 0)"),
                  TFbParams{{QStringLiteral("ID"), g}, {QStringLiteral("N"), QStringLiteral("分组%1").arg(g)}}))
            return false;
    }
    const QString insert = QStringLiteral(
        "insert into t_007_Article (ArticleID, GroupID, Title, Content, Flag, CreationDateTime, UpdateDateTime) "
        "values (:ArticleID, :GroupID, :Title, :Content, :Flag, :Created, :Updated)");
    for (int id = 1; id <= ANotes; ++id) {
        const TDateTime stamp = EncodeDate(2020, 1, 1) + id / 100.0;
        const TFbParams params{{"ArticleID", id},
                               {"GroupID", id % kGroups + 1},
                               {"Title", QStringLiteral("会议记录 %1 – project notes").arg(id)},
                               {"Content", Content(id, AMarker)},
                               {"Flag", id % 4},
                               {"Created", stamp},
                               {"Updated", stamp}};
        if (!Exec(ADb, insert, params))
            return false;
        // Every 10,000 notes the batch is committed and a new transaction started; the commit
        // after the loop closes the last one.
        if (id % 10000 == 0) {
            ADb.Commit();
            ADb.StartTransaction();
        }
    }
    ADb.Commit();
    return true;
}

int NotesInGroup(int ANotes, int AGroupID)
{
    int n = 0;
    // This repeats Fill's id % kGroups + 1 rule, so 1,000 notes give 20 in each group.
    for (int id = 1; id <= ANotes; ++id)
        n += (id % kGroups + 1) == AGroupID;
    return n;
}

double TimeMs(const std::function<void()>& AWork)
{
    QElapsedTimer t;
    t.start();
    AWork();
    return t.nsecsElapsed() / 1e6;
}

void WaitFor(const std::function<bool()>& ACondition)
{
    QElapsedTimer t;
    t.start();
    // Lets queued events run for up to 1 ms and sleeps 200 µs between checks. It returns after 20
    // s even if the condition never held, so callers must check the state again themselves.
    while (!ACondition() && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
}

} // namespace TBenchNotebook
