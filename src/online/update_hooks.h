#pragma once

#include <QString>

// Wires the update into the host: the installer run (TStartupCode::ReplaceMasterHandler), the
// automatic check two seconds after the main window's first activation
// (TMainForm::Hooks().CheckNewVersion) and the removal of "_TempUpdate" after an update
// (TMainForm::Hooks().DeleteUpdateTempFiles). Called once by the application before start-up.
void InstallUpdateHooks();

// The "007_Quillet" of the Kiblet this executable was built for (from the configuration
// resource); empty when the resource does not describe it.
QString CompiledAppIDName();
