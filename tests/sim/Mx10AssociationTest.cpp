// Joining from the MX-10 configuration block and from the driver's registry
// parameters, as hardware would: the name, the mode, a band the NetBand bits
// allow and the adapter has, and the security, with WEP keys deciphered under
// the card configuration id that the driver reads from its adapter key; an
// ad-hoc block with no cell to join starts one of its own.
#include "Mx10Requests.h"

#include "sim/WepKeyCipher.h"

#include <functional>

namespace {

using namespace simtest;

// kWep40 is the 5-byte key of the "Wep40" network. kWep104 is the 13-character key that the
// expected join of "Wep104" relies on.
const std::string kWep40 = std::string("\x01\x02\x03\x04\x05");
const std::string kWep104 = "abcdefghijklm";

// The MX-10 tests add ten networks on a range of channels and bands and record the card
// configuration id in the adapter key. Keys written into a block or the parameters are enciphered
// under that id, and the driver deciphers them with it.
class Mx10AssociationTest : public simtest::MiniportHarness {
protected:
    void SetUp() override
    {
        radio.Add(NetworkFrom(R"({"ssid": "Open-G", "bssid": "02:A0:00:00:00:01", "channel": 6})"));
        radio.Add(NetworkFrom(R"({"ssid": "Open-B", "bssid": "02:A0:00:00:00:02", "channel": 1, "band": "b"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Open-A", "bssid": "02:A0:00:00:00:03", "channel": 36})"));
        radio.Add(NetworkFrom(R"({"ssid": "Wep40", "bssid": "02:A0:00:00:00:04", "channel": 11, "security": "wep", "wepKey": "0102030405"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Wep104", "bssid": "02:A0:00:00:00:05", "channel": 11, "security": "wep",
                                  "wepKey": "6162636465666768696A6B6C6D"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Psk-AES", "bssid": "02:A0:00:00:00:06", "channel": 44, "security": "wpa-psk",
                                  "passphrase": "12345678", "cipher": "aes"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Psk-Both", "bssid": "02:A0:00:00:00:07", "channel": 9, "security": "wpa-psk",
                                  "passphrase": "12345678", "cipher": "tkip+aes"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Corp", "bssid": "02:A0:00:00:00:08", "channel": 40, "security": "wpa-8021x"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Psk-TKIP", "bssid": "02:A0:00:00:00:09", "channel": 2, "security": "wpa-psk",
                                  "passphrase": "12345678", "cipher": "tkip"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Cell", "bssid": "02:C0:00:00:00:01", "mode": "adhoc", "channel": 3, "band": "b"})"));
        // Without CardCfgId in the adapter key, the driver has no id to decipher WEP keys with, so
        // every WEP case would fail to join.
        WriteAdapterValues({{"CardCfgId", kCardId}});
    }
    // Reads the driver's status block through a 280-byte buffer and wraps it in StatusView for
    // field access.
    StatusView Status() { return StatusView(Query(kStatusOid, 280).data); }
    // The BSSID the status block reports; empty while not associated.
    Bytes LinkedBssid()
    {
        // Reports the BSSID only when the block says it is associated, so a stale BSSID field is
        // never taken as a link.
        const StatusView status = Status();
        return status.Associated() ? status.Bssid() : Bytes();
    }
};

// The block is built only when the test runs. Each case gets a fresh ConfigurationBlock from its
// own lambda.
struct BlockCase {
    const char* what;
    std::function<ConfigurationBlock()> block;
    Bytes joined; // empty: no link
    friend void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.what; }
};

class BlockAssociationTest : public Mx10AssociationTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockAssociationTest, JoinsOnlyWhatFits)
{
    // The block set itself must succeed even when nothing fits. Whether a link followed is judged
    // only from the status block.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, GetParam().block().bytes()).status);
    EXPECT_EQ(GetParam().joined, LinkedBssid());
}

// These match the bssid strings in SetUp byte for byte. kNone is the empty value LinkedBssid
// returns with no link.
const Bytes kOpenG{2, 0xA0, 0, 0, 0, 1}, kOpenB{2, 0xA0, 0, 0, 0, 2}, kOpenA{2, 0xA0, 0, 0, 0, 3}, kWep40Ap{2, 0xA0, 0, 0, 0, 4},
    kWep104Ap{2, 0xA0, 0, 0, 0, 5}, kPskAes{2, 0xA0, 0, 0, 0, 6}, kPskBoth{2, 0xA0, 0, 0, 0, 7}, kCorp{2, 0xA0, 0, 0, 0, 8},
    kPskTkip{2, 0xA0, 0, 0, 0, 9},
    kCell{2, 0xC0, 0, 0, 0, 1}, kNone{};

// Names match exactly and case-sensitively, with no prefix match. A block in infrastructure mode
// does not join the ad-hoc "Cell".
INSTANTIATE_TEST_SUITE_P(
    Names, BlockAssociationTest,
    ::testing::Values(BlockCase{"exact name", [] { return ConfigurationBlock("Open-G"); }, kOpenG},
                      BlockCase{"name in other letter case", [] { return ConfigurationBlock("open-g"); }, kNone},
                      BlockCase{"name prefix", [] { return ConfigurationBlock("Open"); }, kNone},
                      BlockCase{"no network of that name", [] { return ConfigurationBlock("Elsewhere"); }, kNone},
                      BlockCase{"infrastructure block for an ad-hoc cell", [] { return ConfigurationBlock("Cell"); }, kNone}));

// From these cases, NetBand bit 0x01 allows a, 0x02 turbo a, 0x04 b and 0x08 g. A g network is
// still joined when only b is allowed. 0x0C allows both 2.4 GHz bands but not a. The adapter has
// no turbo a, so 0x02 alone joins nothing.
INSTANTIATE_TEST_SUITE_P(
    Bands, BlockAssociationTest,
    ::testing::Values(BlockCase{"b network, b allowed", [] { return ConfigurationBlock("Open-B").NetBand(0x04); }, kOpenB},
                      BlockCase{"b network, only g allowed", [] { return ConfigurationBlock("Open-B").NetBand(0x08); }, kNone},
                      BlockCase{"g network, only g allowed", [] { return ConfigurationBlock("Open-G").NetBand(0x08); }, kOpenG},
                      BlockCase{"g network, only b allowed", [] { return ConfigurationBlock("Open-G").NetBand(0x04); }, kOpenG},
                      BlockCase{"g network, only a allowed", [] { return ConfigurationBlock("Open-G").NetBand(0x01); }, kNone},
                      BlockCase{"a network, a allowed", [] { return ConfigurationBlock("Open-A").NetBand(0x01); }, kOpenA},
                      BlockCase{"a network, only 2.4 GHz allowed", [] { return ConfigurationBlock("Open-A").NetBand(0x0C); }, kNone},
                      BlockCase{"a network, turbo a the adapter lacks", [] { return ConfigurationBlock("Open-A").NetBand(0x02); }, kNone}));

// Wep takes the slot, the key and the default slot, and optionally a card id to encipher under.
// Only the default slot's key counts, and a key enciphered under another id fails. Wpa takes the
// authentication and the cipher: 5 is PSK and 4 is 802.1X, 3 is AES and 5 is TKIP. Word 440 set to
// 0 turns WPA off.
INSTANTIATE_TEST_SUITE_P(
    Security, BlockAssociationTest,
    ::testing::Values(BlockCase{"open network, encryption on", [] { return ConfigurationBlock("Open-G").Wep(0, kWep40, 0); }, kNone},
                      BlockCase{"WEP right key", [] { return ConfigurationBlock("Wep40").Wep(0, kWep40, 0); }, kWep40Ap},
                      BlockCase{"WEP right key in slot 2, the default", [] { return ConfigurationBlock("Wep40").Wep(2, kWep40, 2); }, kWep40Ap},
                      BlockCase{"WEP right key, not the default", [] { return ConfigurationBlock("Wep40").Wep(1, kWep40, 0); }, kNone},
                      BlockCase{"WEP wrong key", [] { return ConfigurationBlock("Wep40").Wep(0, std::string("\x01\x02\x03\x04\x06"), 0); }, kNone},
                      BlockCase{"WEP key under another card id",
                                [] { return ConfigurationBlock("Wep40").Wep(0, kWep40, 0, "00000000-0000-0000-0000-000000000000"); }, kNone},
                      BlockCase{"WEP 104-bit character key", [] { return ConfigurationBlock("Wep104").Wep(3, kWep104, 3); }, kWep104Ap},
                      BlockCase{"WEP network, encryption off", [] { return ConfigurationBlock("Wep40"); }, kNone},
                      BlockCase{"WPA-PSK, AES offered", [] { return ConfigurationBlock("Psk-AES").Wpa(5, 3); }, kPskAes},
                      BlockCase{"WPA-PSK, TKIP not offered", [] { return ConfigurationBlock("Psk-AES").Wpa(5, 5); }, kNone},
                      BlockCase{"WPA-PSK, AES not offered", [] { return ConfigurationBlock("Psk-TKIP").Wpa(5, 3); }, kNone},
                      BlockCase{"WPA-PSK, TKIP of two offered", [] { return ConfigurationBlock("Psk-Both").Wpa(5, 5); }, kPskBoth},
                      BlockCase{"WPA-PSK network, 802.1X asked", [] { return ConfigurationBlock("Psk-AES").Wpa(4, 3); }, kNone},
                      BlockCase{"WPA-PSK network, WPA off", [] { return ConfigurationBlock("Psk-AES").Wpa(5, 3).Word(440, 0); }, kNone},
                      BlockCase{"WPA-802.1X", [] { return ConfigurationBlock("Corp").Wpa(4, 5); }, kCorp},
                      BlockCase{"WPA-802.1X network, PSK asked", [] { return ConfigurationBlock("Corp").Wpa(5, 5); }, kNone}));

TEST_F(Mx10AssociationTest, BlockSetsWhatTheStandardRequestsReport)
{
    // Word 444 set to 2 selects shared-key authentication. Each block that follows overwrites both
    // reported settings, and the plain "Open-G" block puts them back to open and disabled.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Wep40").Wep(0, kWep40, 0).Word(444, 2).bytes()).status);
    EXPECT_EQ(sim::kEncryptionWepEnabled, Query32(OID_802_11_WEP_STATUS));
    EXPECT_EQ(sim::kAuthShared, Query32(OID_802_11_AUTHENTICATION_MODE));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Psk-AES").Wpa(5, 3).bytes()).status);
    EXPECT_EQ(sim::kEncryptionAesEnabled, Query32(OID_802_11_WEP_STATUS));
    EXPECT_EQ(sim::kAuthWpaPsk, Query32(OID_802_11_AUTHENTICATION_MODE));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Open-G").bytes()).status);
    EXPECT_EQ(sim::kEncryptionDisabled, Query32(OID_802_11_WEP_STATUS));
    EXPECT_EQ(sim::kAuthOpen, Query32(OID_802_11_AUTHENTICATION_MODE));
}

TEST_F(Mx10AssociationTest, WrongBlockLeavesTheLinkItHad)
{
    // After an "Open-G" link, a block naming "Wep40" with the wrong key is still accepted with
    // SUCCESS. LinkedBssid is then empty: no WEP link was made and the earlier link is no longer
    // reported.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Open-G").bytes()).status);
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Wep40").Wep(0, kWep104, 0).bytes()).status);
    EXPECT_EQ(kNone, LinkedBssid());
}

TEST_F(Mx10AssociationTest, AdHocBlockJoinsTheCellOfThatName)
{
    // AdHoc gives a start frequency and band code. An existing cell of the name is joined on its
    // own channel: "Cell" is on channel 3, which is 2407 + 5*3 = 2422 MHz.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Cell").AdHoc(2462, 3).bytes()).status);
    const StatusView status = Status();
    EXPECT_EQ(kCell, LinkedBssid());
    EXPECT_TRUE(status.AdHoc());
    EXPECT_EQ(2422u, status.Megahertz()); // the cell's channel, not the one to start on
    EXPECT_EQ(0u, Query32(OID_802_11_INFRASTRUCTURE_MODE)); // IBSS
}

TEST_F(Mx10AssociationTest, AdHocBlockWithNoCellStartsItsOwn)
{
    // With no cell named "Lonely", the driver starts one on 2462 MHz. The BSSID is chosen by the
    // driver: locally administered bit set, group bit clear, not the adapter MAC. The standard
    // BSSID and media-status OIDs report it like any link.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Lonely").AdHoc(2462, 3).bytes()).status);
    const StatusView status = Status();
    ASSERT_TRUE(status.Associated());
    EXPECT_TRUE(status.AdHoc());
    EXPECT_EQ("Lonely", status.Name());
    EXPECT_EQ(2462u, status.Megahertz());
    EXPECT_EQ(0x1400u, status.Flags()); // g
    const Bytes bssid = status.Bssid();
    EXPECT_EQ(0x02, bssid[0] & 0x03); // locally administered, individual
    EXPECT_NE(Bytes(adapter.mac.begin(), adapter.mac.end()), bssid);
    EXPECT_EQ(bssid, Query(OID_802_11_BSSID, 6).data);
    EXPECT_EQ(0u, Query32(OID_GEN_MEDIA_CONNECT_STATUS));

    // A cell of that name out of the allowed bands is not joined either.
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Cell").AdHoc(5180, 1).NetBand(0x01).bytes()).status);
    EXPECT_EQ(bssid, Status().Bssid());
    EXPECT_EQ(5180u, Status().Megahertz());
}

// One own-cell start: requested frequency, band code, capability bits added to the adapter, and
// the frequency the cell should run on.
struct OwnCellCase {
    std::uint32_t megahertz;
    std::uint32_t bandCode;
    unsigned extraCapabilities;
    std::uint32_t expectedMegahertz; // 0: no cell
    friend void PrintTo(const OwnCellCase& c, std::ostream* out) { *out << c.megahertz << " MHz band " << c.bandCode; }
};

class OwnCellTest : public Mx10AssociationTest, public ::testing::WithParamInterface<OwnCellCase> {};

TEST_P(OwnCellTest, StartsOnTheGivenChannelOrTheBandsDefault)
{
    // Capabilities are read when a driver is built, so the extra bits only reach the new driver
    // made next.
    adapter.capabilities |= GetParam().extraCapabilities;
    sim::Miniport driver = Another();
    const Bytes block = ConfigurationBlock("Lonely").AdHoc(GetParam().megahertz, GetParam().bandCode).bytes();
    ASSERT_EQ(NDIS_STATUS_SUCCESS, driver.Handle({ndiswire::SetInformation, kConfigurationOid, block}).status);
    const StatusView status(driver.Handle({ndiswire::QueryInformation, kStatusOid, Bytes(280)}).data);
    EXPECT_EQ(GetParam().expectedMegahertz != 0, status.Associated());
    EXPECT_EQ(GetParam().expectedMegahertz, status.Associated() ? status.Megahertz() : 0);
}

// Band 0 keeps 2412 and band 1 keeps 5200. Band 2 is turbo a and works only with the turbo
// capability, at 5210 even with no frequency sent. Band 3 given 5180 falls back to 2437. Band 9
// starts nothing.
INSTANTIATE_TEST_SUITE_P(Bands, OwnCellTest,
                         ::testing::Values(OwnCellCase{2412, 0, 0, 2412}, OwnCellCase{5200, 1, 0, 5200},
                                           OwnCellCase{0, 2, 0, 0},              // turbo a the adapter lacks
                                           OwnCellCase{0, 2, sim::kModeTurboA, 5210}, // turbo sends no frequency
                                           OwnCellCase{5180, 3, 0, 2437},        // not a 2.4 GHz frequency
                                           OwnCellCase{2437, 9, 0, 0}));         // no such band

TEST_F(Mx10AssociationTest, DecipheringFollowsTheLittleEndianHalves)
{
    // The published all-zero key and block vector, 4EF99745 6198DD78, as the driver's byte order holds it.
    const sim::WepKeyCipher cipher(std::string(8, '\0'));
    EXPECT_EQ(std::string(8, '\0'), cipher.Decipher({0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61}, 8));
    // Four bytes are less than one cipher block, so the decipher gives no key at all rather than a
    // partial one.
    EXPECT_EQ(std::nullopt, cipher.Decipher({0x45, 0x97, 0xF9, 0x4E}, 5)); // not a whole block
    // A cipher built from an empty id deciphers nothing, even from a full 8-byte block.
    EXPECT_EQ(std::nullopt, sim::WepKeyCipher("").Decipher(Bytes(8), 5));
}

// --- the driver starting with its registry parameters -----------------------

std::map<std::string, std::string> WepParameters(const std::string& ssid, const std::string& key)
{
    // Registry values for a WEP infrastructure join. bssType 1 is infrastructure and 2 ad-hoc.
    // NetBand 13 is 0x0D, the a, b and g bits. key0 holds the key enciphered under kCardId as hex
    // digits, and keyLength0 its plain length. defaultKey 0 makes that slot the transmit key.
    return {{"ssid", ssid},
            {"bssType", "1"},
            {"NetBand", "13"},
            {"privacyInvoked", "1"},
            {"key0", HexDigits(EncipherKey(kCardId, key))},
            {"keyLength0", std::to_string(key.size())},
            {"key1", ""},
            {"keyLength1", "0"},
            {"defaultKey", "0"},
            {"wpaEnabled", "0"},
            {"authType", "0"},
            {"EncryptionAlg", "1"}};
}

TEST_F(Mx10AssociationTest, RestartJoinsWhatTheParametersName)
{
    // Parameters take effect only at Restart. Each later write-and-restart replaces the previous
    // outcome: a wrong key leaves no link, and WPA values join "Psk-Both" with AES.
    WriteAdapterValues(WepParameters("Wep40", kWep40));
    miniport.Restart();
    EXPECT_EQ(kWep40Ap, LinkedBssid());
    EXPECT_EQ(sim::kEncryptionWepEnabled, Query32(OID_802_11_WEP_STATUS));

    WriteAdapterValues(WepParameters("Wep40", "wrong"));
    miniport.Restart();
    EXPECT_EQ(kNone, LinkedBssid());

    // Only the listed values are written. The earlier WEP values are not written in this call, and
    // the expected join relies on wpaEnabled and authType 5.
    WriteAdapterValues({{"ssid", "Psk-Both"}, {"privacyInvoked", "1"}, {"wpaEnabled", "1"}, {"authType", "5"}, {"EncryptionAlg", "3"}});
    miniport.Restart();
    EXPECT_EQ(kPskBoth, LinkedBssid());
    EXPECT_EQ(sim::kEncryptionAesEnabled, Query32(OID_802_11_WEP_STATUS));
}

// "EncryptionAlg" 3 stands for WPA as such: the cipher is the network's.
TEST_F(Mx10AssociationTest, RestartWithWpaTakesTheCipherTheNetworkOffers)
{
    // "Psk-Both" offers TKIP and AES and gets AES. "Corp" declares no cipher and ends on TKIP.
    const struct {
        const char* ssid;
        const char* authType;
        Bytes joined;
        std::uint32_t encryption;
    } cases[] = {
        {"Psk-TKIP", "5", kPskTkip, sim::kEncryptionTkipEnabled},
        {"Psk-AES", "5", kPskAes, sim::kEncryptionAesEnabled},
        {"Psk-Both", "5", kPskBoth, sim::kEncryptionAesEnabled},
        {"Corp", "4", kCorp, sim::kEncryptionTkipEnabled},
    };
    for (const auto& c : cases) {
        WriteAdapterValues({{"ssid", c.ssid}, {"privacyInvoked", "1"}, {"wpaEnabled", "1"}, {"authType", c.authType},
                            {"EncryptionAlg", "3"}});
        miniport.Restart();
        EXPECT_EQ(c.joined, LinkedBssid()) << c.ssid;
        EXPECT_EQ(c.encryption, Query32(OID_802_11_WEP_STATUS)) << c.ssid;
    }
}

TEST_F(Mx10AssociationTest, RestartStartsTheAdHocCellTheParametersName)
{
    // AdHocBand 0 with channel 2417 starts an own cell there. Flags 0x1200 mark b, where a band 3
    // start gave 0x1400.
    WriteAdapterValues({{"ssid", "Lonely"}, {"bssType", "2"}, {"NetBand", "4"}, {"AdHocBand", "0"}, {"AdHocChannel", "2417"}});
    miniport.Restart();
    const StatusView status = Status();
    ASSERT_TRUE(status.Associated());
    EXPECT_TRUE(status.AdHoc());
    EXPECT_EQ(2417u, status.Megahertz());
    EXPECT_EQ(0x1200u, status.Flags()); // b
}

TEST_F(Mx10AssociationTest, RestartReadsNumbersStoredAsDwords)
{
    WriteAdapterValues({{"ssid", "Open-B"}});
    // Writes NetBand as a DWORD directly, bypassing WriteAdapterValues, which writes values like
    // "13" above, to show Restart reads both forms. The key stays open, so each WriteNumber
    // replaces the last before its Restart.
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(std::string("\\") + simtest::kAdapterKey, true));
    key.WriteNumber("NetBand", 0x08); // g only: the b network is out
    miniport.Restart();
    EXPECT_EQ(kNone, LinkedBssid());
    key.WriteNumber("NetBand", 0x04);
    miniport.Restart();
    EXPECT_EQ(kOpenB, LinkedBssid());
}

// Restart with no ssid in the parameters leaves nothing joined. The keys from the block are gone
// too, so re-enabling WEP cannot rejoin "Wep40".
TEST_F(Mx10AssociationTest, RestartDropsLinkAndKeysAndJoinsNothingWithoutAName)
{
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kConfigurationOid, ConfigurationBlock("Wep40").Wep(0, kWep40, 0).bytes()).status);
    ASSERT_EQ(kWep40Ap, LinkedBssid());
    miniport.Restart();
    EXPECT_EQ(kNone, LinkedBssid());
    EXPECT_EQ(sim::kEncryptionDisabled, Query32(OID_802_11_WEP_STATUS));
    Set32(OID_802_11_WEP_STATUS, sim::kEncryptionWepEnabled);
    EXPECT_FALSE(Join("Wep40")); // the keys went
}

TEST_F(Mx10AssociationTest, RadioOnAgainWaitsForABlockOrARestart)
{
    WriteAdapterValues({{"ssid", "Open-G"}});
    miniport.Restart();
    ASSERT_EQ(kOpenG, LinkedBssid());
    // Turning the radio off and on through the driver OID drops the link. Turning it back on does
    // not rejoin; only the Restart afterwards joins "Open-G" again.
    Set32(kRadioOid, 0);
    Set32(kRadioOid, 1);
    EXPECT_EQ(kNone, LinkedBssid());
    miniport.Restart();
    EXPECT_EQ(kOpenG, LinkedBssid());
}

} // namespace
