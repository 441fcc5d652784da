#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

// Child form classes registered by name, so that tab lines can name the form they show.
// Filled explicitly at start-up by the Kiblets (no static self-registration).
class TFormClassRegistry {
public:
    using Creator = std::function<QWidget*(QWidget* parent)>;
    static void RegisterClass(const QString& AClassName, Creator ACreator);
    static bool IsRegistered(const QString& AClassName);
    static QWidget* Create(const QString& AClassName, QWidget* parent);
    static void Unregister(const QString& AClassName);  // tests

private:
    static std::map<QString, Creator>& Map();
};

// One screen of the running Kiblet: a tab and the child form it shows.
struct TTabModule {
    int ModuleID = 0;
    QString TabCaption;
    QString ChildFormClass;  // registered class name; empty for none
    bool Visible = true;
    bool LeftPanelVisible = false;
    bool AllowCloseDblClick = true;
};

class TTabModuleList {
public:
    static constexpr int HomeModuleID = 801;
    static constexpr int AboutModuleID = 809;

    // One module per non-blank tab line: "Home", "About" or a configured line.
    void Init_TabModules(const QStringList& ATabLines);
    TTabModule* AddOne_801_Home();
    TTabModule* AddOne_809_About();
    // Parses "id,caption,FormClass[,Visible=0|1][,LeftPanelVisible=0|1]"; null when the line is
    // refused (fewer than three fields, id <= 0, no caption, class name shorter than five
    // characters, or no registered form class of that name or "T" + that name).
    TTabModule* AddOne_ConfigLine(const QString& ALine);
    TTabModule* Find_ByModuleID(int AModuleID) const;
    // The form classes that tab lines name but nobody registered ("Home" and "About" need
    // TFormHome and TFormAbout). A line with a typo would otherwise only show as a missing tab.
    static QStringList UnregisteredFormClasses(const QStringList& ATabLines);
    int GetFirstBusinessModuleID() const;
    int GetHomeOrFirstModuleID() const;

    int Count() const { return static_cast<int>(FItems.size()); }
    TTabModule* Items(int i) const { return FItems.at(i).get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TTabModule>> FItems;
};
