// The link state of an adapter, refreshed every monitor tick by its model.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class CNICDynamicProperty {
public:
    static constexpr std::int32_t NoSignalRssi = -200;

    virtual ~CNICDynamicProperty() = default;
    // Reads the link state from the adapter; changed tells whether anything
    // differs. False when the adapter could not be read.
    virtual bool RefreshDynamic(bool& changed);
    // No link known: disconnected, no name, no signal.
    void ResetDynamic();

    // (rssi + 200) x 100 / 190 with rssi clamped to -200..-10.
    static std::uint8_t SignalPercentFor(std::int32_t rssi);
    // What the user is shown for a signal percent: x 5 / 4 above 70, at most 100.
    static std::uint8_t DisplayedSignal(std::uint8_t percent);

    // The model member after the link quality: the adapter's band capability
    // (4 for an adapter that works on 802.11g alone; 0 for the MX-10).
    std::uint32_t BandCapability() const { return modelValue2; }

    std::int32_t rssi = NoSignalRssi;
    std::uint32_t modelValue1 = 0;
    std::uint32_t wirelessMode = 0;
    std::uint8_t currentChannel = 0;
    std::uint8_t transmitRate = 0; // 500 kbit/s units
    std::uint8_t receiveRate = 0;
    std::uint32_t disconnected = 1;
    std::uint32_t privacy = 0;
    std::uint32_t infrastructure = 0;
    std::string networkName;
    std::array<std::uint8_t, 6> bssid{};
    std::uint8_t signalPercent = 0;
    std::uint8_t linkQualityPercent = 0;
    std::uint32_t modelValue2 = 0;
    std::uint32_t encryptionStatus = 1;
    std::uint32_t authenticationMode = 0;
    std::uint32_t modelValue3 = 0;
};
