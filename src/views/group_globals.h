#pragma once

// The program-wide group objects: Groups, GroupCategories and GroupNotices.

// Creates whichever of the three is missing, registering each with VarMan when there is one (it
// then frees them); without VarMan the caller frees them with FreeGroupGlobals.
void CreateGroupGlobals();
// Reads the running Kiblet's group categories and loads every group. False when the Kiblet
// files nothing into groups, the objects are missing or the groups cannot be read.
bool LoadGroupGlobals();
// Frees the three objects when VarMan does not own them.
void FreeGroupGlobals();
