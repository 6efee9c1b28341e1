// The scan list the driver answers OID_802_11_BSSID_LIST with: the published
// NDIS_WLAN_BSSID_EX and NDIS_WLAN_BSSID layouts, the beacon's information
// elements, malformed scenario entries passed through as they are, and the
// bytes-needed rule for a buffer that is too small.
#include "MiniportHarness.h"

#include <map>

namespace {

using simtest::Bytes;
using simtest::NetworkFrom;

// The elements after the 12 fixed bytes of a record's IEs, by id (first of each).
std::map<std::uint8_t, Bytes> Elements(const Bytes& list, std::size_t record)
{
    const std::size_t ieLength = ReadLe32(list.data() + record + 112);
    std::map<std::uint8_t, Bytes> elements;
    for (std::size_t at = record + 116 + 12; at + 2 <= record + 116 + ieLength;) {
        const std::uint8_t id = list[at];
        const std::uint8_t length = list[at + 1];
        elements.emplace(id, Bytes(list.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                   list.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)));
        at += 2 + length;
    }
    return elements;
}

class BssidListTest : public simtest::MiniportHarness {};

TEST_F(BssidListTest, ExtendedRecordHoldsEachFieldAtItsPublishedOffset)
{
    radio.Add(NetworkFrom(R"({"ssid": "Studio-PSK", "bssid": "02:A0:00:00:00:03", "channel": 11, "signal": -55,
                              "security": "wpa-psk", "passphrase": "correct horse", "cipher": "aes"})"));
    const Bytes list = ScanList();
    ASSERT_GE(list.size(), 4u + 116u);
    EXPECT_EQ(1u, ReadLe32(list.data()));
    const std::uint8_t* record = list.data() + 4;
    const std::uint32_t length = ReadLe32(record + 0);
    const std::uint32_t ieLength = ReadLe32(record + 112);
    EXPECT_EQ((116 + ieLength + 3) / 4 * 4, length);
    EXPECT_EQ(list.size(), 4u + length);
    EXPECT_EQ((Bytes{0x02, 0xA0, 0, 0, 0, 0x03}), Bytes(record + 4, record + 10));
    EXPECT_EQ(10u, ReadLe32(record + 12));
    EXPECT_EQ("Studio-PSK", std::string(record + 16, record + 26));
    EXPECT_EQ(1u, ReadLe32(record + 48)); // privacy
    EXPECT_EQ(-55, simtest::Signed32(list, 4 + 52));
    EXPECT_EQ(3u, ReadLe32(record + 56)); // OFDM 2.4 GHz
    EXPECT_EQ(32u, ReadLe32(record + 60));
    EXPECT_EQ(100u, ReadLe32(record + 64)); // beacon period
    EXPECT_EQ(2462000u, ReadLe32(record + 72));
    EXPECT_EQ(1u, ReadLe32(record + 92)); // infrastructure
    EXPECT_EQ((Bytes{0x82, 0x84, 0x8B, 0x96, 12, 18, 24, 36, 48, 72, 96, 108, 0, 0, 0, 0}), Bytes(record + 96, record + 112));
    EXPECT_EQ(100u, ReadLe16(record + 116 + 8));
    EXPECT_EQ(0x0001 | 0x0010, ReadLe16(record + 116 + 10) & 0x0013); // ESS and privacy, not IBSS

    const auto elements = Elements(list, 4);
    EXPECT_EQ(Bytes(record + 16, record + 26), elements.at(0));
    EXPECT_EQ((Bytes{0x82, 0x84, 0x8B, 0x96, 12, 18, 24, 36}), elements.at(1));
    EXPECT_EQ((Bytes{48, 72, 96, 108}), elements.at(50));
    EXPECT_EQ((Bytes{11}), elements.at(3));
    EXPECT_EQ((Bytes{0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x04, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x04, 0x01, 0x00,
                     0x00, 0x50, 0xF2, 0x02}),
              elements.at(221));
}

struct WpaCase {
    const char* network;
    Bytes group, pairwise, akm; // suite types
    friend void PrintTo(const WpaCase& c, std::ostream* out) { *out << c.network; }
};

class WpaElementTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<WpaCase> {};

TEST_P(WpaElementTest, ListsTheSuitesTheNetworkOffers)
{
    radio.Add(NetworkFrom(GetParam().network));
    const Bytes list = ScanList();
    const Bytes wpa = Elements(list, 4).at(221);
    ASSERT_GE(wpa.size(), 18u);
    EXPECT_EQ((Bytes{0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2}), Bytes(wpa.begin(), wpa.begin() + 9));
    auto suites = [&](std::size_t countAt) {
        Bytes types;
        for (std::size_t i = 0; i < ReadLe16(wpa.data() + countAt); ++i) {
            EXPECT_EQ((Bytes{0x00, 0x50, 0xF2}), Bytes(wpa.begin() + static_cast<std::ptrdiff_t>(countAt + 2 + 4 * i),
                                                      wpa.begin() + static_cast<std::ptrdiff_t>(countAt + 5 + 4 * i)));
            types.push_back(wpa[countAt + 5 + 4 * i]);
        }
        return types;
    };
    EXPECT_EQ(GetParam().group, Bytes{wpa[9]});
    const Bytes pairwise = suites(10);
    EXPECT_EQ(GetParam().pairwise, pairwise);
    EXPECT_EQ(GetParam().akm, suites(12 + 4 * pairwise.size()));
    EXPECT_EQ(wpa.size(), 14 + 4 * pairwise.size() + 4 * GetParam().akm.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WpaElementTest,
    ::testing::Values(
        WpaCase{R"({"ssid": "P", "bssid": "02:00:00:00:00:01", "channel": 6, "security": "wpa-psk", "passphrase": "12345678"})",
                {2}, {2}, {2}},
        WpaCase{R"({"ssid": "X", "bssid": "02:00:00:00:00:01", "channel": 36, "security": "wpa-8021x", "cipher": "tkip+aes"})",
                {2}, {2, 4}, {1}},
        WpaCase{R"({"ssid": "B", "bssid": "02:00:00:00:00:01", "channel": 6, "security": "wpa-8021x", "akm": ["psk", "8021x"]})",
                {2}, {2}, {1, 2}},
        WpaCase{R"({"ssid": "C", "bssid": "02:00:00:00:00:01", "channel": 6, "mode": "adhoc", "security": "wpa-psk",
                    "passphrase": "12345678", "cipher": "aes"})",
                {4}, {4}, {0}}));

TEST_F(BssidListTest, OpenAndWepNetworksCarryNoWpaElement)
{
    radio.Add(NetworkFrom(R"({"ssid": "O", "bssid": "02:00:00:00:00:01", "channel": 1})"));
    radio.Add(NetworkFrom(R"({"ssid": "W", "bssid": "02:00:00:00:00:02", "channel": 1, "security": "wep", "wepKey": "0102030405"})"));
    const Bytes list = ScanList();
    const std::size_t second = 4 + ReadLe32(list.data() + 4);
    EXPECT_EQ(0u, Elements(list, 4).count(221));
    EXPECT_EQ(0u, Elements(list, second).count(221));
    EXPECT_EQ(0u, ReadLe32(list.data() + 4 + 48));
    EXPECT_EQ(1u, ReadLe32(list.data() + second + 48));
}

struct RadioCase {
    const char* network;
    std::uint32_t networkType, dsConfig, infrastructure;
    std::uint16_t capabilityBits; // ESS 1, IBSS 2
    friend void PrintTo(const RadioCase& c, std::ostream* out) { *out << c.network; }
};

class RadioFieldsTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(RadioFieldsTest, TypeFrequencyAndModeFollowTheNetwork)
{
    radio.Add(NetworkFrom(GetParam().network));
    const Bytes list = ScanList();
    EXPECT_EQ(GetParam().networkType, ReadLe32(list.data() + 4 + 56));
    EXPECT_EQ(GetParam().dsConfig, ReadLe32(list.data() + 4 + 72));
    EXPECT_EQ(GetParam().infrastructure, ReadLe32(list.data() + 4 + 92));
    EXPECT_EQ(GetParam().capabilityBits, ReadLe16(list.data() + 4 + 116 + 10) & 0x3);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, RadioFieldsTest,
    ::testing::Values(RadioCase{R"({"ssid": "B", "bssid": "02:00:00:00:00:01", "channel": 1, "band": "b"})", 1, 2412000, 1, 1},
                      RadioCase{R"({"ssid": "G", "bssid": "02:00:00:00:00:01", "channel": 14})", 3, 2484000, 1, 1},
                      RadioCase{R"({"ssid": "A", "bssid": "02:00:00:00:00:01", "channel": 36})", 2, 5180000, 1, 1},
                      RadioCase{R"({"ssid": "F", "bssid": "02:00:00:00:00:01", "frequency": 5745000})", 2, 5745000, 1, 1},
                      RadioCase{R"({"ssid": "I", "bssid": "02:00:00:00:00:01", "channel": 3, "mode": "adhoc"})", 3, 2422000, 0, 2}));

struct OddEntry {
    const char* network;
    std::uint32_t ssidLength;
    Bytes nameBytes; // the first bytes of the 32-byte name
    Bytes bssid;
    Bytes ssidElement;
    friend void PrintTo(const OddEntry& c, std::ostream* out) { *out << c.network; }
};

class OddEntryTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<OddEntry> {};

TEST_P(OddEntryTest, ComesOutAsTheScenarioSays)
{
    radio.Add(NetworkFrom(GetParam().network));
    const Bytes list = ScanList();
    EXPECT_EQ(GetParam().ssidLength, ReadLe32(list.data() + 4 + 12));
    EXPECT_EQ(GetParam().nameBytes, Bytes(list.begin() + 20, list.begin() + 20 + static_cast<std::ptrdiff_t>(GetParam().nameBytes.size())));
    EXPECT_EQ(GetParam().bssid, Bytes(list.begin() + 8, list.begin() + 14));
    EXPECT_EQ(GetParam().ssidElement, Elements(list, 4).at(0));
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, OddEntryTest,
    ::testing::Values(
        OddEntry{R"({"ssid": "Named", "ssidLength": 0, "bssid": "02:00:00:00:00:01", "channel": 6})", 0, {'N', 'a'},
                 {2, 0, 0, 0, 0, 1}, {'N', 'a', 'm', 'e', 'd'}},
        OddEntry{R"({"ssid": "Long", "ssidLength": 33, "bssid": "02:00:00:00:00:01", "channel": 6})", 33, {'L', 'o', 'n', 'g', 0},
                 {2, 0, 0, 0, 0, 1}, {'L', 'o', 'n', 'g'}},
        OddEntry{R"({"ssidHex": "41004200", "bssid": "02:00:00:00:00:01", "channel": 6})", 4, {0x41, 0, 0x42, 0},
                 {2, 0, 0, 0, 0, 1}, {0x41, 0, 0x42, 0}},
        OddEntry{R"({"ssid": "Group", "bssid": "01:00:5E:00:00:01", "channel": 6})", 5, {'G'}, {1, 0, 0x5E, 0, 0, 1},
                 {'G', 'r', 'o', 'u', 'p'}},
        OddEntry{R"({"ssid": "Zero", "bssid": "00:00:00:00:00:00", "channel": 6})", 4, {'Z'}, {0, 0, 0, 0, 0, 0},
                 {'Z', 'e', 'r', 'o'}},
        OddEntry{R"({"ssid": "Secret", "hidden": true, "bssid": "02:00:00:00:00:01", "channel": 6})", 0, {0, 0, 0, 0, 0, 0},
                 {2, 0, 0, 0, 0, 1}, {}}));

TEST_F(BssidListTest, PlainRecordsWhenTheAdapterIsNotWpaCapable)
{
    adapter.associationInfo = false;
    sim::Miniport plain = Another();
    radio.Add(NetworkFrom(R"({"ssid": "One", "bssid": "02:00:00:00:00:01", "channel": 6, "signal": -40})"));
    radio.Add(NetworkFrom(R"({"ssid": "Two", "bssid": "02:00:00:00:00:02", "channel": 36,
                              "security": "wpa-psk", "passphrase": "12345678"})"));
    const ndiswire::Reply reply = plain.Handle({ndiswire::QueryInformation, OID_802_11_BSSID_LIST, Bytes(4096)});
    ASSERT_EQ(NDIS_STATUS_SUCCESS, reply.status);
    ASSERT_EQ(4u + 2 * 104, reply.bytesWritten);
    const Bytes& list = reply.data;
    EXPECT_EQ(2u, ReadLe32(list.data()));
    EXPECT_EQ(104u, ReadLe32(list.data() + 4));
    EXPECT_EQ((Bytes{0x82, 0x84, 0x8B, 0x96, 12, 18, 24, 36}), Bytes(list.begin() + 4 + 96, list.begin() + 4 + 104));
    EXPECT_EQ(104u, ReadLe32(list.data() + 108));
    EXPECT_EQ("Two", std::string(list.begin() + 108 + 16, list.begin() + 108 + 19));
    EXPECT_EQ(5180000u, ReadLe32(list.data() + 108 + 72));
    const ndiswire::Reply info = plain.Handle({ndiswire::QueryInformation, OID_802_11_ASSOCIATION_INFORMATION, Bytes(512)});
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, info.status);
}

TEST_F(BssidListTest, ListsOnlyNetworksAboveTheSensitivity)
{
    radio.Add(NetworkFrom(R"({"ssid": "Edge", "bssid": "02:00:00:00:00:01", "channel": 6, "signal": -95})"));
    radio.Add(NetworkFrom(R"({"ssid": "Near", "bssid": "02:00:00:00:00:02", "channel": 6, "signal": -94})"));
    Bytes list = ScanList();
    EXPECT_EQ(1u, ReadLe32(list.data()));
    EXPECT_EQ("Near", std::string(list.begin() + 20, list.begin() + 24));
    radio.SetSignal({2, 0, 0, 0, 0, 2}, -120);
    EXPECT_EQ((Bytes{0, 0, 0, 0}), ScanList());
}

TEST_F(BssidListTest, TooSmallBufferFailsWithTheWholeListsSize)
{
    radio.Add(NetworkFrom(R"({"ssid": "One", "bssid": "02:00:00:00:00:01", "channel": 6})"));
    radio.Add(NetworkFrom(R"({"ssid": "Two", "bssid": "02:00:00:00:00:02", "channel": 1, "band": "b"})"));
    const ndiswire::Reply probe = Query(OID_802_11_BSSID_LIST, 1);
    EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, probe.status);
    EXPECT_EQ(0u, probe.bytesWritten);
    EXPECT_TRUE(probe.data.empty());
    const std::uint32_t needed = probe.bytesNeeded;
    const Bytes list = Query(OID_802_11_BSSID_LIST, 4096).data;
    EXPECT_EQ(list.size(), needed);
    EXPECT_EQ(needed, 4 + ReadLe32(list.data() + 4) + ReadLe32(list.data() + 4 + ReadLe32(list.data() + 4)));

    const ndiswire::Reply oneShort = Query(OID_802_11_BSSID_LIST, needed - 1);
    EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, oneShort.status);
    EXPECT_EQ(needed, oneShort.bytesNeeded);
    const ndiswire::Reply exact = Query(OID_802_11_BSSID_LIST, needed);
    EXPECT_EQ(NDIS_STATUS_SUCCESS, exact.status);
    EXPECT_EQ(needed, exact.bytesWritten);
    EXPECT_EQ(list, exact.data);
}

// The size a short buffer is told is the size then written, in either form
// and with every kind of network's elements.
TEST_F(BssidListTest, TheSizeToldIsTheSizeWrittenInBothForms)
{
    radio.Add(NetworkFrom(R"({"ssid": "Open", "bssid": "02:00:00:00:00:01", "channel": 6})"));
    radio.Add(NetworkFrom(R"({"ssid": "Wep", "bssid": "02:00:00:00:00:02", "channel": 1, "band": "b",
                              "security": "wep", "wepKey": "A1B2C3D4E5"})"));
    radio.Add(NetworkFrom(R"({"ssid": "Psk-5", "bssid": "02:00:00:00:00:03", "channel": 36,
                              "security": "wpa-psk", "passphrase": "12345678", "cipher": "tkip+aes"})"));
    radio.Add(NetworkFrom(R"({"ssid": "Cell", "bssid": "02:00:00:00:00:04", "channel": 3, "mode": "adhoc"})"));
    for (const bool associationInfo : {true, false}) {
        adapter.associationInfo = associationInfo;
        sim::Miniport miniport = Another();
        const ndiswire::Reply probe = miniport.Handle({ndiswire::QueryInformation, OID_802_11_BSSID_LIST, Bytes(1)});
        EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, probe.status) << associationInfo;
        const ndiswire::Reply list =
            miniport.Handle({ndiswire::QueryInformation, OID_802_11_BSSID_LIST, Bytes(probe.bytesNeeded)});
        EXPECT_EQ(NDIS_STATUS_SUCCESS, list.status) << associationInfo;
        EXPECT_EQ(probe.bytesNeeded, list.bytesWritten) << associationInfo;
    }
}

} // namespace
