#pragma once
// Reads and writes the registry state of KitPlan.h under HKEY_CURRENT_USER:
// what the kit saves before its tests and puts back after them.

#include <string>
#include <utility>
#include <vector>

#include "KitPlan.h"

namespace kit {

// Whole keys (with everything below them) and single values (key, name).
struct RegistryScope {
    std::vector<std::string> trees;
    std::vector<std::pair<std::string, std::string>> values;
};

SavedState CaptureRegistry(const RegistryScope& scope);

// Puts every tree and value back as it was. False when a key or value could
// not be written or removed.
bool RestoreRegistry(const SavedState& state);

// Removes the trees and values: the state the tests expect to start from.
void ClearRegistry(const RegistryScope& scope);

}  // namespace kit
