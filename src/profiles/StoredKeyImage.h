// The values of one registry key exactly as they are stored (name, type and
// bytes), to be written back unchanged.
#pragma once
#include "platform/RegistryValues.h"

#include <vector>

class CRegistry;

class StoredKeyImage {
public:
    // The values of the registry's open key, in their stored order.
    static StoredKeyImage Capture(CRegistry& registry);
    // Writes every value into the registry's open key; false when one fails.
    bool WriteTo(CRegistry& registry) const;

private:
    std::vector<RegistryValue> values_;
};
