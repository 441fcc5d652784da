#pragma once

#include "host/kiblet_module.h"

// Kiblet 006, the gift-money ledger: its gift and friend forms, its hook (its tables, the friends
// loaded at start) and its program-wide objects (the friend list and what the run remembers).
class TKibletModule_006 final : public TKibletModule {
public:
    int AppID() const override { return 6; }
    void RegisterClasses() override;
    void CreateObjects(TProgramContext& AContext) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;
};
