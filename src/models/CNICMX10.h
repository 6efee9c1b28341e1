// The adapter object of the MX-10: static and dynamic properties from its
// private status block, the regional domain, radio switch, band information
// for the scan list, and error counters.
#pragma once
#include "adapter/CNIC.h"
#include "profiles/ModelCodes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CRegistry;

class CNICMX10 : public CNIC {
public:
    static constexpr const char* InstallerKey = "\\SOFTWARE\\TRELVO\\RX40";
    // The driver's network types ("bssType" and the configuration block).
    static constexpr std::int32_t NetworkTypeInfrastructure = 1;
    static constexpr std::int32_t NetworkTypeAdHoc = 2;

    CNICMX10();
    // Adds the MX-10 to the model registry under its hardware id (string 50).
    static void Register();

    int GetModelCode() const override { return kModelMx10; }
    bool Attach(NotificationSink* owner, const std::string& adapterKey) override;
    bool RefreshStatic() override;
    bool RefreshDynamic(bool& changed) override;
    bool IsRadioOn() override;
    bool SetRadio(bool on) override;
    bool Disassociate() override;
    bool ReadScanList() override;
    bool Sample() override;
    bool Connect() override;
    // Writes the profile into the driver's parameters; 1 when both keys opened, else 0.
    int PrepareProfile(const CNICProfile& profile) override;
    void LoadWorkingHook(CNICProfile& working) override;
    // Fills a profile from the driver's parameters in the adapter key.
    void ReadDriverParameters(CNICProfile& profile, const std::string& adapterKey) const;

    // Transmit and receive error counts; both -1 until read, true only when both were.
    bool GetErrorCounts(std::int32_t& transmitErrors, std::int32_t& receiveErrors);

    std::uint32_t ConfigurationVersion() const { return configurationVersion_; }
    const std::string& CardConfigurationId() const { return cardConfigurationId_; }
    // The statistics block's extra counter at the last sample.
    std::uint32_t ExtraCounter() const { return extraCounter_; }
    // The driver's transmit-power level (0 strongest to 4) of a percentage.
    static std::uint32_t TransmitPowerLevel(std::uint8_t percent)
    {
        return percent > 70 ? 0 : percent > 35 ? 1 : percent > 17 ? 2 : percent > 8 ? 3 : 4;
    }
    // The Super AG features switched on with compression ("abolt") for a
    // configuration version of 6 or above.
    static std::int32_t SuperAgFeatures(std::uint32_t configurationVersion);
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
    // Gives the listed networks the band of the driver's band records; when
    // they cannot be read the entries keep the band their rates suggest.
    void AddBandInformation();
    std::vector<std::uint8_t> ConfigurationBlock(const CNICProfile& profile);
    void PutSecurity(std::uint8_t* block, const CNICProfile& profile) const;
    void PutWepKeys(std::uint8_t* block, const CNICProfile& profile) const;
    // False when a secret could not be written.
    bool WriteKeyParameters(CRegistry& adapter, const CNICProfile& profile) const;
    void ReadKeyParameters(CRegistry& adapter, CNICProfile& profile) const;
    std::uint32_t AdHocChannelMHz(const CNICProfile& profile) const;

    std::uint32_t configurationVersion_ = 0;
    std::string cardConfigurationId_;
    std::uint32_t lastSampleTick_;
    std::uint32_t lastTransmittedBytes_ = 0;
    std::uint32_t lastReceivedBytes_ = 0;
    std::uint32_t extraCounter_ = 0;
    std::array<std::uint8_t, 168> lastStatistics_{};
};
