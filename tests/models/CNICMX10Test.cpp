// The MX-10 model's reading side: regional domain on first and later runs,
// the link from the status block, the radio switch, band information.
#include "ScanRecordBuilder.h"
#include "models/Mx10Fixture.h"

namespace {

using namespace mx10test;

using CNICMX10Test = Mx10Fixture;

// A distinct 64-bit counter for each offset of the statistics block, with a high word.
std::uint64_t CounterAt(std::size_t offset) { return (std::uint64_t{offset / 8 + 1} << 32) + offset; }

// The 168-byte statistics block: 21 little-endian 64-bit counters.
std::vector<std::uint8_t> StatisticsBlock()
{
    std::vector<std::uint8_t> block(168, 0);
    for (std::size_t offset = 0; offset < block.size(); offset += 8)
        for (std::size_t i = 0; i < 8; ++i)
            block[offset + i] = static_cast<std::uint8_t>(CounterAt(offset) >> (8 * i));
    return block;
}

// An 88-byte band information record: the BSSID at 0, at 56 frequency in MHz (low 16 bits) and flags (high 16).
std::vector<std::uint8_t> BandRecord(const MacAddress& bssid, std::uint32_t channelWord)
{
    std::vector<std::uint8_t> record(88, 0);
    std::copy(bssid.begin(), bssid.end(), record.begin());
    const std::vector<std::uint8_t> word = Le32(channelWord);
    std::copy(word.begin(), word.end(), record.begin() + 56);
    return record;
}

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

// Byte totals at 32 and 104, the extra counter at 160 and the model's twelve
// counters from their offsets, all read as 64-bit words.
TEST_F(CNICMX10Test, StatisticsBlockCountersByOffset)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    driver.Answer(mx10::OID_STATISTICS, StatisticsBlock());
    ASSERT_TRUE(nic.Sample());
    EXPECT_EQ(CounterAt(32), nic.GetByteTotals().transmit);
    EXPECT_EQ(CounterAt(104), nic.GetByteTotals().receive);
    EXPECT_EQ(static_cast<std::uint32_t>(CounterAt(160)), nic.ExtraCounter());
    const CNICThroughput::ModelCounters expected = {
        CounterAt(0),   CounterAt(8), CounterAt(56) + CounterAt(160), CounterAt(48), CounterAt(48), CounterAt(136), 0, 0,
        CounterAt(128), CounterAt(72), CounterAt(80), 0};
    EXPECT_EQ(expected, nic.GetModelCounters());
}

// Band codes 1 to 4 (b, g, a, turbo a) from the frequency and the OFDM (0x0400)
// and turbo (0x0100) flags; a record for a network not listed changes nothing.
TEST_F(CNICMX10Test, BandInformationGivesListedNetworksTheirBandAndMode)
{
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    const struct {
        MacAddress bssid;
        std::uint32_t channelWord;
        std::uint32_t band; // band code << 16 | wireless-mode code
    } cases[] = {
        {{2, 0, 0, 0, 0, 1}, 2412, 1u << 16 | 0x02},
        {{2, 0, 0, 0, 0, 2}, 0x0400u << 16 | 2437, 2u << 16 | 0x04},
        {{2, 0, 0, 0, 0, 3}, 5180, 3u << 16 | 0x08},
        {{2, 0, 0, 0, 0, 4}, 0x0100u << 16 | 5200, 4u << 16 | 0x10},
    };
    std::vector<std::uint8_t> scan = Le32(4);
    std::vector<std::uint8_t> bands = BandRecord({2, 0, 0, 0, 0, 9}, 5180); // not listed
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> record =
            ScanRecordBuilder(ScanRecordBuilder::Form::Plain).Bssid(c.bssid).Ssid("Net").FrequencyKHz(2437000).Bytes();
        scan.insert(scan.end(), record.begin(), record.end());
        const std::vector<std::uint8_t> band = BandRecord(c.bssid, c.channelWord);
        bands.insert(bands.end(), band.begin(), band.end());
    }
    driver.Answer(OID_802_11_BSSID_LIST, scan);
    driver.Answer(mx10::OID_BAND_INFORMATION, bands);
    ASSERT_TRUE(nic.ReadScanList());
    ASSERT_EQ(4u, nic.Entries().size());
    for (const auto& c : cases) {
        const int index = nic.FindByBssid(c.bssid);
        ASSERT_GE(index, 0) << CNIC::FormatMac(c.bssid);
        EXPECT_EQ(c.band, nic.EntryAt(index).Band()) << CNIC::FormatMac(c.bssid);
    }
}

// Band records are read in a buffer sized by the driver, whatever the number of
// networks; when they cannot be read the list stays, each entry with the band
// its rates suggest (0x0C 6 Mbit/s: 802.11g, else 802.11b).
TEST_F(CNICMX10Test, BandInformationOfManyNetworksOrItsFailureKeepsTheList)
{
    constexpr int networks = 200; // 17,600 bytes of band records
    CNICMX10 nic;
    ASSERT_TRUE(nic.Attach(&sink, Key));
    std::vector<std::uint8_t> scan = Le32(networks);
    std::vector<std::uint8_t> bands;
    for (int i = 0; i < networks; ++i) {
        const MacAddress bssid{2, 0, 0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        ScanRecordBuilder record(ScanRecordBuilder::Form::Plain);
        record.Bssid(bssid).Ssid("Net").FrequencyKHz(2437000);
        if (i % 2 == 1)
            record.Rates({0x82, 0x84, 0x0C, 0x12});
        const std::vector<std::uint8_t> bytes = record.Bytes();
        scan.insert(scan.end(), bytes.begin(), bytes.end());
        const std::vector<std::uint8_t> band = BandRecord(bssid, 5180);
        bands.insert(bands.end(), band.begin(), band.end());
    }
    driver.Answer(OID_802_11_BSSID_LIST, scan);
    const struct {
        const char* what;
        std::function<void()> answerBands;
        std::uint32_t evenBand;
        std::uint32_t oddBand;
    } cases[] = {
        {"band records read", [&] { driver.Answer(mx10::OID_BAND_INFORMATION, bands); }, 3u << 16 | 0x08, 3u << 16 | 0x08},
        {"band records failed", [&] { driver.Fail(mx10::OID_BAND_INFORMATION); }, 0x02, 0x04},
    };
    for (const auto& c : cases) {
        nic.Clear();
        c.answerBands();
        ASSERT_TRUE(nic.ReadScanList()) << c.what;
        ASSERT_EQ(static_cast<std::size_t>(networks), nic.Entries().size()) << c.what;
        for (int i = 0; i < networks; ++i)
            ASSERT_EQ(i % 2 == 0 ? c.evenBand : c.oddBand, nic.Entries()[static_cast<std::size_t>(i)].Band())
                << c.what << ", network " << i;
    }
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
