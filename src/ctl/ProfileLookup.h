// Finding a stored profile by what a person typed: a list index or a profile name.
#pragma once
#include "profiles/CNICProfileManager.h"

#include <string>

// The index of the profile a list index or a ProfileName stands for, or -1.
int ResolveProfile(CNICProfileManager& manager, const std::string& text);
