#pragma once

#include <QString>

// Layouts of the free text of the sum calculator. Each takes the whole text and answers a new
// one; lines are joined with LF as the editor holds them. Widths are counted in ANSI length (a
// Chinese character takes two columns), so the lines line up in a fixed-pitch font.
class TMyUtils {
public:
    // Every line trimmed; a non-empty one gets two blanks in front.
    static QString GetText_AlignLeft(const QString& AText);
    // Every line without "?" and trimmed, then padded on the left to the longest line plus 2.
    static QString GetText_AlignRight(const QString& AText);
    // The toolbar's toggle: right-aligned unless the text already is (trailing blanks aside),
    // then left-aligned.
    static QString GetText_AlignToggle(const QString& AText);
    // Empty lines dropped; with N > 1 two empty lines after every N-th line (blank lines count
    // but are not copied). N <= 1 only drops the empty lines.
    static QString GetText_GroupN(const QString& AText, int N);
    // The valid numbers of the text (comments and error lines dropped), sorted, one per line.
    static QString GetText_Sorted(const QString& AText, bool AAscending);
};
