#pragma once

// Kiblet 006, the gift-money ledger: its tab forms and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_006();
void CreateKibletObjects_006();
