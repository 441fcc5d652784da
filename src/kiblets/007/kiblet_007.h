#pragma once

// Kiblet 007, the notepad: its tab form and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_007();
void CreateKibletObjects_007();
