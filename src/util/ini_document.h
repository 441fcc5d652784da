#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An INI text held as its lines, so that repeated keys, key order, comments and the sections of
// other programs survive a rewrite untouched. QSettings does not fit: it drops repeated keys,
// re-sorts and escapes values.
//
// Each line keeps the bytes it was read with and its own line end (CR LF, LF or a lone CR), so a
// line the program does not change is written back byte for byte, text that is not valid UTF-8
// and NUL bytes included. Changed and new lines are UTF-8, new ones with the line end of their neighbour.
//
// Reading rules: lines are trimmed (code points <= 32); empty lines and lines starting with ";"
// are not entries; "[name]" opens a section (name trimmed); inside a section a line splits at its
// first "=" into a trimmed key and value; a line without "=" never matches a key. Section names
// and keys compare ignoring A-Z case. The first line with a key counts.
class TIniDocument {
public:
    TIniDocument() = default;

    // The largest file read. A larger one is not read, and is never written over either.
    static constexpr qint64 MaxFileBytes = 8LL * 1024 * 1024;

    // Replaces the content with the given text (a UTF-8 byte-order mark is dropped).
    void SetText(const QString& text);
    // Replaces the content with the bytes of a file (a UTF-8 byte-order mark is kept aside).
    void SetBytes(const QByteArray& bytes);
    // Reads a file; a missing, unreadable or too large file gives an empty document and false. An
    // existing file that could not be read is never written over by SaveToFile.
    bool LoadFromFile(const QString& path);
    // Writes the whole document through a new file renamed into place (TxSafeFile::WriteAtomic):
    // a failed save leaves the old file exactly as it was. Creates missing folders. Refuses to
    // write over a file that could not be read. Answers whether it was written; LastError()
    // says why not.
    bool SaveToFile(const QString& path) const;
    // The text with each line's own line end; Bytes() is what SaveToFile writes.
    QString Text() const;
    QByteArray Bytes() const;
    QString LastError() const { return FLastError; }

    QStringList SectionNames() const;
    bool SectionExists(const QString& section) const;
    bool KeyExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Every value of lines "key=..." in the section, in order (for keys that repeat).
    QStringList ReadValues(const QString& section, const QString& key) const;
    // The section's entry lines (trimmed, comments and empty lines left out), in order.
    QStringList SectionLines(const QString& section) const;

    // Replaces the first line with the key, or adds the key at the end of the section's entries
    // (creating the section at the end of the text when missing). A section, key or value holding
    // CR, LF or NUL (or a key holding "=") would turn into other lines or keys when read back: it
    // is refused, nothing changes, and the answer is false.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    static bool IsWritable(const QString& section, const QString& key, const QString& value);
    // How many writes were refused since the content was set.
    int RefusedWrites() const { return FRefusedWrites; }
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    bool Modified() const { return FModified; }

private:
    struct Line {
        QByteArray bytes;  // as read, without its line end
        QByteArray eol;    // its line end as read; empty only for a last line without one
        QString raw;       // the bytes decoded (for reading only)
        QString section;   // section it belongs to ("" before the first one)
        QString key;       // trimmed key, empty for non-entries
        bool isHeader = false;
        bool hasEq = false;
    };
    static Line ParseLine(const QByteArray& bytes, QString& currentSection);
    QByteArray NewLineEnd() const;
    int FindKey(const QString& section, const QString& key) const;
    int FindHeader(const QString& section) const;
    int LastLineOfSection(const QString& section) const;

    std::vector<Line> FLines;
    QByteArray FBom;
    bool FModified = false;
    bool FUnreadFile = false;
    int FRefusedWrites = 0;
    mutable QString FLastError;
};

// Lower-level helpers shared by the INI readers.
namespace IniText {
QString TrimControl(const QString& s);          // removes code points <= 32 at both ends
bool SameTextAscii(const QString& a, const QString& b);  // equal ignoring A-Z case
} // namespace IniText
