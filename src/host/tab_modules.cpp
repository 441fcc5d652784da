/*
 * Holds a process-wide map from form class name to creator, and builds an ordered list of tab
 * modules from tab lines. "Home" and "About" lines add fixed modules 801 and 809; any other line
 * is parsed and kept only when its form class, or "T" plus it, is already registered. For that
 * reason registration must come before the list is built, and UnregisteredFormClasses applies the
 * same lookup beforehand to report lines that would otherwise drop out silently. The list owns its
 * modules; the pointers it hands out last until Clear or the list's destruction.
 */
#include "host/tab_modules.h"

#include "util/ini_document.h"

#include <QWidget>

std::map<QString, TFormClassRegistry::Creator>& TFormClassRegistry::Map()
{
    // A function-local static, so the map exists on first use whatever the order of static
    // initialisation.
    static std::map<QString, Creator> map;
    return map;
}

void TFormClassRegistry::RegisterClass(const QString& AClassName, Creator ACreator)
{
    // Registering a name again replaces its earlier creator.
    Map()[AClassName] = std::move(ACreator);
}

bool TFormClassRegistry::IsRegistered(const QString& AClassName) { return Map().count(AClassName) > 0; }

QWidget* TFormClassRegistry::Create(const QString& AClassName, QWidget* parent)
{
    auto it = Map().find(AClassName);
    // An unknown name answers null and calls nothing.
    return it == Map().end() ? nullptr : it->second(parent);
}

void TFormClassRegistry::Unregister(const QString& AClassName) { Map().erase(AClassName); }

void TTabModuleList::Init_TabModules(const QStringList& ATabLines)
{
    for (const QString& raw : ATabLines) {
        const QString line = IniText::TrimControl(raw);
        if (line.isEmpty())
            continue;
        if (IniText::SameTextAscii(line, QStringLiteral("Home")))
            AddOne_801_Home();
        else if (IniText::SameTextAscii(line, QStringLiteral("About")))
            AddOne_809_About();
        else
            AddOne_ConfigLine(line);
    }
}

TTabModule* TTabModuleList::AddOne_801_Home()
{
    auto m = std::make_unique<TTabModule>();
    m->ModuleID = HomeModuleID;
    m->TabCaption = QStringLiteral("首页");
    m->ChildFormClass = QStringLiteral("TFormHome");
    FItems.push_back(std::move(m));
    return FItems.back().get();
}

TTabModule* TTabModuleList::AddOne_809_About()
{
    auto m = std::make_unique<TTabModule>();
    m->ModuleID = AboutModuleID;
    m->TabCaption = QStringLiteral("关于");
    m->ChildFormClass = QStringLiteral("TFormAbout");
    FItems.push_back(std::move(m));
    return FItems.back().get();
}

TTabModule* TTabModuleList::AddOne_ConfigLine(const QString& ALine)
{
    // Only the id is trimmed; the caption and class are used exactly as written between the
    // commas.
    const QStringList fields = ALine.split(u',');
    if (fields.size() < 3)
        return nullptr;
    bool ok = false;
    const int id = IniText::TrimControl(fields[0]).toInt(&ok);
    const QString caption = fields[1];
    const QString cls = fields[2];
    if (!ok || id <= 0 || caption.isEmpty() || cls.size() < 5)
        return nullptr;
    QString registered;
    // The exact name is tried first, then the "T" prefix: "FormSales" matches a registered
    // "TFormSales", and the registered spelling is stored.
    if (TFormClassRegistry::IsRegistered(cls))
        registered = cls;
    else if (TFormClassRegistry::IsRegistered(u'T' + cls))
        registered = u'T' + cls;
    else
        return nullptr;

    auto m = std::make_unique<TTabModule>();
    m->ModuleID = id;
    m->TabCaption = caption;
    m->ChildFormClass = registered;
    // Only these exact flag texts count, other fields are ignored, and a later flag overrides an
    // earlier one.
    for (int i = 3; i < fields.size(); ++i) {
        const QString f = fields[i];
        if (f == QLatin1String("Visible=0"))
            m->Visible = false;
        else if (f == QLatin1String("Visible=1"))
            m->Visible = true;
        else if (f == QLatin1String("LeftPanelVisible=0"))
            m->LeftPanelVisible = false;
        else if (f == QLatin1String("LeftPanelVisible=1"))
            m->LeftPanelVisible = true;
    }
    m->AllowCloseDblClick = m->Visible;
    FItems.push_back(std::move(m));
    return FItems.back().get();
}

QStringList TTabModuleList::UnregisteredFormClasses(const QStringList& ATabLines)
{
    QStringList missing;
    for (const QString& raw : ATabLines) {
        const QString line = IniText::TrimControl(raw);
        QString cls;
        if (line.isEmpty())
            continue;
        if (IniText::SameTextAscii(line, QStringLiteral("Home")))
            cls = QStringLiteral("TFormHome");
        else if (IniText::SameTextAscii(line, QStringLiteral("About")))
            cls = QStringLiteral("TFormAbout");
        else
            cls = line.section(u',', 2, 2);
        // Only the class field is checked here, so a line AddOne_ConfigLine refuses for its id,
        // caption or class length goes unreported; a line with under three fields gives an empty
        // class and is skipped.
        if (!cls.isEmpty() && !TFormClassRegistry::IsRegistered(cls) && !TFormClassRegistry::IsRegistered(u'T' + cls))
            missing << cls;
    }
    return missing;
}

TTabModule* TTabModuleList::Find_ByModuleID(int AModuleID) const
{
    for (const auto& m : FItems)
        if (m->ModuleID == AModuleID)
            return m.get();
    return nullptr;
}

int TTabModuleList::GetFirstBusinessModuleID() const
{
    if (FItems.empty())
        return 0;
    // Home alone answers 1, not 801. For example, [801] gives 1, [801, 5] gives 5 and [5, 801]
    // gives 5.
    if (FItems.size() == 1)
        return FItems[0]->ModuleID == HomeModuleID ? 1 : FItems[0]->ModuleID;
    return FItems[0]->ModuleID == HomeModuleID ? FItems[1]->ModuleID : FItems[0]->ModuleID;
}

// Answers the first module, which is Home only when the Home line came first.
int TTabModuleList::GetHomeOrFirstModuleID() const { return FItems.empty() ? 0 : FItems[0]->ModuleID; }
