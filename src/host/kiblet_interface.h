#pragma once

#include "data/db_error.h"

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

// The hook of a Kiblet that has nothing to add (and of a configuration without a module).
class TKibletInterface_None : public TKibletInterface {};
