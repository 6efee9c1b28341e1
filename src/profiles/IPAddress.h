// IPv4 addresses as the profiles keep them: 32-bit numbers with the first
// dotted octet in the most significant byte.
#pragma once
#include <cstdint>
#include <string>

// The address written as "%d.%d.%d.%d"; 0 when the text is empty, has fewer
// than four numbers or an octet outside 0 to 255.
std::uint32_t ParseDottedAddress(const std::string& text);

// "%d.%d.%d.%d".
std::string FormatDottedAddress(std::uint32_t address);

// An address a host may have: not in network 0 or 127, below the multicast
// range, and not ending in 0 or 255.
bool IsHostAddress(std::uint32_t address);

// The class mask of a host address (255.0.0.0, 255.255.0.0 or 255.255.255.0);
// 0 for any other address.
std::uint32_t DefaultMaskFor(std::uint32_t address);
