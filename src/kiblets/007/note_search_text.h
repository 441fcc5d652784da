#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Letter case as the note search sees it: every code point is replaced by its simple upper-case
// form, the way the database's Upper() treats UTF8 text. So accented Latin, Greek, Cyrillic and
// full-width letters match in either case, and a text keeps its number of characters (which "_"
// counts).
class TxNoteSearchText {
public:
    static QString Fold(const QString& AText);
    // The folded text as UTF-8, as the search index keeps it.
    static QByteArray FoldUtf8(const QString& AText);
    // Changes whenever folding would give other results: indexes made under another rule are
    // rebuilt.
    static int FoldVersion();
};

// A LIKE pattern of the note search, as the database reads it without an escape character: "%"
// is any run of characters, "_" exactly one character (code point), everything else itself.
// Matching works on UTF-8 text that was folded the same way as the pattern.
class TNoteLikePattern {
public:
    // A null pattern (the database's NULL) matches nothing.
    explicit TNoteLikePattern(const QVariant& APattern);

    bool IsNull() const { return FNull; }
    bool Matches(const char* AText, qsizetype ALength) const;
    bool Matches(const QByteArray& AText) const { return Matches(AText.constData(), AText.size()); }
    // The longest run of plain characters: every matching text contains it. Empty when the
    // pattern is all wildcards.
    const QByteArray& LongestLiteral() const { return FLongestLiteral; }

private:
    bool FNull = true;
    QByteArray FPattern;
    QByteArray FLongestLiteral;
};
