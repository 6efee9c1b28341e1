// The MX-10 model's reading side: regional domain on first and later runs,
// the link from the status block, the radio switch, band information.
#include "FakeMiniport.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "models/CNICMX10.h"
#include "models/Mx10Records.h"
#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/VersionResource.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string Guid = "{0D1B2C3A-0000-4000-8000-000000000007}";
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0007";

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

// A status block as the driver fills it.
struct StatusBlock {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(mx10::status::Size, 0);
    StatusBlock& Word(std::size_t at, std::uint32_t value)
    {
        WriteLe32(bytes.data() + at, value);
        return *this;
    }
    StatusBlock& Byte(std::size_t at, std::uint8_t value)
    {
        bytes[at] = value;
        return *this;
    }
    StatusBlock& Text(std::size_t at, const std::string& text)
    {
        std::memcpy(bytes.data() + at, text.data(), text.size());
        return *this;
    }
};

StatusBlock Associated(std::uint32_t signalWord)
{
    namespace st = mx10::status;
    StatusBlock block;
    block.Word(st::Country, 0x10 << 16 | 0x5553).Word(st::Capabilities, 0x0D);
    block.Word(st::Channel, 0x1400u << 16 | 2437).Word(st::Associated, 1).Byte(st::TransmitRate, 54).Byte(st::ReceiveRate, 5);
    block.Word(st::SignalLevel, signalWord).Text(st::NetworkName, "HomeNet").Word(st::ModelValue, 7);
    for (std::size_t i = 0; i < 6; ++i)
        block.Byte(st::Bssid + i, static_cast<std::uint8_t>(0x10 + i));
    return block;
}

std::vector<std::uint8_t> Le32(std::uint32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    WriteLe32(bytes.data(), value);
    return bytes;
}

class CNICMX10Test : public ::testing::Test {
protected:
    CNICMX10Test()
    {
        Write(Key, {{"NetCfgInstanceId", Guid}, {"DeviceVxDs", "MX10.SYS"}});
        WriteVersionResource(root.path() / "system32" / "drivers" / "MX10.SYS", {2, 1, 0, 44});
        std::vector<std::uint8_t> configuration(mx10::configuration::Size, 0);
        WriteLe32(configuration.data(), 6);
        driver.Answer(mx10::OID_CONFIGURATION, configuration);
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_STATUS, Associated(10).bytes);
        driver.Answer(OID_802_11_WEP_STATUS, Le32(1));
        driver.Answer(OID_802_11_AUTHENTICATION_MODE, Le32(0));
        driver.Handle(mx10::OID_COUNTRY, [this](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation)
                countrySet = ReadLe32(request.buffer.data());
            return FakeMiniport::Fit(request, Le32(country));
        });
        driver.Handle(mx10::OID_RADIO, [](const ndiswire::Request& request) { return FakeMiniport::Fit(request, Le32(1)); });
    }

    static void Write(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + key, true);
        for (const auto& [name, value] : values)
            registry.WriteText(name, value);
    }
    static std::string AdapterValue(const char* name)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.OpenForRead("\\" + Key);
        return registry.ReadText(name);
    }

    TempMachineRoot root;
    ScopedVirtualClock clock{5000};
    FakeMiniport driver{"\\Device\\" + Guid};
    NullSink sink;
    std::uint32_t country = 0x5553;
    std::uint32_t countrySet = 0;
};

TEST_F(CNICMX10Test, FirstRunSetsTheInstallersCountryAndLaterRunsReadIt)
{
    Write("SOFTWARE\\TRELVO\\RX40", {{"Domain", "CA"}, {"DomainDesc", "Canada"}});
    {
        CNICMX10 nic;
        ASSERT_TRUE(nic.Attach(&sink, Key));
        EXPECT_TRUE(nic.IsPresent());
        EXPECT_EQ("Canada", nic.countryDescription);
        EXPECT_EQ(0x4341u, countrySet);
        EXPECT_EQ("1", AdapterValue("StopSetCountry")); // decimal text outside NT 4.0
        EXPECT_EQ("CA", AdapterValue("ccode"));
        EXPECT_EQ(0x10, nic.regulatoryDomain);
        EXPECT_EQ(6u, nic.ConfigurationVersion());
        EXPECT_EQ("2.1.0.44", nic.driverVersion);
        EXPECT_EQ(nic.driverVersion, nic.driverVersionCopy);
        EXPECT_EQ(36u, nic.CardConfigurationId().size());
        EXPECT_EQ(nic.CardConfigurationId(), AdapterValue("CardCfgId"));
    }
    countrySet = 0;
    Write(Key, {{"ccode", "BR"}});
    CNICMX10 again;
    ASSERT_TRUE(again.Attach(&sink, Key));
    EXPECT_EQ(0u, countrySet);
    EXPECT_EQ("United States", again.countryDescription);
    EXPECT_EQ(0x30, again.regulatoryDomain);
}

TEST_F(CNICMX10Test, ChannelsRatesAndModesFromTheCountryAndCapabilities)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    EXPECT_EQ(0x5553u, nic.countryCode);
    EXPECT_EQ(0x02u | 0x04u | 0x08u, nic.supportedModes); // capability bits 0x0D
    // 802.11b and g each list 1..11, then the 5 GHz and turbo channels.
    ASSERT_EQ(11u + 11u + 13u + 7u, nic.allowedChannels.size());
    EXPECT_EQ(1, nic.allowedChannels[11]);
    EXPECT_EQ(36, nic.allowedChannels[22]);
    EXPECT_EQ(42, nic.allowedChannels[35]);
    EXPECT_TRUE(nic.IsRateSupported(108));
    EXPECT_FALSE(nic.IsRateSupported(10));
    EXPECT_EQ((std::array<std::uint32_t, 5>{1, 1, 1, 1, 0}), nic.capabilities);
}

TEST_F(CNICMX10Test, WithoutTheConfigurationBlockTheAdapterIsNotTakenAsPresent)
{
    driver.Remove(mx10::OID_CONFIGURATION);
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    EXPECT_FALSE(nic.IsPresent());
}

TEST_F(CNICMX10Test, LinkStateFromTheStatusBlock)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    EXPECT_EQ(0u, nic.disconnected);
    EXPECT_EQ("HomeNet", nic.networkName);
    EXPECT_EQ("10:11:12:13:14:15", CNIC::FormatMac(nic.bssid));
    EXPECT_EQ(6, nic.currentChannel);
    EXPECT_EQ(108, nic.transmitRate);
    EXPECT_EQ(11, nic.receiveRate);
    EXPECT_EQ(-85, nic.rssi);
    EXPECT_EQ(60, nic.signalPercent);
    EXPECT_EQ(1u, nic.infrastructure);
    EXPECT_EQ(0x04u | 0x40u, nic.wirelessMode); // version 6 flags 0x1400 read as 0x0C00

    driver.Answer(mx10::OID_STATUS, Associated(200).bytes);
    bool changed = false;
    ASSERT_TRUE(nic.RefreshDynamic(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(-10, nic.rssi);
    EXPECT_EQ(100, nic.signalPercent);
    changed = false;
    ASSERT_TRUE(nic.RefreshDynamic(changed));
    EXPECT_FALSE(changed);

    StatusBlock lost = Associated(200);
    lost.Word(mx10::status::Associated, 0);
    driver.Answer(mx10::OID_STATUS, lost.bytes);
    ASSERT_TRUE(nic.RefreshDynamic(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(1u, nic.disconnected);
    EXPECT_EQ("", nic.networkName);
    EXPECT_EQ(-200, nic.rssi);

    driver.Answer(mx10::OID_STATUS, StatusBlock().bytes); // no channel: unreadable
    EXPECT_FALSE(nic.RefreshDynamic(changed));
}

TEST_F(CNICMX10Test, SwitchingTheRadioOffClearsTheLink)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    EXPECT_TRUE(nic.IsRadioOn());
    EXPECT_TRUE(nic.SetRadio(true));
    EXPECT_TRUE(driver.RequestsFor(mx10::OID_RADIO).size() == 1); // only the query
    ASSERT_TRUE(nic.SetRadio(false));
    EXPECT_EQ(1u, nic.disconnected);
    EXPECT_EQ("", nic.networkName);
    const auto sets = driver.RequestsFor(mx10::OID_RADIO);
    EXPECT_EQ(Le32(0), sets.back().buffer);
}

TEST_F(CNICMX10Test, ErrorCountsNeedBothCounters)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    std::int32_t transmit = 0, receive = 0;
    driver.Answer(OID_GEN_XMIT_ERROR, Le32(3));
    EXPECT_FALSE(nic.GetErrorCounts(transmit, receive));
    EXPECT_EQ(3, transmit);
    EXPECT_EQ(-1, receive);
    driver.Answer(OID_GEN_RCV_ERROR, Le32(4));
    EXPECT_TRUE(nic.GetErrorCounts(transmit, receive));
    EXPECT_EQ(4, receive);
}

} // namespace
