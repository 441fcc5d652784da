#pragma once

#include "host/kiblet_interface.h"

class TFrameGeneralMenuTree;

// The sum calculator's hook: its tables by its numbered scripts, the inputs kept in the system
// record read at start-up, and the left menu tree (history, help).
class TShell_001_Sum : public TKibletInterface {
public:
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;
    void InitGlobalData() override;
    void Sub_CreateLeftFrame() override;

    TFrameGeneralMenuTree* FLeftTree = nullptr;
};
