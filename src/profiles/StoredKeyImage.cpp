#include "profiles/StoredKeyImage.h"

#include "profiles/CRegistry.h"

StoredKeyImage StoredKeyImage::Capture(CRegistry& registry)
{
    StoredKeyImage image;
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD largestData = 0;
    const HKEY key = registry.CurrentKey();
    if (!key || RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                                 &largestData, nullptr, nullptr) != ERROR_SUCCESS)
        return image;
    std::vector<char> name(longestName + 1);
    for (DWORD index = 0; index < count; ++index) {
        Value value;
        value.data.resize(largestData);
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = largestData;
        if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &value.type, value.data.data(), &dataSize)
            != ERROR_SUCCESS)
            continue;
        value.name.assign(name.data(), nameLength);
        value.data.resize(dataSize);
        image.values_.push_back(std::move(value));
    }
    return image;
}

bool StoredKeyImage::WriteTo(CRegistry& registry) const
{
    const HKEY key = registry.CurrentKey();
    if (!key)
        return false;
    bool written = true;
    for (const Value& value : values_)
        if (RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            written = false;
    return written;
}
