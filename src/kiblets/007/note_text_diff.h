#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The differences between two texts of a note, for the side-by-side view: lines first, then
// within each changed line the words (a run of Latin letters or digits, a run of blanks, any
// other character by itself: Chinese, Japanese and Korean text has no blanks between words, so
// it is compared character by character).
enum class T007DiffKind { Same, Removed, Added };

struct T007DiffPiece {
    T007DiffKind Kind = T007DiffKind::Same;
    QString Text;
};

// One row of the side-by-side view. A line only on the left (removed) has no right side and the
// other way round; a changed line has both, with its words marked.
struct T007DiffRow {
    bool HasLeft = false;
    bool HasRight = false;
    QList<T007DiffPiece> Left;
    QList<T007DiffPiece> Right;
    bool Changed() const;
};

struct T007DiffCounts {
    int LinesAdded = 0;
    int LinesRemoved = 0;
    int WordsAdded = 0;     // words of changed lines (blanks not counted)
    int WordsRemoved = 0;
};

class TxNoteDiff {
public:
    // The shortest edit between two sequences, as pieces in order (removals before additions at
    // each place). Long inputs beyond what a table of their sizes allows come as one removal and
    // one addition after their common start and end.
    static QList<T007DiffPiece> Sequences(const QStringList& AOld, const QStringList& ANew);
    static QStringList Words(const QString& ALine);
    static QList<T007DiffRow> Rows(const QString& AOld, const QString& ANew);
    static T007DiffCounts Count(const QList<T007DiffRow>& ARows);
    // One side as HTML for a text view: removed text red (struck through within a changed line),
    // added text green, the rest plain; a row missing on this side is an empty shaded line.
    static QString SideHtml(const QList<T007DiffRow>& ARows, bool ALeft);
};
