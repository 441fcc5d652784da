/*
 * Wires the amount converter into the host. Its options section is read and written by one
 * routine, and the registered factory gives every new form this module's own options.
 */
#include "kiblets/002/kiblet_002.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/002/form_say_money.h"
#include "util/ini_document.h"

void TOptions_002_SayMoney::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    // The same call reads or writes, as AOp chooses; a missing key gives an empty amount.
    AccessString(AIni, AOp, SectionName, QStringLiteral("LastNumber"), LastNumber, QString(), true);
    AccessBool(AIni, AOp, SectionName, QStringLiteral("IsGroupByComma"), IsGroupByComma, true, true);
}

void TKibletModule_002::RegisterClasses()
{
    // The lambda captures this, so each form it makes refers to this module's FOptions.
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSayMoney"),
                                      [this](QWidget* parent) { return new TFormSayMoney(FOptions, parent); });
}

void TKibletModule_002::AddOptionSections(TOptions& AOptions)
{
    AOptions.AddSection(&FOptions);
}

std::unique_ptr<TKibletInterface> TKibletModule_002::CreateHook() const
{
    // Nothing beyond the base hook: no database, no left panel.
    return std::make_unique<TKibletInterface_None>();
}
