// The MX-10's private requests read at literal offsets: the status block idle
// and with a link, its channel flags per configuration version, the sizes the
// configuration block takes, country, radio switch, band information and the
// statistics block moving with a virtual clock.
#include "Mx10Requests.h"

namespace {

using namespace simtest;

// Fixture adding helpers for the private requests on top of MiniportHarness; the tests also use
// its radio, adapter, traffic, clock and miniport members and Another() directly.
class Mx10OidsTest : public simtest::MiniportHarness {
protected:
    // Harbour is at -48 dBm on channel 6 and Five at -70 dBm on channel 36. Old-B has no signal,
    // so the parser default of -50 dBm applies. Its band is b and its rates are 2, 4 and 11 in 500
    // kbit/s units, so its top rate is 5.5 Mbit/s.
    void AddNetworks()
    {
        radio.Add(NetworkFrom(R"({"ssid": "Harbour", "bssid": "02:A0:00:00:00:01", "channel": 6, "signal": -48})"));
        radio.Add(NetworkFrom(R"({"ssid": "Old-B", "bssid": "02:A0:00:00:00:02", "channel": 1, "band": "b", "rates": [2, 4, 11]})"));
        radio.Add(NetworkFrom(R"({"ssid": "Five", "bssid": "02:A0:00:00:00:03", "channel": 36, "signal": -70})"));
    }
    // Sends the block as a set request through the fixture's miniport. The default block is
    // version 6 and 508 bytes long.
    ndiswire::Reply Apply(const ConfigurationBlock& block) { return Set(kConfigurationOid, block.bytes()); }
    // The checks are non-fatal because gtest's fatal ASSERT macros cannot be used in a function
    // that returns a value.
    StatusView Status()
    {
        const ndiswire::Reply reply = Query(kStatusOid, 280);
        EXPECT_EQ(NDIS_STATUS_SUCCESS, reply.status);
        EXPECT_EQ(280u, reply.bytesWritten);
        return StatusView(reply.data);
    }
};

// Joins Harbour with a default block and reads each field at its byte offset. Rates are whole
// Mbit/s, so a g link reads 54.
TEST_F(Mx10OidsTest, StatusBlockWithALinkAtItsOffsets)
{
    AddNetworks();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    const Bytes block = Status().block;
    EXPECT_EQ(54, block[92]);                                    // transmit rate, Mbit/s
    // The level is read as a signed 32-bit word: -48 dBm plus 95 gives 47.
    EXPECT_EQ(-48 + 95, simtest::Signed32(block, 96));           // signal level
    EXPECT_EQ(54, block[124]);                                   // receive rate
    // Frequency sits in the low 16 bits and flags in the high 16, the same split StatusView's
    // Megahertz and Flags read.
    EXPECT_EQ(0x1400u << 16 | 2437, ReadLe32(block.data() + 132)); // g on channel 6
    EXPECT_NE(0u, ReadLe32(block.data() + 140));                 // associated
    // The BSSID takes six bytes from 148, and the name starts right after at 154 and is
    // NUL-terminated, which is how StatusView::Name reads it.
    EXPECT_EQ((Bytes{2, 0xA0, 0, 0, 0, 1}), Bytes(block.begin() + 148, block.begin() + 154));
    EXPECT_EQ((Bytes{'H', 'a', 'r', 'b', 'o', 'u', 'r', 0}), Bytes(block.begin() + 154, block.begin() + 162));
    EXPECT_NE(0u, ReadLe32(block.data() + 188));                 // link flag
    EXPECT_EQ(0u, ReadLe32(block.data() + 192));                 // infrastructure
    // The low two bytes hold the country letters and the bits from 16 up hold a domain code;
    // StatusBlockTellsTheCountrysDomain checks the domain alone.
    EXPECT_EQ(0x10u << 16 | 'U' << 8 | 'S', ReadLe32(block.data() + 220));
    EXPECT_EQ(0x01u | 0x04 | 0x08, ReadLe32(block.data() + 260)); // a, b, g
}

TEST_F(Mx10OidsTest, IdleStatusBlockListensOnAChannelAndRadioOffReportsNone)
{
    StatusView idle = Status();
    EXPECT_FALSE(idle.Associated());
    EXPECT_EQ(0u, ReadLe32(idle.block.data() + 188));
    // With no link, the BSSID is six zero bytes and the name is empty.
    EXPECT_EQ(Bytes(6), idle.Bssid());
    EXPECT_EQ("", idle.Name());
    EXPECT_NE(0u, idle.Megahertz()); // 0 would read as "cannot read"
    // With the radio off, the whole word at 132 reads 0, flags included, unlike the idle case
    // above.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(kRadioOid, 0).status);
    EXPECT_EQ(0u, ReadLe32(Status().block.data() + 132));
}

// The status block's rates and level come from the network and mode of the current link, and they
// are re-read on each query.
TEST_F(Mx10OidsTest, RatesAndSignalFollowTheModeTheLinkRuns)
{
    AddNetworks();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour").NetBand(0x04)).status); // a g network as b
    // Running the g network as b caps the transmit rate at 11.
    EXPECT_EQ(11, Status().block[92]);
    // Version 4 reports the same 0x1200 for Old-B in ChannelFlagsTest.
    EXPECT_EQ(0x1200u, Status().Flags());
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Old-B")).status);
    // Old-B's top rate of 11 units is 5.5 Mbit/s, which the byte stores as 5.
    EXPECT_EQ(5, Status().block[92]); // 5.5 Mbit/s
    EXPECT_EQ(5, Status().block[124]);
    // Old-B's JSON gives no signal, so the level is the -50 dBm default plus 95, which is 45.
    EXPECT_EQ(-50 + 95, simtest::Signed32(Status().block, 96));
    // SetSignal changes a network's level by BSSID, and the next status query reflects it without
    // joining again.
    radio.SetSignal({2, 0xA0, 0, 0, 0, 2}, -80);
    EXPECT_EQ(-80 + 95, simtest::Signed32(Status().block, 96));
}

// One case: the adapter's configuration version, the network to join, the NetBand bits written at
// 352, and the flags and frequency the status block must report.
struct FlagsCase {
    std::uint32_t version;
    const char* ssid;
    std::uint32_t netBand;
    std::uint32_t flags;
    std::uint32_t megahertz;
    // Gives gtest a readable label for each instantiated case.
    friend void PrintTo(const FlagsCase& c, std::ostream* out) { *out << "version " << c.version << " " << c.ssid << " NetBand " << c.netBand; }
};

class ChannelFlagsTest : public Mx10OidsTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(ChannelFlagsTest, FollowTheConfigurationVersion)
{
    AddNetworks();
    // The adapter fields are changed before Another() builds the driver this test talks to, so
    // that driver is made with them.
    adapter.configurationVersion = GetParam().version;
    adapter.capabilities |= sim::kModeTurboA;
    sim::Miniport driver = Another();
    // Each version's block size, as in ConfigurationSizeTest: 3 takes 440, 4 takes 452, and 6 or 7
    // take 508.
    const std::size_t size = GetParam().version == 3 ? 440 : GetParam().version == 4 ? 452 : 508;
    const Bytes block = ConfigurationBlock(GetParam().ssid, GetParam().version, size).NetBand(GetParam().netBand).bytes();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, driver.Handle({ndiswire::SetInformation, kConfigurationOid, block}).status);
    const StatusView status(driver.Handle({ndiswire::QueryInformation, kStatusOid, Bytes(280)}).data);
    ASSERT_TRUE(status.Associated());
    EXPECT_EQ(GetParam().flags, status.Flags());
    EXPECT_EQ(GetParam().megahertz, status.Megahertz());
}

// For the same network, the flags change with both version and NetBand. For example, Five under
// version 3 reads 0x1400 with NetBand 0x1F but 0x1500 with 0x02.
INSTANTIATE_TEST_SUITE_P(Versions, ChannelFlagsTest,
                         ::testing::Values(FlagsCase{3, "Old-B", 0x1F, 0x0A00, 2412}, FlagsCase{3, "Harbour", 0x1F, 0x0C00, 2437},
                                           FlagsCase{3, "Five", 0x1F, 0x1400, 5180}, FlagsCase{3, "Five", 0x02, 0x1500, 5180},
                                           FlagsCase{4, "Old-B", 0x1F, 0x1200, 2412}, FlagsCase{4, "Harbour", 0x08, 0x1400, 2437},
                                           FlagsCase{6, "Five", 0x01, 0x2400, 5180}, FlagsCase{7, "Five", 0x02, 0x2500, 5180}));

// A configuration version and the single block size it accepts.
struct VersionCase {
    std::uint32_t version;
    std::size_t size; // 0: no block at all
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << "version " << c.version; }
};

class ConfigurationSizeTest : public Mx10OidsTest, public ::testing::WithParamInterface<VersionCase> {};

// Each version accepts one block size or none. A refused size never affects the link from the
// accepted set.
TEST_P(ConfigurationSizeTest, OnlyTheVersionsSizeIsTaken)
{
    AddNetworks();
    adapter.configurationVersion = GetParam().version;
    sim::Miniport driver = Another();
    const auto set = [&](std::size_t size) {
        return driver.Handle({ndiswire::SetInformation, kConfigurationOid, ConfigurationBlock("Harbour", GetParam().version, size).bytes()});
    };
    // The query returns all 508 bytes and starts with the adapter's version word, even for
    // versions that refuse every set.
    const ndiswire::Reply query = driver.Handle({ndiswire::QueryInformation, kConfigurationOid, Bytes(508)});
    ASSERT_EQ(508u, query.bytesWritten);
    EXPECT_EQ(GetParam().version, ReadLe32(query.data.data()));
    // With version 4, 440 is refused as INVALID_LENGTH needing 452, 452 succeeds, and 508 is
    // refused again needing 452.
    for (const std::size_t size : {440, 452, 508}) {
        const ndiswire::Reply reply = set(size);
        if (GetParam().size == 0) {
            // Versions with no block refuse every size as not supported instead of reporting a
            // needed length.
            EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, reply.status) << size;
        } else if (size == GetParam().size) {
            EXPECT_EQ(NDIS_STATUS_SUCCESS, reply.status) << size;
            EXPECT_EQ(size, reply.bytesWritten);
        } else {
            EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, reply.status) << size;
            EXPECT_EQ(GetParam().size, reply.bytesNeeded) << size;
        }
    }
    // A refused size sent after the accepted one, such as 508 under version 3, does not drop the
    // association.
    EXPECT_EQ(GetParam().size != 0, driver.IsAssociated());
}

// Versions 0, 2 and 5 take no block, and version 9 takes 508 like version 6.
INSTANTIATE_TEST_SUITE_P(Versions, ConfigurationSizeTest,
                         ::testing::Values(VersionCase{0, 0}, VersionCase{2, 0}, VersionCase{3, 440}, VersionCase{4, 452},
                                           VersionCase{5, 0}, VersionCase{6, 508}, VersionCase{9, 508}));

// A broken field: a label, the byte offset to overwrite, and the little-endian value written
// there.
struct BadBlock {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    friend void PrintTo(const BadBlock& c, std::ostream* out) { *out << c.what; }
};

class BadConfigurationTest : public Mx10OidsTest, public ::testing::WithParamInterface<BadBlock> {};

// A block rejected as INVALID_DATA must not replace the current link.
TEST_P(BadConfigurationTest, IsRefusedAndKeepsTheLink)
{
    AddNetworks();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    // The Five block is valid apart from the one overwritten word, so only that word can cause the
    // refusal.
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Apply(ConfigurationBlock("Five").Word(GetParam().at, GetParam().value)).status);
    EXPECT_EQ("Harbour", Status().Name());
}

// The block writes version 6 at 0, so 4 mismatches. The offset 80 holds 1 for infrastructure and 2
// from AdHoc. Key slots are 16 bytes, so 17 in slot 1's length word at 180 overruns. 176 + 16 is
// the word just past the four per-slot length words Wep writes.
INSTANTIATE_TEST_SUITE_P(Blocks, BadConfigurationTest,
                         ::testing::Values(BadBlock{"another version", 0, 4}, BadBlock{"name of 33 bytes", 76, 33},
                                           BadBlock{"network type 3", 80, 3}, BadBlock{"network type 0", 80, 0},
                                           BadBlock{"key longer than its slot", 176 + 4, 17},
                                           BadBlock{"unique key longer than its slot", 176 + 16, 29}));

// Wpa writes its words at 440, 444 and 448, all past a version-3 block's 440 bytes. The set
// succeeds but the WPA-PSK network is not joined.
TEST_F(Mx10OidsTest, VersionThreeBlockHasNoWpaFields)
{
    radio.Add(NetworkFrom(R"({"ssid": "Psk", "bssid": "02:A0:00:00:00:09", "channel": 11, "security": "wpa-psk",
                              "passphrase": "12345678", "cipher": "aes"})"));
    adapter.configurationVersion = 3;
    sim::Miniport driver = Another();
    // Built at 508 bytes so that Wpa's writes fit, then cut down.
    Bytes block = ConfigurationBlock("Psk", 3, 508).Wpa(5, 3).bytes();
    block.resize(440); // the WPA words lie beyond what version 3 sends
    EXPECT_EQ(NDIS_STATUS_SUCCESS, driver.Handle({ndiswire::SetInformation, kConfigurationOid, block}).status);
    EXPECT_FALSE(driver.IsAssociated());
}

TEST_F(Mx10OidsTest, CountryIsTheScenariosUntilSetToAKnownOne)
{
    // The fixture's scenario gives the country US.
    EXPECT_EQ(std::uint32_t{'U' << 8 | 'S'}, Query32(kCountryOid));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(kCountryOid, 'C' << 8 | 'A').status);
    EXPECT_EQ(std::uint32_t{'C' << 8 | 'A'}, Query32(kCountryOid));
    // After the set, the status block's country word carries CA with domain 0x20, where US carried
    // 0x10.
    EXPECT_EQ(0x20u << 16 | 'C' << 8 | 'A', ReadLe32(Status().block.data() + 220));
    // Refused values: an unknown code, a second character that is a space, and US with bit 16 set,
    // so only the low 16 bits may hold a code.
    for (const std::uint32_t refused : {std::uint32_t{'X' << 8 | 'X'}, std::uint32_t{'U' << 8 | ' '}, 0x10000u | 'U' << 8 | 'S'})
        EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(kCountryOid, refused).status) << std::hex << refused;
    // Each refused set leaves the previous country in place.
    EXPECT_EQ(std::uint32_t{'C' << 8 | 'A'}, Query32(kCountryOid));
}

struct DomainCase {
    const char* country;
    std::uint32_t domain;
};

TEST_F(Mx10OidsTest, StatusBlockTellsTheCountrysDomain)
{
    // Every set here succeeds, including K2 and DB, and DB reads back domain 0.
    for (const DomainCase c : {DomainCase{"JP", 0x40}, DomainCase{"DE", 0x39}, DomainCase{"GB", 0x30}, DomainCase{"BR", 0x08},
                               DomainCase{"K2", 0x49}, DomainCase{"DB", 0x00}}) {
        // Packs the two letters with the first in the high byte, the way the country word is read
        // back.
        ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(kCountryOid, std::uint32_t(c.country[0] << 8 | c.country[1])).status) << c.country;
        EXPECT_EQ(c.domain, ReadLe32(Status().block.data() + 220) >> 16) << c.country;
    }
}

TEST_F(Mx10OidsTest, RadioOffDropsTheLinkAndHearsNothingUntilToldAgain)
{
    AddNetworks();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    EXPECT_EQ(1u, Query32(kRadioOid));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(kRadioOid, 0).status);
    EXPECT_EQ(0u, Query32(kRadioOid));
    EXPECT_FALSE(miniport.IsAssociated());
    // While the radio is off, the scan list's leading count word reads 0 and band information
    // writes no records.
    EXPECT_EQ(0u, ReadLe32(ScanList().data()));
    EXPECT_EQ(0u, Query(kBandInformationOid, 12288).bytesWritten);
    // The configuration set is still accepted while the radio is off, but no link forms and Join
    // fails.
    EXPECT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    EXPECT_FALSE(Join("Harbour"));

    // Turning the radio back on does not restore the earlier link. Only a new configuration set
    // joins again.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(kRadioOid, 1).status);
    EXPECT_FALSE(miniport.IsAssociated());
    // All three networks are heard again.
    EXPECT_EQ(3u, ReadLe32(ScanList().data()));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Apply(ConfigurationBlock("Harbour")).status);
    EXPECT_TRUE(miniport.IsAssociated());
    // The radio request takes only 0 or 1, and the outdoor request also refuses 2.
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(kRadioOid, 2).status);
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(kOutdoorOid, 2).status);
}

// Status, statistics and band information answer only queries, and the outdoor request answers
// only sets.
TEST_F(Mx10OidsTest, PrivateOidsAnswerOnlyTheirDirections)
{
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Set(kStatusOid, Bytes(280)).status);
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Set(kStatisticsOid, Bytes(168)).status);
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Set(kBandInformationOid, Bytes(88)).status);
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Query(kOutdoorOid, 4).status);
}

TEST_F(Mx10OidsTest, BandInformationHasARecordPerNetworkHeard)
{
    AddNetworks();
    // Far is not reported, so there are three records rather than four.
    radio.Add(NetworkFrom(R"({"ssid": "Far", "bssid": "02:A0:00:00:00:04", "channel": 11, "signal": -96})"));
    // A 100-byte buffer is too short. The needed size is 3 × 88 = 264 bytes, one 88-byte record
    // per network.
    const ndiswire::Reply probe = Query(kBandInformationOid, 100);
    EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, probe.status);
    EXPECT_EQ(3u * 88, probe.bytesNeeded);
    const ndiswire::Reply reply = Query(kBandInformationOid, 12288);
    ASSERT_EQ(3u * 88, reply.bytesWritten);
    struct Expected {
        Bytes bssid;
        std::uint32_t word;
    };
    // Records follow the order the networks were added. The word at offset 56 holds frequency low
    // and flags high: Harbour and Five carry 0x0400 and Old-B has no flags.
    const Expected expected[] = {{{2, 0xA0, 0, 0, 0, 1}, 0x0400u << 16 | 2437},
                                 {{2, 0xA0, 0, 0, 0, 2}, 2412},
                                 {{2, 0xA0, 0, 0, 0, 3}, 0x0400u << 16 | 5180}};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t* record = reply.data.data() + 88 * i;
        EXPECT_EQ(expected[i].bssid, Bytes(record, record + 6)) << i;
        EXPECT_EQ(expected[i].word, ReadLe32(record + 56)) << i;
    }
}

TEST_F(Mx10OidsTest, StatisticsBlockMovesAtTheScenarioRatesWhileAssociated)
{
    AddNetworks();
    // 125000 bytes/s sent, 250000 bytes/s received and 6 errors a minute; the clock advances in
    // milliseconds.
    traffic = {125000, 250000, 6};
    sim::Miniport driver = Another();
    const auto statistics = [&] { return driver.Handle({ndiswire::QueryInformation, kStatisticsOid, Bytes(168)}).data; };
    const auto counter = [](const Bytes& block, std::size_t at) { return ReadLe64(block.data() + at); };
    // Five seconds pass with no link, and all 168 bytes stay zero.
    clock.Advance(5000);
    EXPECT_EQ(Bytes(168), statistics());
    ASSERT_EQ(NDIS_STATUS_SUCCESS, driver.Handle({ndiswire::SetInformation, kConfigurationOid, ConfigurationBlock("Harbour").bytes()}).status);
    clock.Advance(20000);
    const Bytes block = statistics();
    // Twenty seconds at 125000 bytes/s is 2,500,000 bytes.
    EXPECT_EQ(20u * 125000, counter(block, 32));  // bytes sent
    EXPECT_EQ(20u * 250000, counter(block, 104)); // bytes received
    // Packet counters are bytes / 500: 5000 sent and 10000 received.
    EXPECT_EQ(20u * 125000 / 500, counter(block, 0));
    EXPECT_EQ(20u * 250000 / 500, counter(block, 8));
    // At 6 a minute, 20 seconds gives 2 errors.
    EXPECT_EQ(2u, counter(block, 48));  // 6 a minute, each way
    EXPECT_EQ(2u, counter(block, 160));
    const auto gen = [&](std::uint32_t oid) { return ReadLe64(driver.Handle({ndiswire::QueryInformation, oid, Bytes(8)}).data.data()); };
    // The general requests report the same counters, and the error counts as 32-bit words.
    EXPECT_EQ(counter(block, 0), gen(OID_GEN_XMIT_OK));
    EXPECT_EQ(counter(block, 8), gen(OID_GEN_RCV_OK));
    EXPECT_EQ(counter(block, 48), ReadLe32(driver.Handle({ndiswire::QueryInformation, OID_GEN_XMIT_ERROR, Bytes(4)}).data.data()));
    EXPECT_EQ(counter(block, 160), ReadLe32(driver.Handle({ndiswire::QueryInformation, OID_GEN_RCV_ERROR, Bytes(4)}).data.data()));

    // Radio off halts the counters, so another 20 seconds leaves the block unchanged.
    driver.Handle({ndiswire::SetInformation, kRadioOid, Le32(0)});
    clock.Advance(20000);
    EXPECT_EQ(block, statistics());
    // Restart returns every counter to zero.
    driver.Restart();
    EXPECT_EQ(Bytes(168), statistics());
}

} // namespace
