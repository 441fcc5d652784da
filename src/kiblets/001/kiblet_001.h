#pragma once

#include "host/kiblet_module.h"
#include "kiblets/001/options_001.h"

// Kiblet 001, the sum calculator: its tab forms, its hook, its options section and its
// program-wide menu module (Dm001Sum).
class TKibletModule_001 final : public TKibletModule {
public:
    int AppID() const override { return 1; }
    void RegisterClasses() override;
    void AddOptionSections(TOptions& AOptions) override;
    void CreateObjects(TProgramContext& AContext) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;

    TOptions_001_Sum& SumOptions() { return FOptions; }

private:
    TOptions_001_Sum FOptions;
};
