#pragma once

#include <memory>

class TKibletInterface;
class TOptions;
class TProgramContext;

// One Kiblet as the host sees it: everything of the Kiblet (its forms, its hook, its options
// sections, its program-wide objects) is made by its module, in the Kiblet's own folder. The host
// knows no Kiblet by name or number; the composition root (app/) lists the modules.
class TKibletModule {
public:
    virtual ~TKibletModule() = default;

    // The identifier of the Kiblet's configuration section ("007_..." is 7).
    virtual int AppID() const = 0;

    // Every module's tab forms, registered by class name before the configuration is read (the
    // configuration of any Kiblet may be checked against them).
    virtual void RegisterClasses() = 0;

    // The rest is asked of the running Kiblet's module only.

    // Its options sections (the module owns them), before the options are read.
    virtual void AddOptionSections(TOptions& AOptions) {}
    // Its program-wide objects, made into the context at their place in the program's order
    // (after the group objects) and released with it, in reverse order.
    virtual void CreateObjects(TProgramContext& AContext) {}
    // The hook through which the host lets the Kiblet update its tables, load its data, log in
    // and build its left panel.
    virtual std::unique_ptr<TKibletInterface> CreateHook() const = 0;
    // Just before the options file is written at the end of a run: what the Kiblet keeps between
    // runs goes into its options sections.
    virtual void SaveOptions() {}
};
