#pragma once

#include "host/kiblet_interface.h"

// The notepad's hook: no login; its tables are made on the first start on a database and
// upgraded by its numbered scripts.
class TKibletInterface_007_Quillet : public TKibletInterface {
public:
    bool Sub_Login() override { return true; }
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;
};
