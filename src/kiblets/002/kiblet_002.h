#pragma once

// Kiblet 002, amounts in words: its tab forms and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_002();
void CreateKibletObjects_002();
