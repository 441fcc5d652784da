#pragma once

#include "util/tdatetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// One note read from another notepad's document, before it is written to the notebook.
struct T007ImportedNote {
    // The group it goes into: empty for the import's own group (the document's name), one name
    // for a first-level group, more for a second-level group under the first, named by the rest
    // joined with " / ".
    QStringList GroupPath;
    QString Title;     // fitted to the title column (FitTitle)
    QString Content;   // line breaks as CR LF
    int Flag = 0;      // 0 none, 1 starred, 2 to do, 3 done
    TDateTime CreationDateTime = 0;
    TDateTime UpdateDateTime = 0;
};

// A whole document read: what it is, where it came from and its notes in document order.
struct T007ImportDocument {
    QString Kind;            // "CherryTree", "Zim", "Markdown"
    QString SourcePath;      // absolute, clean
    QString Name;            // the document's own name (group of notes outside any folder)
    QByteArray ContentHash;  // hex SHA-256 of what was read: the same document gives the same hash
    std::vector<T007ImportedNote> Notes;
};

// How far a long run is (done of total), and whether the user asked it to stop.
struct T007ImportProgress {
    std::function<void(int ADone, int ATotal)> Report;
    const std::atomic<bool>* Cancel = nullptr;

    bool Cancelled() const { return Cancel && Cancel->load(); }
    void operator()(int ADone, int ATotal) const
    {
        if (Report)
            Report(ADone, ATotal);
    }
};

namespace TxNoteImport {

// The mark a title cut to the column's length ends with.
inline QString CutMark() { return QStringLiteral("…"); }
// A title as the notepad can hold it: trimmed, one line, at most 200 characters (a longer one
// cut with CutMark, never refused).
QString FitTitle(const QString& ATitle);
// Any line breaks (LF, CR LF, lone CR) as CR LF, as the notepad stores text.
QString ToCrLf(const QString& AText);
// Seconds since 1970 (UTC) as the notepad's local date-time; 0 stays 0.
TDateTime FromUnixSeconds(qint64 ASeconds);

// The kind of document at APath: "CherryTree" (.ctb, .ctd), "Zim" (a folder with notebook.zim,
// or that file), "Markdown" (a folder, or one .md/.markdown/.txt file); empty when it is none.
QString DetectKind(const QString& APath);

// Reads the document at APath. False with AError (a message for the user) when it is not what
// it claims to be, cannot be read, or the run was cancelled (AError then empty).
bool Read(const QString& APath, T007ImportDocument& ADocument, QString& AError,
          const T007ImportProgress& AProgress = {});

bool ReadCherryTree(const QString& APath, T007ImportDocument& ADocument, QString& AError,
                    const T007ImportProgress& AProgress);
bool ReadZim(const QString& AFolder, T007ImportDocument& ADocument, QString& AError,
             const T007ImportProgress& AProgress);
bool ReadMarkdown(const QString& APath, T007ImportDocument& ADocument, QString& AError,
                  const T007ImportProgress& AProgress);

// The notes' groups as the notebook gets them: distinct (first-level name, second-level name)
// pairs in the order they first appear; the second name is empty for a first-level group.
std::vector<std::pair<QString, QString>> GroupsOf(const T007ImportDocument& ADocument);
// The (first, second) pair of a note's group path (an empty path is the document's name).
std::pair<QString, QString> GroupOf(const T007ImportDocument& ADocument, const T007ImportedNote& ANote);

} // namespace TxNoteImport
