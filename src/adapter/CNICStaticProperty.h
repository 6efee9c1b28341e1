// What an adapter tells about itself that changes only when it is plugged in
// again: addresses, regulatory domain, allowed channels and rates, driver version.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CNICStaticProperty {
public:
    virtual ~CNICStaticProperty() = default;
    // Reads the properties from the adapter (the model's work); false here.
    virtual bool RefreshStatic();

    std::string modelText;
    std::string countryDescription;
    std::array<std::uint8_t, 6> macAddress{};
    std::uint8_t regulatoryDomain = 0;
    std::uint32_t countryCode = 0;
    std::uint32_t supportedModes = 0;
    std::uint32_t modelFlag = 0;
    std::uint32_t wpaCapable = 0;
    std::vector<std::uint32_t> modelValues;
    std::string driverVersion;
    std::string driverDate;
    std::string driverVersionCopy;
    std::vector<std::uint8_t> allowedChannels;
    std::vector<std::uint8_t> supportedRates; // 500 kbit/s units
    std::vector<std::uint32_t> modelValues2;
    std::array<std::uint32_t, 5> capabilities{};
};
