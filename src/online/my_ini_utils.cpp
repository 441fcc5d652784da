/*
 * Reads the update information text with TIniDocument: the version pair in [Version], and the
 * [Rules] lines, each split into a selector and an action. GetActionName walks those lines in file
 * order and returns the action of the first whose selector takes the current version. Each method
 * parses the text afresh, so no state is shared between calls.
 */
#include "online/my_ini_utils.h"

#include "util/ini_document.h"
#include "util/number_text.h"

namespace {

const QString kVersionSection = QStringLiteral("Version");
const QString kRulesSection = QStringLiteral("Rules");

// An empty or unreadable bound counts as 0, so "(,2)" takes versions above 0 and below 2.
double ReadBound(const QString& AText)
{
    double value = 0;
    return TryStrToFloat(IniText::TrimControl(AText), value) ? value : 0.0;
}

} // namespace

bool TMyIniUtils::GetServerVersion(const QString& AResponseText, QString& AVersionString, double& AVersionFloat)
{
    AVersionString.clear();
    AVersionFloat = 0;
    TIniDocument ini;
    ini.SetText(AResponseText);
    const QString v1 = ini.ReadString(kVersionSection, QStringLiteral("Version1"));
    const QString v2 = ini.ReadString(kVersionSection, QStringLiteral("Version2"));
    // The two entries must agree as text, so "1.02" and "1.020" fail here even though they are the
    // same number.
    if (v1.isEmpty() || v1 != v2)
        return false;
    double f1 = 0;
    double f2 = 0;
    if (!TryStrToFloat(v1, f1) || !TryStrToFloat(v2, f2))
        return false;
    // The negated comparison refuses NaN as well as 0 and negative numbers.
    if (f1 != f2 || !(f1 > 0))
        return false;
    AVersionString = v1;
    AVersionFloat = f1;
    return true;
}

QString TMyIniUtils::GetRuleStringsText(const QString& AResponseText)
{
    TIniDocument ini;
    ini.SetText(AResponseText);
    return ini.SectionLines(kRulesSection).join(u'\n');
}

bool TMyIniUtils::SplitRuleLine(const QString& ALine, QString& ASelector, QString& AAction)
{
    QString line = IniText::TrimControl(ALine);
    if (line.startsWith(u'@'))
        line = IniText::TrimControl(line.mid(1));
    if (line.isEmpty())
        return false;
    // The line is split at the first "=", so an action may itself contain "=".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    ASelector = IniText::TrimControl(line.left(eq));
    AAction = IniText::TrimControl(line.mid(eq + 1));
    return !ASelector.isEmpty() && !AAction.isEmpty();
}

bool TMyIniUtils::SelectorMatches(const QString& ASelector, double AVersion)
{
    double exact = 0;
    // A plain number is tested first; "0" or a negative number falls through to the range test,
    // where without a comma it matches nothing.
    if (TryStrToFloat(ASelector, exact) && exact > 0)
        return AVersion == exact;

    const bool lowInclusive = ASelector.startsWith(u'[');
    const bool highInclusive = ASelector.endsWith(u']');
    QString body = ASelector;
    // Brackets are dropped wherever they stand; only the first and last characters decide which
    // ends are inclusive.
    for (const QChar c : {u'[', u']', u'(', u')'})
        body.remove(c);
    const qsizetype comma = body.indexOf(u',');
    if (comma < 0)
        return false;
    const double low = ReadBound(body.left(comma));
    const double high = ReadBound(body.mid(comma + 1));
    if (lowInclusive && AVersion == low)
        return true;
    if (highInclusive && AVersion == high)
        return true;
    // Example: "[1.0,1.02)" gives low 1.0 inclusive and high 1.02 exclusive, so 1.0 and 1.01 match
    // and 1.02 does not.
    return AVersion > low && AVersion < high;
}

QString TMyIniUtils::GetActionName(const QString& AResponseText, double ACurrentVersion)
{
    TIniDocument ini;
    ini.SetText(AResponseText);
    const QStringList lines = ini.SectionLines(kRulesSection);
    for (const QString& line : lines) {
        QString selector;
        QString action;
        if (!SplitRuleLine(line, selector, action))
            continue;
        if (SelectorMatches(selector, ACurrentVersion))
            return action;
    }
    return QString();
}

QString TMyIniUtils::GetSignature(const QString& AResponseText)
{
    TIniDocument ini;
    ini.SetText(AResponseText);
    return ini.ReadString(kVersionSection, QStringLiteral("Signature"));
}

QString TMyIniUtils::GetManifest(const QString& AResponseText)
{
    TIniDocument ini;
    ini.SetText(AResponseText);
    return ini.ReadString(kVersionSection, QStringLiteral("Manifest"));
}
