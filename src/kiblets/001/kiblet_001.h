#pragma once

// Kiblet 001, the sum calculator: its tab forms and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_001();
void CreateKibletObjects_001();
