#include "ctl/ProfileLookup.h"

#include <charconv>

int ResolveProfile(CNICProfileManager& manager, const std::string& text)
{
    int index = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error == std::errc() && end == text.data() + text.size() && index >= 0 && index < manager.Count())
        return index;
    return manager.FindByName(text);
}
