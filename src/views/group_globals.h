#pragma once

class TProgramContext;

// The program-wide group objects: Groups, GroupCategories and GroupNotices, made into the context
// (which owns and releases them).
void CreateGroupGlobals(TProgramContext& AContext);
// Reads the running Kiblet's group categories and loads every group. False when the Kiblet
// files nothing into groups, the objects are missing or the groups cannot be read.
bool LoadGroupGlobals();
