/*
 * Keeps a tab bar in which each tab carries a module identifier as its tab data, and turns tab
 * changes into showing that module's form. BuildTabs loads the module list from the Kiblet's tab
 * lines and adds one tab per visible module. AddOneTab and SetAcitveTabModuleID later add further
 * tabs in identifier order. TabControl1Change shows the form, sets the left panel and records the
 * last module. A double click on a closable tab closes its form, then its tab.
 */
#include "host/frame_tabs.h"

#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "host/tab_modules.h"
#include "host/ui_fonts.h"

#include <QHBoxLayout>
#include <QMap>

namespace {

// Colours keep red in the low byte: 0x0060AFFF gives red 0xFF, green 0xAF and blue 0x60, and the
// top byte is ignored.
QColor FromBgr(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

QColor TFrameTabs::TabColorFromText(const QString& AText)
{
    const QColor orange = FromBgr(0x0060AFFF);
    QString t = AText.trimmed();
    if (t.isEmpty())
        return orange;
    // Every '$' is removed, not only a leading one. A "cl" name is then looked up in lower case;
    // anything else is read as hex, so "$0000FF" gives 0xFF, which is red.
    t.remove(u'$');
    static const QMap<QString, quint32> names = {
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},    {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},    {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},  {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},    {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},    {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},    {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clskyblue"), 0xF0CAA6}, {QStringLiteral("clcream"), 0xF0FBFF},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}};
    quint32 value = 0;
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        auto it = names.find(t.toLower());
        if (it == names.end())
            return orange;
        value = *it;
    } else {
        bool ok = false;
        value = t.toUInt(&ok, 16);
        if (!ok)
            return orange;
    }
    // A value of 0 (clblack or "$000000") is treated like unreadable text and gives orange.
    return value == 0 ? orange : FromBgr(value);
}

TFrameTabs::TFrameTabs(TChildFormHost* AChildForms, QWidget* parent)
    : QWidget(parent), FTabControl(new QTabBar(this)), FChildForms(AChildForms)
{
    setObjectName(QStringLiteral("frmTabs"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTabControl);
    // The stretch after the bar keeps the tabs at their natural widths on the left.
    layout->addStretch(1);
    FTabControl->setObjectName(QStringLiteral("TabControl1"));
    FTabControl->setExpanding(false);
    FTabControl->setDrawBase(false);
    FTabControl->setFont(TxUiFonts::Song(9));
    connect(FTabControl, &QTabBar::currentChanged, this, &TFrameTabs::TabControl1Change);
    connect(FTabControl, &QTabBar::tabBarDoubleClicked, this, &TFrameTabs::TabControl1DblClick);
}

void TFrameTabs::BuildTabs(const QStringList& ATabLines, const QString& ATabColor)
{
    FModules.Clear();
    FModules.Init_TabModules(ATabLines);
    // Signals are blocked while tabs are added, because adding the first tab makes it current and
    // would otherwise show its form during the build.
    const QSignalBlocker block(FTabControl);
    for (int i = 0; i < FModules.Count(); ++i) {
        const TTabModule* m = FModules.Items(i);
        // Invisible modules stay in FModules, so AddOneTab can still find and add them later.
        if (!m->Visible)
            continue;
        const int index = FTabControl->addTab(m->TabCaption.trimmed());
        FTabControl->setTabData(index, m->ModuleID);
    }
    const QColor c = TabColorFromText(ATabColor);
    FTabControl->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: 80px; height: 24px; padding: 0 8px; margin-right: -1px;"
                       " border: 1px solid #b0b0b0; border-bottom: none; border-top-left-radius: 3px;"
                       " border-top-right-radius: 3px; background: #f2f2f2; }"
                       "QTabBar::tab:selected { font-weight: bold; background: %1; }"
                       "QTabBar::tab:hover { background: %2; }")
            .arg(c.name(), c.lighter(130).name()));
}

int TFrameTabs::ModuleIDAt(int AIndex) const
{
    // Index -1 (no current tab) and any index past the end both read as module 0.
    return (AIndex >= 0 && AIndex < FTabControl->count()) ? FTabControl->tabData(AIndex).toInt() : 0;
}

int TFrameTabs::GetTabIndex_ByModuleID(int AModuleID) const
{
    for (int i = 0; i < FTabControl->count(); ++i)
        if (ModuleIDAt(i) == AModuleID)
            return i;
    return -1;
}

bool TFrameTabs::AddOneTab(int AModuleID)
{
    if (IsExistModuleID(AModuleID))
        return false;
    const TTabModule* m = FModules.Find_ByModuleID(AModuleID);
    if (!m)
        return false;
    const QSignalBlocker block(FTabControl);
    // The first tab (the home page, 801) always stays first, so the place is looked for after it;
    // otherwise the home page's large identifier would send every new tab to the end.
    int at = -1;
    // Example: with tabs 801, 3, 9, a new module 5 stops at index 2, giving 801, 3, 5, 9. When no
    // larger identifier exists, the tab is appended.
    for (int i = 1; i < FTabControl->count() && at < 0; ++i)
        if (ModuleIDAt(i) > AModuleID)
            at = i;
    int index;
    if (at > 0)
        index = FTabControl->insertTab(at, m->TabCaption.trimmed());
    else
        index = FTabControl->addTab(m->TabCaption.trimmed());
    FTabControl->setTabData(index, AModuleID);
    return true;
}

void TFrameTabs::SetAcitveTabModuleID(int AModuleID)
{
    if (!IsExistModuleID(AModuleID))
        AddOneTab(AModuleID);
    const int index = GetTabIndex_ByModuleID(AModuleID);
    if (index < 0)
        return;
    // setCurrentIndex sends no change signal for the index that is already current, so the handler
    // is called directly.
    if (FTabControl->currentIndex() == index)
        TabControl1Change(index);  // selecting the current tab still shows its form
    else
        FTabControl->setCurrentIndex(index);
}

void TFrameTabs::DeleteActiveTab()
{
    const int index = FTabControl->currentIndex();
    if (index < 0)
        return;
    FTabControl->removeTab(index);
    // Signals are not blocked here, so selecting the tab to the left shows its form through
    // TabControl1Change.
    if (index > 0)
        FTabControl->setCurrentIndex(index - 1);
}

void TFrameTabs::TabControl1Change(int AIndex)
{
    const TTabModule* m = FModules.Find_ByModuleID(ModuleIDAt(AIndex));
    if (!m)
        return;
    if (!m->ChildFormClass.isEmpty() && FChildForms)
        FChildForms->ShowMdiChildForm(m->ChildFormClass);
    if (MainFormInstance)
        MainFormInstance->SetLeftPanelVisible(m->LeftPanelVisible);
    // The recorded identifier is what the next start may choose to reopen.
    if (Options)
        Options->Main->LastModuleID = m->ModuleID;
}

void TFrameTabs::TabControl1DblClick(int AIndex)
{
    const int active = FTabControl->currentIndex();
    // Only a double click on the current tab counts, and never one on the first tab (index 0).
    if (active <= 0 || AIndex != active)
        return;
    const TTabModule* m = FModules.Find_ByModuleID(ModuleIDAt(active));
    if (!m || !m->AllowCloseDblClick)
        return;
    // Without a form host, the tab is removed without any form being closed.
    if (FChildForms && !FChildForms->CloseChildForm(m->ChildFormClass))
        return;  // the form refused to close (it could not save)
    DeleteActiveTab();
}
