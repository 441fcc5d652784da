#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

// One of the maker's popular Kiblets, as the client service lists them.
class TPopularKiblet {
public:
    int AppID = 0;
    QString AppName;
    QString ChsName;
    QString GetAppIDName() const;
};

class TPopularKibletList {
public:
    TPopularKiblet* AddOne(int AAppID, const QString& AAppName, const QString& AChsName);
    // Not added (null) when an entry with the same identifier and code name is there.
    TPopularKiblet* AddOne_NoRepeat(int AAppID, const QString& AAppName, const QString& AChsName);
    // Same identifier and the same trimmed code name, A-Z case ignored.
    TPopularKiblet* Find_ByAppID(int AAppID, const QString& AAppName) const;

    // Reads the list text (INI whose section names are "id_CodeName_DisplayName"); sections
    // that do not split into a positive identifier and two non-empty names are skipped.
    void ReadFromText(const QString& AText);
    // The Kiblets of the configuration resource, without those whose display name starts "xxx".
    void ReadFromKibletConfigs();

    int Count() const { return static_cast<int>(FItems.size()); }
    TPopularKiblet* Items(int i) const { return FItems.at(i).get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TPopularKiblet>> FItems;
};

class TMyHttpUtils {
public:
    // Fetches the popular list text; ADone gets it from the event loop, empty on any failure (5 s
    // time-out). Nothing runs when AContext goes first.
    static void DoHttp_GetPopularKibletsString(QObject* AContext, std::function<void(const QString&)> ADone);
};
