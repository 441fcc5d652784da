#pragma once

#include <memory>
#include <vector>

class TKibletModule;

// Every Kiblet the program carries, one module each. Adding a Kiblet adds one line here.
std::vector<std::unique_ptr<TKibletModule>> MakeKibletModules();
