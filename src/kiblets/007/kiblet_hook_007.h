#pragma once

#include "host/kiblet_interface.h"

// The notepad's hook: no login; its tables are made on the first start on a database and
// upgraded by its numbered scripts; the search index is checked once the database is open.
class TKibletInterface_007_Quillet : public TKibletInterface {
public:
    bool Sub_Login() override { return true; }
    // Starts checking the search index in the background, its progress in the status bar.
    void InitGlobalData() override;
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;
};
