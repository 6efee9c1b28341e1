// Reads of optional registry values: a value that is missing leaves the
// field as it is.
#pragma once
#include "profiles/CRegistry.h"

#include <cstdint>
#include <string>

inline void ReadNumberIfPresent(CRegistry& registry, const std::string& name, std::int32_t& field)
{
    if (registry.ValueExists(name))
        field = registry.ReadNumber(name);
}

// Any non-zero number reads as 1.
inline void ReadFlagIfPresent(CRegistry& registry, const std::string& name, std::int32_t& field)
{
    if (registry.ValueExists(name))
        field = registry.ReadBool(name);
}
