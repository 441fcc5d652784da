/*
 * Connects the host to each Kiblet's folder. RegisterKiblets calls every Kiblet's registration
 * function in turn. CreateKibletObjects first makes the shared group objects, then the objects of
 * the running Kiblet only.
 */
#include "kiblets/kiblet_registration.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "kiblets/001/kiblet_001.h"
#include "kiblets/002/kiblet_002.h"
#include "kiblets/004/kiblet_004.h"
#include "kiblets/005/kiblet_005.h"
#include "kiblets/006/kiblet_006.h"
#include "kiblets/007/kiblet_007.h"
#include "views/group_globals.h"

void RegisterKiblets()
{
    // Every Kiblet registers its forms and hook class in its own folder.
    RegisterKiblet_001();
    RegisterKiblet_002();
    RegisterKiblet_004();
    RegisterKiblet_005();
    RegisterKiblet_006();
    RegisterKiblet_007();
}

void CreateKibletObjects()
{
    CreateGroupGlobals();
    // With no current Kiblet the switch gets 0, so only the group objects are made. An AppID with
    // no case, such as 3, also falls to default.
    switch (CurrentKiblet ? CurrentKiblet->AppID : 0) {
    case 1: CreateKibletObjects_001(); break;
    case 2: CreateKibletObjects_002(); break;
    case 4: CreateKibletObjects_004(); break;
    case 5: CreateKibletObjects_005(); break;
    case 6: CreateKibletObjects_006(); break;
    case 7: CreateKibletObjects_007(); break;
    default: break;
    }
}
