#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Plain-text columns for a fixed-pitch font, widths counted in ANSI length (xAnsiLength: a
// Chinese character takes two columns, an ASCII character one).
class TxAlignString {
public:
    static int GetAnsiLength(const QString& s);
    static int GetMaxLength(const QStringList& strings);   // 0 for none
    static QString AlignLeft(const QString& s, int width);
    static QString AlignRight(const QString& s, int width);
    // Half the missing width in front (rounded down), the rest after.
    static QString AlignCenter(const QString& s, int width);
    // alignment 0 left, 1 right, 2 centre; any other value returns s.
    static QString AlignString(const QString& s, int width, int alignment);

    // The classic Format with widths and precisions counted in ANSI length, so "%-10s" pads a
    // Chinese text of four characters with two blanks. Supported: "%%" and
    // "%[index:][-][width][.prec]type" with width/prec digits or "*" (taken from the arguments)
    // and the types s, d, u, x (X), f, n (thousands separators), g (general number format).
    // Numbers always use ".". A missing argument counts as empty/0; an unknown type is copied
    // as written. Never throws.
    static QString Format(const QString& format, const QVariantList& args);
};
