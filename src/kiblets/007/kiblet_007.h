#pragma once

#include "host/kiblet_module.h"

// Kiblet 007, the notepad: its main form, its hook (its tables, the search index once the
// database is open) and its program-wide objects (the flags, Dm007, the search, the drafts).
class TKibletModule_007 final : public TKibletModule {
public:
    int AppID() const override { return 7; }
    void RegisterClasses() override;
    void AddOptionSections(TOptions& AOptions) override;
    void CreateObjects(TProgramContext& AContext) override;
    std::unique_ptr<TKibletInterface> CreateHook() const override;
};
