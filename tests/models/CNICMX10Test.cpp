// The MX-10 model's reading side: regional domain on first and later runs,
// the link from the status block, the radio switch, band information.
#include "models/Mx10Fixture.h"

namespace {

using namespace mx10test;

using CNICMX10Test = Mx10Fixture;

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
    EXPECT_EQ(0u, nic.privacy);

    // The link is private exactly while the driver reports WEP in use.
    for (const auto& [status, privacy] : {std::pair{0u, 1u}, {4u, 0u}, {0u, 1u}}) {
        driver.Answer(OID_802_11_WEP_STATUS, Le32(status));
        ASSERT_TRUE(nic.RefreshDynamic(changed));
        EXPECT_EQ(privacy, nic.privacy) << "encryption status " << status;
    }

    StatusBlock lost = Associated(200);
    lost.Word(StatusBlock::Layout::AssociatedAt, 0);
    driver.Answer(mx10::OID_STATUS, lost.bytes);
    ASSERT_TRUE(nic.RefreshDynamic(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(1u, nic.disconnected);
    EXPECT_EQ("", nic.networkName);
    EXPECT_EQ(-200, nic.rssi);
    EXPECT_EQ(0u, nic.privacy);

    driver.Answer(mx10::OID_STATUS, StatusBlock().bytes); // no channel: unreadable
    EXPECT_FALSE(nic.RefreshDynamic(changed));
}

// A driver that stalls costs a tick one bounded wait: nothing more is sent to
// it in that tick, and the next tick asks again from its presence probe.
TEST_F(CNICMX10Test, AStalledDriverGetsOneRequestPerTick)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    ASSERT_TRUE(nic.IsPresent());
    driver.Silence(mx10::OID_STATISTICS);
    for (int tick = 0; tick < 3; ++tick) {
        driver.ClearRequests();
        clock.Advance(CNIC::MonitorIntervalMs);
        const std::vector<ndiswire::Request>& sent = driver.Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(OID_802_3_CURRENT_ADDRESS, sent.front().oid) << "tick " << tick;
        EXPECT_EQ(mx10::OID_STATISTICS, sent.back().oid) << "tick " << tick << ": requests after the unanswered one";
    }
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
