/*
 * Wires kiblet 001 into the host. It registers its three sum forms under their class names so that
 * tabs can be created by name. It also adds its options section, creates the program-wide
 * TDm001Sum through the context, and hands out a new TShell_001_Sum hook on each CreateHook call.
 */
#include "kiblets/001/kiblet_001.h"

#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/form_sum.h"
#include "kiblets/001/shell_001_sum.h"
#include "util/ini_document.h"

namespace {
// Dm001Sum below is a const reference to this pointer, so readers always see its current value,
// which is null until it is set.
TDm001Sum* GDm001Sum = nullptr;
}

TDm001Sum* const& Dm001Sum = GDm001Sum;

void TOptions_001_Sum::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    // The same three calls serve both reading and writing, chosen by AOp, and each sum ID falls
    // back to 0.
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastMemoSumID"), LastMemoSumID, 0, false);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastGridSumID"), LastGridSumID, 0, false);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastMoneySumID"), LastMoneySumID, 0, false);
}

void TKibletModule_001::RegisterClasses()
{
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum1"),
                                      [](QWidget* parent) { return new TFormSum1(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum2"),
                                      [](QWidget* parent) { return new TFormSum2(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormSum3"),
                                      [](QWidget* parent) { return new TFormSum3(parent); });
}

void TKibletModule_001::AddOptionSections(TOptions& AOptions)
{
    AOptions.AddSection(&FOptions);
}

void TKibletModule_001::CreateObjects(TProgramContext& AContext)
{
    AContext.AddObject(GDm001Sum, new TDm001Sum);
}

std::unique_ptr<TKibletInterface> TKibletModule_001::CreateHook() const
{
    return std::make_unique<TShell_001_Sum>();
}
