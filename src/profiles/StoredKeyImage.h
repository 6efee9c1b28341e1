// The values of one registry key exactly as they are stored (name, type and
// bytes), to be written back unchanged.
#pragma once
#include "platform/Registry.h"

#include <string>
#include <vector>

class CRegistry;

class StoredKeyImage {
public:
    // The values of the registry's open key, in their stored order.
    static StoredKeyImage Capture(CRegistry& registry);
    // Writes every value into the registry's open key; false when one fails.
    bool WriteTo(CRegistry& registry) const;
    bool IsEmpty() const { return values_.empty(); }

private:
    struct Value {
        std::string name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    std::vector<Value> values_;
};
