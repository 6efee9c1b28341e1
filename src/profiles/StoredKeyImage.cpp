/*
 * Captures the name, type and bytes of every value in the registry's open key and writes them back
 * unchanged with RegSetValueExA. When there is no open key, Capture yields an empty image and
 * WriteTo fails.
 */
#include "profiles/StoredKeyImage.h"

#include "profiles/CRegistry.h"

StoredKeyImage StoredKeyImage::Capture(CRegistry& registry)
{
    StoredKeyImage image;
    if (registry.CurrentKey())
        image.values_ = ReadRegistryValues(registry.CurrentKey());
    return image;
}

bool StoredKeyImage::WriteTo(CRegistry& registry) const
{
    const HKEY key = registry.CurrentKey();
    if (!key)
        return false;
    // Writing continues after a refused value, so one failure does not stop the rest; the result
    // is false if any write failed.
    bool written = true;
    for (const RegistryValue& value : values_)
        if (RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            written = false;
    return written;
}
