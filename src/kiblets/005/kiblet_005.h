#pragma once

// Kiblet 005, the courier waybill log: its tab forms and hook class, registered by name at start-up, and its
// program-wide objects, made when it is the running Kiblet.
void RegisterKiblet_005();
void CreateKibletObjects_005();
