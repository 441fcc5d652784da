/*
 * Builds a new list holding one owned instance of each Kiblet module the program carries, in the
 * order pushed here. Each call makes new instances. Callers that search the list take the first
 * module whose ID matches.
 */
#include "kiblet_modules.h"

#include "kiblets/001/kiblet_001.h"
#include "kiblets/002/kiblet_002.h"
#include "kiblets/004/kiblet_004.h"
#include "kiblets/005/kiblet_005.h"
#include "kiblets/006/kiblet_006.h"
#include "kiblets/007/kiblet_007.h"

std::vector<std::unique_ptr<TKibletModule>> MakeKibletModules()
{
    std::vector<std::unique_ptr<TKibletModule>> modules;
    modules.push_back(std::make_unique<TKibletModule_001>());
    modules.push_back(std::make_unique<TKibletModule_002>());
    modules.push_back(std::make_unique<TKibletModule_004>());
    modules.push_back(std::make_unique<TKibletModule_005>());
    modules.push_back(std::make_unique<TKibletModule_006>());
    modules.push_back(std::make_unique<TKibletModule_007>());
    return modules;
}
