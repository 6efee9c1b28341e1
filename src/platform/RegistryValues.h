// The values of an open registry key as they are stored: name, type and bytes.
#pragma once
#include "platform/Registry.h"

#include <string>
#include <vector>

struct RegistryValue {
    std::string name;
    DWORD type = REG_SZ;
    std::vector<BYTE> data;
};

// Every value of the key, in its stored order; empty when the key cannot be read.
std::vector<RegistryValue> ReadRegistryValues(HKEY key);
