// A MAC address read back from its list text "%02X:%02X:%02X:%02X:%02X:%02X":
// the two hexadecimal digits at positions 0, 3, 6, 9, 12 and 15 of the
// text's first 19 characters; what stands between them is not looked at.
#pragma once
#include <QString>

#include <array>
#include <cstdint>

// False, leaving bssid as it was, when a group is not two hexadecimal digits.
bool ParseMacText(const QString& text, std::array<std::uint8_t, 6>& bssid);
