#pragma once

#include "host/kiblet_interface.h"

// The courier log's hook: no login; its table is made on the first start on a database.
class TKibletInterface_005_WxExpress : public TKibletInterface {
public:
    bool Sub_Login() override { return true; }
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;
};
