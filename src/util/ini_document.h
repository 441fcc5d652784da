#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// An INI text held as its lines, so that repeated keys, key order, comments and the sections of
// other programs survive a rewrite untouched. QSettings does not fit: it drops repeated keys,
// re-sorts and escapes values.
//
// Reading rules: lines are trimmed (code points <= 32); empty lines and lines starting with ";"
// are not entries; "[name]" opens a section (name trimmed); inside a section a line splits at its
// first "=" into a trimmed key and value; a line without "=" never matches a key. Section names
// and keys compare ignoring A-Z case. The first line with a key counts.
class TIniDocument {
public:
    TIniDocument() = default;

    // Replaces the content with the given text (a UTF-8 byte-order mark is dropped).
    void SetText(const QString& text);
    // Reads a UTF-8 file; a missing or unreadable file gives an empty document and false.
    bool LoadFromFile(const QString& path);
    // Writes the whole text as UTF-8 through a temporary file renamed into place, so an interrupted
    // save never leaves half a file. Creates missing folders. Answers whether it was written.
    bool SaveToFile(const QString& path) const;
    QString Text() const;

    QStringList SectionNames() const;
    bool SectionExists(const QString& section) const;
    bool KeyExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Every value of lines "key=..." in the section, in order (for keys that repeat).
    QStringList ReadValues(const QString& section, const QString& key) const;
    // The section's entry lines (trimmed, comments and empty lines left out), in order.
    QStringList SectionLines(const QString& section) const;

    // Replaces the first line with the key, or adds the key at the end of the section's entries
    // (creating the section at the end of the text when missing).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    bool Modified() const { return FModified; }

private:
    struct Line {
        QString raw;       // as read (without line break)
        QString section;   // section it belongs to ("" before the first one)
        QString key;       // trimmed key, empty for non-entries
        bool isHeader = false;
        bool hasEq = false;
    };
    static Line ParseLine(const QString& raw, QString& currentSection);
    int FindKey(const QString& section, const QString& key) const;
    int FindHeader(const QString& section) const;
    int LastLineOfSection(const QString& section) const;

    std::vector<Line> FLines;
    bool FModified = false;
};

// Lower-level helpers shared by the INI readers.
namespace IniText {
QString TrimControl(const QString& s);          // removes code points <= 32 at both ends
bool SameTextAscii(const QString& a, const QString& b);  // equal ignoring A-Z case
} // namespace IniText
