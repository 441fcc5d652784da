/*
 * Reads the Kiblet configuration, an INI text with one section per Kiblet named like
 * "007_Quillet_Quillet", into a list of configs. LoadFromText keeps only sections whose names
 * parse as identifier, code name and display name. It fills each config from the "Default" section
 * first and from its own section second, so its own keys win. The helpers build the "007" forms of
 * identifiers used in names.
 */
#include "host/kiblet_config.h"

#include "host/globals.h"
#include "host/site_links.h"
#include "util/ini_document.h"
#include "util/tx_res.h"
#include "util/tx_version_string.h"

namespace kiblet {
extern const int CompiledAppID;  // defined by each executable
}

using IniText::TrimControl;

namespace {

// List keys: every line of the section whose text starts with "key=" (ignoring A-Z case) adds
// its value, in order. "//Tabs=..." therefore adds nothing.
QStringList ReadListKey(const TIniDocument& AIni, const QString& ASection, const QString& AKey)
{
    // Example: for key Tabs, the lines "tabs=Home" and "TABS=Pupils" give two values, while "Tabs
    // =x" does not match, because the prefix is exactly "Tabs=".
    const QString prefix = AKey + u'=';
    QStringList values;
    for (const QString& line : AIni.SectionLines(ASection))
        if (line.size() >= prefix.size() && IniText::SameTextAscii(line.left(prefix.size()), prefix))
            values << TrimControl(line.mid(prefix.size()));
    return values;
}

} // namespace

int TKibletUtils::GetAppID_ByComplier() { return kiblet::CompiledAppID; }

QString TKibletUtils::MakeAppID00N(int AAppID)
{
    // Field width 3, filled with '0': 7 gives "007", and 1234 stays "1234".
    return QStringLiteral("%1").arg(AAppID, 3, 10, QLatin1Char('0'));
}

QString TKibletUtils::MakeAppIDName(int AAppID, const QString& AAppName)
{
    return MakeAppID00N(AAppID) + u'_' + AAppName;
}

bool TKibletConfig::TryReadBool(const QString& AValue, bool& AResult)
{
    const QString v = TrimControl(AValue);
    if (IniText::SameTextAscii(v, QStringLiteral("True"))) {
        AResult = true;
        return true;
    }
    if (IniText::SameTextAscii(v, QStringLiteral("False"))) {
        AResult = false;
        return true;
    }
    bool ok = false;
    qlonglong n = 0;
    // Example: "0x1F" reads as 31 and gives true, and "0" gives false. "yes" fails and leaves
    // AResult untouched.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toLongLong(&ok, 16);
    else
        n = v.toLongLong(&ok, 10);
    if (!ok)
        return false;
    AResult = n != 0;
    return true;
}

void TKibletConfig::ReadFromIniSection(const TIniDocument& AIni, const QString& ASectionName)
{
    // Both helpers write the field only when the key exists, and Booleans only when the value
    // reads. So a value set by the Default section survives a Kiblet section that leaves the key
    // out.
    auto readString = [&](const char* key, QString& field) {
        if (AIni.KeyExists(ASectionName, QLatin1String(key)))
            field = AIni.ReadString(ASectionName, QLatin1String(key));
    };
    auto readBool = [&](const char* key, bool& field) {
        bool v = false;
        if (AIni.KeyExists(ASectionName, QLatin1String(key))
            && TryReadBool(AIni.ReadString(ASectionName, QLatin1String(key)), v))
            field = v;
    };
    readString("Version", Version);
    readString("DefaultSize", DefaultSize);
    readString("MinSize", MinSize);
    readBool("UseFdb", UseFdb);
    readBool("IsSingleMode", IsSingleMode);
    readString("FdbResName", FdbResName);
    // List keys are always replaced: a Kiblet section with no Tabs line ends with an empty list,
    // whatever Default held.
    FTabStrings = ReadListKey(AIni, ASectionName, QStringLiteral("Tabs"));
    readString("TabColor", TabColor);
    FGroupCategoryStrings = ReadListKey(AIni, ASectionName, QStringLiteral("GroupCategoryID"));
    readString("StatusBarWidths", StatusBarWidths);
}

QString TKibletConfig::GetAppID_00N() const { return TKibletUtils::MakeAppID00N(AppID); }

QString TKibletConfig::GetAppID_AppName() const { return TKibletUtils::MakeAppIDName(AppID, AppName); }

QString TKibletConfig::GetSoftwareNameNoDot() const
{
    return TCopyright::BrandName() + ChsName;
}

QString TKibletConfig::GetSoftwareNameWithDot() const
{
    // U+00B7 is the middle dot placed between the brand and the display name.
    return TCopyright::BrandName() + QString(QChar(0x00B7)) + ChsName;
}

double TKibletConfig::GetVersionAsFloat() const { return TxVersionString::VersionStrToFloat(Version); }

bool TKibletConfig::ParseSectionName(const QString& ASectionName, int& AAppID, QString& AAppName,
                                     QString& AChsName)
{
    const QStringList parts = ASectionName.split(u'_');
    // Parts past the third are ignored, so "007_A_B_C" gives the display name "B". "Default" has
    // one part and is rejected, so it never becomes a Kiblet itself.
    if (parts.size() < 3)
        return false;
    const QString id = TrimControl(parts[0]);
    const QString name = TrimControl(parts[1]);
    const QString chs = TrimControl(parts[2]);
    if (id.isEmpty() || name.isEmpty() || chs.isEmpty())
        return false;
    bool ok = false;
    const int n = id.toInt(&ok);
    // The identifier must be a whole number above 0. The output parameters are written only on
    // success.
    if (!ok || n <= 0)
        return false;
    AAppID = n;
    AAppName = name;
    AChsName = chs;
    return true;
}

void TKibletConfigList::LoadFromRes()
{
    LoadFromText(TxRes::ReadStringsFromRes(QStringLiteral("KibletConfigs_ini"), QStringLiteral("RES")));
}

void TKibletConfigList::LoadFromText(const QString& AText)
{
    FItems.clear();
    TIniDocument ini;
    ini.SetText(AText);
    for (const QString& section : ini.SectionNames()) {
        auto config = std::make_unique<TKibletConfig>();
        if (!TKibletConfig::ParseSectionName(section, config->AppID, config->AppName, config->ChsName))
            continue;
        config->SectionName = section;
        config->ReadFromIniSection(ini, QStringLiteral("Default"));
        config->ReadFromIniSection(ini, section);
        FItems.push_back(std::move(config));
    }
}

TKibletConfig* TKibletConfigList::Find_ByAppID(int AAppID) const
{
    // With duplicate identifiers, the first section in order wins.
    for (const auto& c : FItems)
        if (c->AppID == AAppID)
            return c.get();
    return nullptr;
}
