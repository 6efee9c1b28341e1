/*
 * Maps a centre frequency in kHz to a channel number by range, using 5 MHz steps within each band.
 */
#include "adapter/ChannelFrequency.h"

#include <algorithm>

std::uint8_t FrequencyToChannel(std::uint32_t frequencyKHz)
{
    const std::uint32_t mhz = frequencyKHz / 1000;
    // Channel 1 is at 2412 MHz: 2437 MHz gives 6, and 2484 MHz gives 15 before the cap makes it
    // 14.
    if (mhz >= 2412 && mhz <= 2484)
        return static_cast<std::uint8_t>(std::min<std::uint32_t>((mhz - 2412) / 5 + 1, 14));
    if (mhz >= 5000 && mhz <= 6000)
        return static_cast<std::uint8_t>(std::min<std::uint32_t>((mhz - 5000) / 5, 199));
    // The ranges don't overlap; 4995 MHz gives 17 + 238 = 255.
    if (mhz >= 4910 && mhz <= 4995)
        return static_cast<std::uint8_t>((mhz - 4910) / 5 + 238); // at most 255
    return 0;
}
