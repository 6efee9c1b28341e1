/*
 * Turns what a person typed into a stored profile's index, and turns a profile's unreadable stored
 * secret into a one-line message naming the profile, the value and the reason.
 */
#include "ctl/ProfileLookup.h"

#include "profiles/SecretProtection.h"

#include <charconv>

int ResolveProfile(CNICProfileManager& manager, const std::string& text)
{
    int index = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // Numeric text within range is an index first. Anything else, including a number out of range,
    // is looked up by name. With Count 2, "1" is index 1 but "2" goes to FindByName("2"). The
    // result is -1 when neither matches.
    if (error == std::errc() && end == text.data() + text.size() && index >= 0 && index < manager.Count())
        return index;
    return manager.FindByName(text);
}

std::optional<std::string> UnreadableSecretText(const CNICProfile& profile)
{
    const std::optional<UnreadableSecret>& unreadable = profile.GetUnreadableSecret();
    if (!unreadable)
        return std::nullopt;
    // Names the profile and the value whose secret failed, with DescribeSecretFault's reason.
    return "profile '" + profile.ProfileName + "': " + unreadable->valueName + ": " + DescribeSecretFault(unreadable->fault);
}
