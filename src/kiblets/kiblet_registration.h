#pragma once

// Registers every Kiblet's tab forms and hook classes by name. Called once at start-up, before
// the configuration is read.
void RegisterKiblets();
