#pragma once

// Kiblet 004, the arithmetic drill: its tab forms and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_004();
void CreateKibletObjects_004();
