#pragma once

#include <QString>

// The web engine's sandbox cannot run as root; call before the application object exists.
void PrepareWebEngineEnvironment();

// The "007_Quillet" of the Kiblet this executable was built for (from the configuration
// resource); empty when the resource does not describe it. The installer run names its lock
// after it.
QString CompiledAppIDName();
