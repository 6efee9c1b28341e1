// Finding a stored profile by what a person typed: a list index or a profile name.
#pragma once
#include "profiles/CNICProfileManager.h"

#include <optional>
#include <string>

// The index of the profile a list index or a ProfileName stands for, or -1.
int ResolveProfile(CNICProfileManager& manager, const std::string& text);

// "profile 'NAME': VALUE: reason" when one of the profile's stored secrets
// could not be read back (under another key phrase, say); nothing otherwise.
std::optional<std::string> UnreadableSecretText(const CNICProfile& profile);
