#pragma once

#include "host/tab_modules.h"

#include <QColor>
#include <QTabBar>
#include <QWidget>

struct TTabModule;
class TChildFormHost;

// The tab strip across the top of the main window: one tab per visible module.
class TFrameTabs : public QWidget {
    Q_OBJECT
public:
    TFrameTabs(TChildFormHost* AChildForms, QWidget* parent = nullptr);

    // Fills the module list from the running Kiblet's tab lines and adds the visible tabs.
    void BuildTabs(const QStringList& ATabLines, const QString& ATabColor);

    int GetTabCount() const { return FTabControl->count(); }
    int GetTabIndex_ByModuleID(int AModuleID) const;
    bool IsExistModuleID(int AModuleID) const { return GetTabIndex_ByModuleID(AModuleID) >= 0; }
    // Adds the module's tab at its place by identifier (the first tab always stays first).
    bool AddOneTab(int AModuleID);
    void SetAcitveTabModuleID(int AModuleID);
    void DeleteActiveTab();
    int ModuleIDAt(int AIndex) const;

    // Tab colour text: "$BBGGRR" hex (blue-green-red), a "cl" colour name, or empty. Anything that
    // does not convert, or converts to black, gives the orange default $0060AFFF.
    static QColor TabColorFromText(const QString& AText);

    QTabBar* FTabControl;

public Q_SLOTS:
    void TabControl1Change(int AIndex);
    void TabControl1DblClick(int AIndex);

    // The running Kiblet's modules, from its tab lines.
    const TTabModuleList& Modules() const { return FModules; }

private:
    TChildFormHost* FChildForms;
    TTabModuleList FModules;
};
