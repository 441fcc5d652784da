#pragma once

#include "host/kiblet_interface.h"

// The ledger's hook: its tables are made on the first start on a database, and the friend cache
// is filled before the first tab shows.
class TKibletInterface_006_RedPacket : public TKibletInterface {
public:
    void InitGlobalData() override;
    bool Sub_Login() override { return true; }
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;
};
