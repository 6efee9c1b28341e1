// The channel number of a centre frequency, as the scan list works it out for
// every network it lists; the models use it for their own frequencies too.
#pragma once
#include <cstdint>

// 2412..2484 MHz give 1..14, 5000..6000 MHz give 0..199, 4910..4995 MHz give
// 238..255; any other frequency gives 0.
std::uint8_t FrequencyToChannel(std::uint32_t frequencyKHz);
