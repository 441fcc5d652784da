#pragma once

#include "data/db_error.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class TFbConnection;

// Hooks through which the host lets the running Kiblet update its tables, load its data,
// refuse to start and build its left panel.
class TKibletInterface {
public:
    virtual ~TKibletInterface() = default;
    virtual void InitGlobalData() {}
    virtual void Sub_CreateLeftFrame() {}
    virtual bool Sub_Login() { return true; }
    // True when the database structure was changed (the host then reopens the connection);
    // AError.IsError() when it failed.
    virtual bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
    {
        AError.Clear();
        return false;
    }
};

// Used when the running Kiblet registers no hook class of its own.
class TKibletInterface_None : public TKibletInterface {};

// Class name -> factory, filled explicitly at start-up by the Kiblets that exist.
class TKibletInterfaceFactory {
public:
    using Creator = std::function<TKibletInterface*()>;
    static void RegisterClass(const QString& AClassName, Creator ACreator);
    static bool IsRegistered(const QString& AClassName);
    // "TKibletInterface_" + "007_Quillet" when registered; else the Kiblet's "TShell_..." class for
    // Kiblets 001, 002 and 004 when registered; else TKibletInterface_None.
    static TKibletInterface* CreateOneInstance();
    // The class name CreateOneInstance picks (for tests and diagnostics).
    static QString ChosenClassName();

private:
    static std::map<QString, Creator>& Registry();
};
