// The WEP key size as rx40ctl's --bits option gives it.
#pragma once
#include <optional>
#include <string>

inline constexpr const char* kDefaultWepKeyBits = "104";

// kWepKeyBits40 for "40", kWepKeyBits104 for "104", nothing for any other text.
std::optional<int> WepKeyBitsFromText(const std::string& text);
