/*
 * Only the exact texts "40" and "104" give a key size.
 */
#include "ctl/WepKeyBits.h"

#include "profiles/WepKeyGenerator.h"

std::optional<int> WepKeyBitsFromText(const std::string& text)
{
    if (text == "40")
        return kWepKeyBits40;
    if (text == "104")
        return kWepKeyBits104;
    return std::nullopt;
}
