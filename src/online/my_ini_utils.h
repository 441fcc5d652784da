#pragma once

#include <QString>
#include <QStringList>

// Reading the update information file: the server's version, the [Rules] lines and
// the action they give an installed version, and the package's signed manifest.
// The text is read as INI text like the configuration resource (TIniDocument).
class TMyIniUtils {
public:
    // [Version] Version1 and Version2: valid only when both texts are equal, not empty, and both
    // read as the same number greater than 0. AVersionString gets the Version1 text.
    static bool GetServerVersion(const QString& AResponseText, QString& AVersionString, double& AVersionFloat);
    // The entry lines of [Rules], in file order, joined with line breaks.
    static QString GetRuleStringsText(const QString& AResponseText);
    // The action of the first rule line that matches ACurrentVersion; empty when none does.
    static QString GetActionName(const QString& AResponseText, double ACurrentVersion);
    // The base64 text of the package's detached signature, [Version] "Signature" (empty when
    // missing).
    static QString GetSignature(const QString& AResponseText);
    // The base64 text of the package's signed manifest, [Version] "Manifest" (empty when missing).
    static QString GetManifest(const QString& AResponseText);

    // One rule line: trimmed, a leading "@" removed, trimmed again, split at the first "=" into
    // a trimmed selector and action. False for an empty line or an empty part.
    static bool SplitRuleLine(const QString& ALine, QString& ASelector, QString& AAction);
    // Whether a selector (a version number, or a range such as "[1.0,1.02)") takes AVersion.
    static bool SelectorMatches(const QString& ASelector, double AVersion);
};
