#pragma once

#include "host/kiblet_module.h"
#include "kiblets/002/options_002.h"

// Kiblet 002, amounts in words: its one tab form and its options section (no database, no left
// panel).
class TKibletModule_002 final : public TKibletModule {
public:
    int AppID() const override { return 2; }
    void RegisterClasses() override;
    void AddOptionSections(TOptions& AOptions) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;

    TOptions_002_SayMoney& SayMoneyOptions() { return FOptions; }

private:
    TOptions_002_SayMoney FOptions;
};
