#pragma once

// Registers every Kiblet's tab forms and hook classes by name. Called once at start-up, before
// the configuration is read.
void RegisterKiblets();

// The program-wide objects the running Kiblet uses: the group objects every Kiblet with groups
// shares, and the Kiblet's own. Made at their place in the host's fixed order (after Sys).
void CreateKibletObjects();
