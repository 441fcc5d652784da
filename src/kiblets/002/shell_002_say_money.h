#pragma once

#include "host/kiblet_interface.h"

// The amount converter needs nothing beyond the base hook: no database, no left panel.
class TShell_002_SayMoney : public TKibletInterface {};
