#pragma once

#include "host/kiblet_module.h"

// Kiblet 005, the courier waybill log: its main form, its hook (its table) and its program-wide
// courier list (ExpressCompanies).
class TKibletModule_005 final : public TKibletModule {
public:
    int AppID() const override { return 5; }
    void RegisterClasses() override;
    void CreateObjects(TProgramContext& AContext) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;
};
