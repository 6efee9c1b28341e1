// The adapter object of the MX-10: static and dynamic properties from its
// private status block, the regional domain, radio switch, band information
// for the scan list, and error counters.
#pragma once
#include "adapter/CNIC.h"

#include <array>
#include <cstdint>
#include <string>

class CNICMX10 : public CNIC {
public:
    static constexpr int ModelCode = 6;
    static constexpr const char* InstallerKey = "\\SOFTWARE\\TRELVO\\RX40";

    CNICMX10();

    int GetModelCode() const override { return ModelCode; }
    bool Attach(NotificationSink* owner, const std::string& adapterKey) override;
    bool RefreshStatic() override;
    bool RefreshDynamic(bool& changed) override;
    bool IsRadioOn() override;
    bool SetRadio(bool on) override;
    bool Disassociate() override;
    bool ReadScanList() override;

    // Transmit and receive error counts; both -1 until read, true only when both were.
    bool GetErrorCounts(std::int32_t& transmitErrors, std::int32_t& receiveErrors);

    std::uint32_t ConfigurationVersion() const { return configurationVersion_; }
    const std::string& CardConfigurationId() const { return cardConfigurationId_; }
    // Numbers in the driver's parameters are decimal text except on NT 4.0.
    static bool NumbersAsText();

private:
    bool QueryNumber(std::uint32_t oid, std::uint32_t& value);
    bool QueryBlock(std::uint32_t oid, std::uint8_t* block, std::uint32_t size);
    void ReadDriverFileFacts();
    bool ReadConfigurationVersion();
    bool SettleCountry();
    void SettleCardConfigurationId();
    void FillChannelsAndCapabilities(const std::uint8_t* status);
    void ClearLink();

    std::uint32_t configurationVersion_ = 0;
    std::string cardConfigurationId_;
};
