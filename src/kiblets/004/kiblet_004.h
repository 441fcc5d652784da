#pragma once

#include "host/kiblet_module.h"
#include "kiblets/004/options_004.h"

// Kiblet 004, the arithmetic drill: its main form, its hook (tables, rules and pupils, the pupil's
// login), its options section and its program-wide objects (PsmApp, the rules, pupils, summaries,
// speed units and the open rule views).
class TKibletModule_004 final : public TKibletModule {
public:
    ~TKibletModule_004() override;
    int AppID() const override { return 4; }
    void RegisterClasses() override;
    void AddOptionSections(TOptions& AOptions) override;
    void CreateObjects(TProgramContext& AContext) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;

private:
    TOptions_004_PrimarySchoolMath FOptions;
};
