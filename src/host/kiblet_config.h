#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIniDocument;

// Identifier helpers of the Kiblets.
class TKibletUtils {
public:
    // The Kiblet this executable runs, fixed when it was built.
    static int GetAppID_ByComplier();
    // 7 -> "007"; three or more digits stay as they are.
    static QString MakeAppID00N(int AAppID);
    // 7, "Quillet" -> "007_Quillet".
    static QString MakeAppIDName(int AAppID, const QString& AAppName);
};

// One Kiblet section of the configuration resource.
class TKibletConfig {
public:
    QString SectionName;
    int AppID = 0;
    QString AppName;
    QString ChsName;
    QString Version;
    QString DefaultSize;
    QString MinSize;
    bool UseFdb = false;
    bool IsSingleMode = false;
    QString FdbResName;
    QStringList FTabStrings;
    QString TabColor;
    QStringList FGroupCategoryStrings;
    QString StatusBarWidths;

    // Reads the keys of one section over the current values: a missing string key or an
    // unreadable Boolean keeps what is there; list keys are cleared first.
    void ReadFromIniSection(const TIniDocument& AIni, const QString& ASectionName);

    QString GetAppID_00N() const;
    QString GetAppID_AppName() const;
    QString GetSoftwareNameNoDot() const;
    QString GetSoftwareNameWithDot() const;
    double GetVersionAsFloat() const;

    // Splits "007_Quillet_Quillet" into identifier, code name and display name. False for
    // sections that describe no Kiblet.
    static bool ParseSectionName(const QString& ASectionName, int& AAppID, QString& AAppName, QString& AChsName);
    // Boolean values: "True"/"False" in any case, else a whole number (decimal or 0x hex), non-zero
    // meaning true. False when the value is empty or unreadable (the caller keeps its value).
    static bool TryReadBool(const QString& AValue, bool& AResult);
};

// Every Kiblet of the configuration resource, in the order of its sections.
class TKibletConfigList {
public:
    // Reads the resource "KibletConfigs_ini". A missing resource gives an empty list.
    void LoadFromRes();
    void LoadFromText(const QString& AText);
    TKibletConfig* Find_ByAppID(int AAppID) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    TKibletConfig* Items(int i) const { return FItems.at(i).get(); }

private:
    std::vector<std::unique_ptr<TKibletConfig>> FItems;
};
