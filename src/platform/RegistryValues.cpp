/*
 * Enumerates a key's values by index after one query for their count, longest name and longest
 * data, so one name buffer serves every value and each data buffer starts at the largest size.
 */
#include "platform/RegistryValues.h"

std::vector<RegistryValue> ReadRegistryValues(HKEY key)
{
    std::vector<RegistryValue> values;
    DWORD count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, &longestData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return values;
    std::vector<char> name(longestName + 1);
    for (DWORD index = 0; index < count; ++index) {
        RegistryValue value;
        value.data.resize(longestData);
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = longestData;
        // A value that fails to enumerate is skipped, so fewer than count values can come back.
        if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &value.type, value.data.data(), &size)
            != ERROR_SUCCESS)
            continue;
        value.name.assign(name.data(), nameLength);
        value.data.resize(size);
        values.push_back(std::move(value));
    }
    return values;
}
