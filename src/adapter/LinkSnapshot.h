// What the window shows of an adapter's link, read from the adapter in one go
// so that the status strip and the tray picture show the same state, with the
// displayed signal worked out here once.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class CNIC;

struct LinkSnapshot {
    bool present = false;
    bool up = false;
    bool infrastructure = false;
    bool privacy = false;
    // Privacy in use, or a working profile that encrypts with TKIP.
    bool secured = false;
    std::string networkName;
    std::array<std::uint8_t, 6> bssid{};
    std::uint8_t channel = 0;
    std::uint8_t transmitRate = 0; // units of 500 kbit/s
    // Signal and link quality as shown: x 5 / 4 above 70, at most 100.
    std::uint8_t signal = 0;
    std::uint8_t quality = 0;
    // The band bits of the linked network's scan entry; 0 when it is not listed.
    std::uint32_t band = 0;
    // The first and last of the adapter's allowed channels; both 0 without a list.
    std::uint8_t firstChannel = 0;
    std::uint8_t lastChannel = 0;

    static LinkSnapshot Of(CNIC& adapter);
};
