#pragma once

// Connects the main menu, the banner and the online tab forms to the host: the menu module is
// created among the program-wide objects, the window takes its menu bar, the banner strip and
// the home and about tabs are made by this layer. Call once before the main window starts.
void InstallMainMenuHooks();

// The web engine's sandbox cannot run as root; call before the application object exists.
void PrepareWebEngineEnvironment();
