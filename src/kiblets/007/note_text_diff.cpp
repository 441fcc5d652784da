/*
 * Compares two note texts for a side-by-side display. Rows splits both texts into lines and diffs
 * them with Sequences, which keeps the common head and tail and aligns the middle by longest
 * common subsequence. Each block of removed lines and the added lines after it go to PairLines,
 * which matches similar lines; each matched pair is diffed again, word by word, using Words and
 * Sequences. Count tallies the resulting rows, and SideHtml renders one side of them as HTML.
 */
#include "kiblets/007/note_text_diff.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <vector>

namespace {

// A table of prefix answers larger than this is not built: the rest counts as replaced.
constexpr qint64 kMaxTableCells = 4'000'000;

// The underscore also counts as a word character. Letters of Han, Hiragana, Katakana, Hangul and
// Thai do not, so Words makes each of them a token of its own.
bool IsWordChar(QChar c)
{
    // Letters of the scripts that put blanks between words, and digits.
    if (c.isDigit() || c == u'_')
        return true;
    if (!c.isLetter())
        return false;
    const QChar::Script s = c.script();
    return s != QChar::Script_Han && s != QChar::Script_Hiragana && s != QChar::Script_Katakana
        && s != QChar::Script_Hangul && s != QChar::Script_Thai;
}

bool IsSpaceLike(QChar c) { return c.isSpace(); }

// Whether two lines are one line edited rather than two different lines: at least half of their
// characters are shared.
bool SimilarLines(const QString& A, const QString& B)
{
    // Two empty lines are similar; an empty line and a non-empty one never are.
    if (A.isEmpty() || B.isEmpty())
        return A.isEmpty() && B.isEmpty();
    QHash<QChar, int> count;
    for (const QChar c : A)
        ++count[c];
    int common = 0;
    for (const QChar c : B) {
        auto it = count.find(c);
        if (it != count.end() && it.value() > 0) {
            --it.value();
            ++common;
        }
    }
    // Each shared character is counted once per side. Example: "abcd" and "wxcd" share 2, and 2*2
    // >= 0.5*8, so they are similar; "cat" and "dog" share 0, so they are not.
    return 2.0 * common >= 0.5 * (A.size() + B.size());
}

// A block of removed lines against the added lines that replaced it: similar lines side by side
// (in order, as many as can be), the others alone. Pairs of indices, -1 for a missing side.
QList<QPair<int, int>> PairLines(const QStringList& ARemoved, const QStringList& AAdded)
{
    const qsizetype n = ARemoved.size();
    const qsizetype m = AAdded.size();
    QList<QPair<int, int>> out;
    // Above 250,000 cells (for example 500 removed against 499 added lines), lines are paired by
    // position with no similarity test, and the longer side's extra lines stand alone.
    if (qint64(n + 1) * (m + 1) > 250'000) {
        for (qsizetype p = 0; p < std::max(n, m); ++p)
            out << qMakePair(p < n ? int(p) : -1, p < m ? int(p) : -1);
        return out;
    }
    // The table has one spare row and column of zeros, so at(i + 1, j) and at(i, j + 1) stay in
    // bounds at the edges.
    std::vector<int> table(size_t(n + 1) * size_t(m + 1), 0);
    std::vector<char> similar(size_t(n) * size_t(m), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return table[size_t(i) * size_t(m + 1) + size_t(j)]; };
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < m; ++j)
            similar[size_t(i) * size_t(m) + size_t(j)] = SimilarLines(ARemoved.at(i), AAdded.at(j));
    // at(i, j) is the most similar pairs that can still be made from removed line i and added line
    // j onward.
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = similar[size_t(i) * size_t(m) + size_t(j)] ? at(i + 1, j + 1) + 1
                                                                 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        // A pair is taken only when it keeps that maximum. Otherwise the side whose skip loses
        // less advances, and on a tie the removed line goes first.
        if (i < n && j < m && similar[size_t(i) * size_t(m) + size_t(j)] && at(i, j) == at(i + 1, j + 1) + 1) {
            out << qMakePair(int(i++), int(j++));
        } else if (i < n && (j >= m || at(i + 1, j) >= at(i, j + 1))) {
            out << qMakePair(int(i++), -1);
        } else {
            out << qMakePair(-1, int(j++));
        }
    }
    return out;
}

} // namespace

// A row has changed when only one side has it, or when any piece on either side is not Same.
bool T007DiffRow::Changed() const
{
    if (HasLeft != HasRight)
        return true;
    for (const T007DiffPiece& p : Left)
        if (p.Kind != T007DiffKind::Same)
            return true;
    for (const T007DiffPiece& p : Right)
        if (p.Kind != T007DiffKind::Same)
            return true;
    return false;
}

QList<T007DiffPiece> TxNoteDiff::Sequences(const QStringList& AOld, const QStringList& ANew)
{
    QList<T007DiffPiece> out;
    // head counts equal leading items. tail is bounded by size - head, so it never reuses an item
    // head took. Example: [a,b,c] against [a,c] gives head 1 and tail 1, leaving middle [b]
    // against []. That goes to the else branch and yields Same a, Removed b, Same c.
    qsizetype head = 0;
    while (head < AOld.size() && head < ANew.size() && AOld.at(head) == ANew.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < AOld.size() - head && tail < ANew.size() - head
           && AOld.at(AOld.size() - 1 - tail) == ANew.at(ANew.size() - 1 - tail))
        ++tail;
    for (qsizetype i = 0; i < head; ++i)
        out << T007DiffPiece{T007DiffKind::Same, AOld.at(i)};
    const qsizetype n = AOld.size() - head - tail;
    const qsizetype m = ANew.size() - head - tail;
    // When either middle is empty, or the table would exceed kMaxTableCells, every middle item is
    // listed as removed, then every new one as added.
    if (n > 0 && m > 0 && qint64(n + 1) * (m + 1) <= kMaxTableCells) {
        // Longest common subsequence of the middle parts, from the end so the walk goes forward.
        std::vector<int> table(size_t(n + 1) * size_t(m + 1), 0);
        auto at = [&](qsizetype i, qsizetype j) -> int& { return table[size_t(i) * size_t(m + 1) + size_t(j)]; };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = AOld.at(head + i) == ANew.at(head + j) ? at(i + 1, j + 1) + 1
                                                                   : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && AOld.at(head + i) == ANew.at(head + j)) {
                out << T007DiffPiece{T007DiffKind::Same, AOld.at(head + i)};
                ++i;
                ++j;
            } else if (i < n && (j >= m || at(i + 1, j) >= at(i, j + 1))) {
                out << T007DiffPiece{T007DiffKind::Removed, AOld.at(head + i)};
                ++i;
            } else {
                out << T007DiffPiece{T007DiffKind::Added, ANew.at(head + j)};
                ++j;
            }
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out << T007DiffPiece{T007DiffKind::Removed, AOld.at(head + i)};
        for (qsizetype j = 0; j < m; ++j)
            out << T007DiffPiece{T007DiffKind::Added, ANew.at(head + j)};
    }
    for (qsizetype i = AOld.size() - tail; i < AOld.size(); ++i)
        out << T007DiffPiece{T007DiffKind::Same, AOld.at(i)};
    return out;
}

// Tokens are runs of word characters, runs of blanks, or a single other character; a surrogate
// pair stays one token. "foo, bar" gives "foo", ",", " ", "bar", and joining the tokens gives back
// the line.
QStringList TxNoteDiff::Words(const QString& ALine)
{
    QStringList words;
    qsizetype i = 0;
    while (i < ALine.size()) {
        qsizetype j = i + 1;
        const QChar c = ALine.at(i);
        if (c.isHighSurrogate() && j < ALine.size())
            ++j;   // one character in two halves
        else if (IsWordChar(c))
            while (j < ALine.size() && IsWordChar(ALine.at(j)))
                ++j;
        else if (IsSpaceLike(c))
            while (j < ALine.size() && IsSpaceLike(ALine.at(j)))
                ++j;
        words << ALine.mid(i, j - i);
        i = j;
    }
    return words;
}

QList<T007DiffRow> TxNoteDiff::Rows(const QString& AOld, const QString& ANew)
{
    // Stored texts end their lines with CR LF, the editor's with LF: both are one line break.
    const auto lines_of = [](QString AText) {
        AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // An empty text has no lines at all, not one empty line; "a\n" gives "a" and "".
        return AText.isEmpty() ? QStringList() : AText.split(u'\n');
    };
    const QStringList oldLines = lines_of(AOld);
    const QStringList newLines = lines_of(ANew);
    const QList<T007DiffPiece> lines = Sequences(oldLines, newLines);
    QList<T007DiffRow> rows;
    qsizetype k = 0;
    while (k < lines.size()) {
        if (lines.at(k).Kind == T007DiffKind::Same) {
            T007DiffRow r;
            r.HasLeft = r.HasRight = true;
            r.Left << lines.at(k);
            r.Right << lines.at(k);
            rows << r;
            ++k;
            continue;
        }
        // A block of removed lines, then added ones: paired line by line, words compared.
        QStringList removed, added;
        // A block ends at the next Same item, or at a Removed item that follows Added ones; that
        // item starts the next block.
        while (k < lines.size() && lines.at(k).Kind == T007DiffKind::Removed)
            removed << lines.at(k++).Text;
        while (k < lines.size() && lines.at(k).Kind == T007DiffKind::Added)
            added << lines.at(k++).Text;
        for (const auto& [left, right] : PairLines(removed, added)) {
            T007DiffRow r;
            if (left >= 0 && right >= 0) {
                r.HasLeft = r.HasRight = true;
                // The left side gets the Same and Removed words and the right side the Same and
                // Added ones, so each side joins back into its own line.
                for (const T007DiffPiece& w : Sequences(Words(removed.at(left)), Words(added.at(right)))) {
                    if (w.Kind != T007DiffKind::Added)
                        r.Left << w;
                    if (w.Kind != T007DiffKind::Removed)
                        r.Right << w;
                }
            } else if (left >= 0) {
                r.HasLeft = true;
                r.Left << T007DiffPiece{T007DiffKind::Removed, removed.at(left)};
            } else {
                r.HasRight = true;
                r.Right << T007DiffPiece{T007DiffKind::Added, added.at(right)};
            }
            rows << r;
        }
    }
    return rows;
}

// Rows with one side count as whole lines. Paired rows count changed word tokens, skipping tokens
// that are only blanks.
T007DiffCounts TxNoteDiff::Count(const QList<T007DiffRow>& ARows)
{
    T007DiffCounts c;
    for (const T007DiffRow& r : ARows) {
        if (r.HasLeft && !r.HasRight)
            ++c.LinesRemoved;
        else if (r.HasRight && !r.HasLeft)
            ++c.LinesAdded;
        else {
            for (const T007DiffPiece& p : r.Left)
                if (p.Kind == T007DiffKind::Removed && !p.Text.trimmed().isEmpty())
                    ++c.WordsRemoved;
            for (const T007DiffPiece& p : r.Right)
                if (p.Kind == T007DiffKind::Added && !p.Text.trimmed().isEmpty())
                    ++c.WordsAdded;
        }
    }
    return c;
}

QString TxNoteDiff::SideHtml(const QList<T007DiffRow>& ARows, bool ALeft)
{
    // pre-wrap keeps the blanks and tabs inside the tokens as they were typed.
    QString html = QStringLiteral("<html><body style=\"white-space: pre-wrap;\">");
    for (const T007DiffRow& r : ARows) {
        const bool has = ALeft ? r.HasLeft : r.HasRight;
        // A row with one side is coloured as a whole line, with no marks per word.
        const bool whole = r.HasLeft != r.HasRight;
        QString line;
        if (!has) {
            // The side missing a line gets a grey blank row, so both sides keep the same number of
            // rows and stay aligned.
            line = QStringLiteral("<div style=\"background-color:#eeeeee;\">&nbsp;</div>");
        } else {
            QString body;
            for (const T007DiffPiece& p : ALeft ? r.Left : r.Right) {
                const QString text = p.Text.toHtmlEscaped();
                if (p.Kind == T007DiffKind::Same)
                    body += text;
                else if (whole)
                    body += text;
                else if (p.Kind == T007DiffKind::Removed)
                    body += QStringLiteral("<span style=\"background-color:#ff9f9f; text-decoration:line-through;\">%1</span>")
                                .arg(text);
                else
                    body += QStringLiteral("<span style=\"background-color:#8fe08f;\">%1</span>").arg(text);
            }
            // An empty div has no height, so a non-breaking space keeps an empty line visible.
            if (body.isEmpty())
                body = QStringLiteral("&nbsp;");
            QString background;
            if (whole)
                background = ALeft ? QStringLiteral("#ffd7d7") : QStringLiteral("#d7f5d7");
            else if (r.Changed())
                background = ALeft ? QStringLiteral("#fff0f0") : QStringLiteral("#f0fff0");
            line = background.isEmpty() ? QStringLiteral("<div>%1</div>").arg(body)
                                        : QStringLiteral("<div style=\"background-color:%1;\">%2</div>").arg(background, body);
        }
        html += line;
    }
    html += QStringLiteral("</body></html>");
    return html;
}
