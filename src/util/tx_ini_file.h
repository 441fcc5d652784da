#pragma once

#include <QString>

// Single-call operations on an INI file: each opens the file, does one thing and closes it.
// Writes go through a temporary file and a rename, so a crash never leaves half a file.
class TxIniFile {
public:
    static QString ReadString(const QString& AIniFilePath, const QString& ASection, const QString& AName);
    static bool WriteString(const QString& AIniFilePath, const QString& ASection, const QString& AName,
                            const QString& AValue);
    static int ReadInteger(const QString& AIniFilePath, const QString& ASection, const QString& AName);
    static bool WriteInteger(const QString& AIniFilePath, const QString& ASection, const QString& AName,
                             int AValue);
    static bool EraseNameValue(const QString& AIniFilePath, const QString& ASectionName, const QString& AName);
    static bool EraseSection(const QString& AIniFilePath, const QString& ASectionName);
    // All name=value lines of the section joined by line breaks; empty when the file is missing.
    static QString ReadOneSectionStringsText(const QString& AIniFilePath, const QString& ASectionName);
    // Only when the file exists: erase the section, then write each line with a non-empty name
    // (name and value trimmed). Answers whether the file existed.
    static bool WriteOneSectionStringsText(const QString& AIniFilePath, const QString& ASectionName,
                                           const QString& AStringsText);
    static void TryForceDirectories_ByIniFilePath(const QString& AIniFilePath);
};
