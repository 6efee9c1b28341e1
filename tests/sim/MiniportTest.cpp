// The driver's answers outside the scan list: the NDIS size rules, the
// remembered security settings and WEP keys, joining and leaving a network,
// the link queries, the association information and the traffic counters.
#include "MiniportHarness.h"

#include <algorithm>
#include <functional>

namespace {

using simtest::Bytes;
using simtest::NetworkFrom;
using simtest::WepRecord;

// Extends the harness with a fixed set of scenario networks that the join, link, association and
// counter tests choose from by name.
class MiniportTest : public simtest::MiniportHarness {
protected:
    // Two networks share the name "Open": ...01 at -60 dBm and ...02 at -40 dBm. The link tests
    // expect a join by name to land on ...02, the stronger one. Only ...01 lists rates. "Cell" is
    // the only ad-hoc network. "Hidden" is still joinable by its real name.
    void AddNetworks()
    {
        radio.Add(NetworkFrom(R"({"ssid": "Open", "bssid": "02:00:00:00:00:01", "channel": 6, "signal": -60, "rates": [2, 4, 11, 22, 108]})"));
        radio.Add(NetworkFrom(R"({"ssid": "Open", "bssid": "02:00:00:00:00:02", "channel": 1, "signal": -40})"));
        radio.Add(NetworkFrom(R"({"ssid": "Wep", "bssid": "02:00:00:00:00:03", "channel": 11, "security": "wep",
                                  "wepKey": "0102030405"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Psk", "bssid": "02:00:00:00:00:04", "channel": 36, "security": "wpa-psk",
                                  "passphrase": "12345678", "cipher": "tkip+aes"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Corp", "bssid": "02:00:00:00:00:05", "channel": 40, "security": "wpa-8021x"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Cell", "bssid": "02:00:00:00:00:06", "channel": 3, "mode": "adhoc"})"));
        radio.Add(NetworkFrom(R"({"ssid": "Hidden", "hidden": true, "bssid": "02:00:00:00:00:07", "channel": 6})"));
    }
    // The stream-out of the OID in hex only labels a failure message. The status check itself is
    // the whole test.
    void ExpectNotReady(std::uint32_t oid, std::size_t capacity)
    {
        EXPECT_EQ(NDIS_STATUS_ADAPTER_NOT_READY, Query(oid, capacity).status) << std::hex << oid;
    }
};

// One row of the size test below: an OID and the exact number of bytes a query of it answers with.
struct FixedQuery {
    std::uint32_t oid;
    std::uint32_t size;
    // Prints only the OID, in hex, so each parameterised case is named by its request.
    friend void PrintTo(const FixedQuery& c, std::ostream* out) { *out << std::hex << "0x" << c.oid; }
};

// Uses the plain harness with no networks added, so every OID here must answer its fixed size even
// while nothing is joined.
class FixedQueryTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<FixedQuery> {};

// The two queries pin down both sides of the rule. A buffer one byte short is refused with the
// needed size and no data. A buffer ten bytes larger succeeds but is cut back to exactly the fixed
// size, so the reply never grows with the caller's capacity.
TEST_P(FixedQueryTest, ShortBufferFailsWithTheSizeAndAnExactOneSucceeds)
{
    const ndiswire::Reply shortReply = Query(GetParam().oid, GetParam().size - 1);
    EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, shortReply.status);
    EXPECT_EQ(GetParam().size, shortReply.bytesNeeded);
    EXPECT_EQ(0u, shortReply.bytesWritten);
    EXPECT_TRUE(shortReply.data.empty());
    const ndiswire::Reply exact = Query(GetParam().oid, GetParam().size + 10);
    EXPECT_EQ(NDIS_STATUS_SUCCESS, exact.status);
    EXPECT_EQ(GetParam().size, exact.bytesWritten);
    EXPECT_EQ(GetParam().size, exact.data.size());
}

// The raw 0xFF... values are driver-specific OIDs with no named constant, listed with the sizes
// the driver is expected to answer. For example, 0xFF300001 needs 508 bytes, so a 507-byte query
// must fail with bytesNeeded 508.
INSTANTIATE_TEST_SUITE_P(Oids, FixedQueryTest,
                         ::testing::Values(FixedQuery{OID_802_3_CURRENT_ADDRESS, 6}, FixedQuery{OID_802_11_AUTHENTICATION_MODE, 4},
                                           FixedQuery{OID_802_11_WEP_STATUS, 4}, FixedQuery{OID_802_11_INFRASTRUCTURE_MODE, 4},
                                           FixedQuery{OID_GEN_XMIT_ERROR, 4}, FixedQuery{OID_GEN_RCV_ERROR, 4},
                                           FixedQuery{OID_802_11_SUPPORTED_RATES, 16}, FixedQuery{OID_GEN_MEDIA_CONNECT_STATUS, 4},
                                           FixedQuery{OID_GEN_LINK_SPEED, 4}, FixedQuery{0xFF300000, 4}, FixedQuery{0xFF300001, 508},
                                           FixedQuery{0xFF100004, 280}, FixedQuery{0xFF00001F, 4}, FixedQuery{0xFF00001E, 168}));

// One row of the set-length test: an OID and the only buffer length a set of it accepts.
struct FixedSet {
    std::uint32_t oid;
    std::uint32_t size;
    friend void PrintTo(const FixedSet& c, std::ostream* out) { *out << std::hex << "0x" << c.oid; }
};

// Runs on the plain harness, so sets such as DISASSOCIATE or BSSID_LIST_SCAN are tried with
// nothing joined.
class FixedSetTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<FixedSet> {};

// Unlike queries, sets need the exact length, so both one byte under and one byte over are
// refused. For a 4-byte OID that means lengths 3 and 5.
TEST_P(FixedSetTest, WrongLengthFailsAndChangesNothing)
{
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set32(OID_802_11_AUTHENTICATION_MODE, sim::kAuthAutoSwitch).status);
    for (const std::uint32_t length : {GetParam().size - 1, GetParam().size + 1}) {
        const ndiswire::Reply reply = Set(GetParam().oid, Bytes(length, 0));
        EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, reply.status) << length;
        EXPECT_EQ(GetParam().size, reply.bytesNeeded);
    }
    EXPECT_EQ(sim::kAuthAutoSwitch, Query32(OID_802_11_AUTHENTICATION_MODE));
    // The right-length all-zero buffer runs last, after the unchanged-state check, because it may
    // itself change the mode.
    const ndiswire::Reply right = Set(GetParam().oid, Bytes(GetParam().size, 0));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, right.status);
    EXPECT_EQ(GetParam().size, right.bytesWritten);
}

// OID_802_11_SSID is the one variable-looking record here, and it is still fixed at 36 bytes: a
// 4-byte length plus 32 name bytes, as SsidRecord builds it.
INSTANTIATE_TEST_SUITE_P(Oids, FixedSetTest,
                         ::testing::Values(FixedSet{OID_802_11_AUTHENTICATION_MODE, 4}, FixedSet{OID_802_11_WEP_STATUS, 4},
                                           FixedSet{OID_802_11_INFRASTRUCTURE_MODE, 4}, FixedSet{OID_802_11_REMOVE_WEP, 4},
                                           FixedSet{OID_802_11_DISASSOCIATE, 4}, FixedSet{OID_802_11_RELOAD_DEFAULTS, 4},
                                           FixedSet{OID_802_11_BSSID_LIST_SCAN, 4}, FixedSet{OID_802_11_SSID, 36},
                                           FixedSet{0xFF300000, 4}, FixedSet{0xFF100301, 4}));

TEST_F(MiniportTest, UnknownOidsAndDirectionsAreNotSupported)
{
    // Covers both an OID the driver does not know and, below, known OIDs used in a direction the
    // driver does not serve: CURRENT_ADDRESS is query-only and ADD_WEP is set-only.
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Query(0xFF999999, 64).status);
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Set(0x0D010209, Le32(2346)).status); // fragmentation threshold
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Set(OID_802_3_CURRENT_ADDRESS, Bytes(6)).status);
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Query(OID_802_11_ADD_WEP, 64).status);
    // Handle is called directly with request kind 7, so an unexpected kind also answers
    // NOT_SUPPORTED rather than failing some other way.
    EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, miniport.Handle({7, OID_802_3_CURRENT_ADDRESS, Bytes(6)}).status);
}

TEST_F(MiniportTest, CurrentAddressIsTheScenarioMac)
{
    // The MAC comes from the adapter settings the harness built the driver with. Changing
    // adapter.mac after construction would need a new driver from Another().
    EXPECT_EQ(Bytes(adapter.mac.begin(), adapter.mac.end()), Query(OID_802_3_CURRENT_ADDRESS, 6).data);
}

TEST_F(MiniportTest, SecurityModesAreRememberedAndRangeChecked)
{
    // Fresh driver defaults are open authentication with encryption disabled. Later tests rely on
    // that starting point.
    EXPECT_EQ(sim::kAuthOpen, Query32(OID_802_11_AUTHENTICATION_MODE));
    EXPECT_EQ(sim::kEncryptionDisabled, Query32(OID_802_11_WEP_STATUS));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, Set32(OID_802_11_AUTHENTICATION_MODE, sim::kAuthWpaPsk).status);
    EXPECT_EQ(NDIS_STATUS_SUCCESS, Set32(OID_802_11_WEP_STATUS, sim::kEncryptionAesEnabled).status);
    // Values outside the known range are refused with INVALID_DATA, not stored. The two reads at
    // the end show the earlier WPA-PSK and AES values survived three rejected sets.
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(OID_802_11_AUTHENTICATION_MODE, 9).status);
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(OID_802_11_WEP_STATUS, 2).status); // "key absent" is reported, not set
    // 3 is past the infrastructure modes the join tests use (0, 1 and 2).
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(OID_802_11_INFRASTRUCTURE_MODE, 3).status);
    EXPECT_EQ(sim::kAuthWpaPsk, Query32(OID_802_11_AUTHENTICATION_MODE));
    EXPECT_EQ(sim::kEncryptionAesEnabled, Query32(OID_802_11_WEP_STATUS));
}

// With associationInfo off, the driver refuses the WPA authentication mode and the TKIP cipher but
// still takes shared-key WEP. The setting is read when a driver is built, so a second driver is
// made from the changed adapter.
TEST_F(MiniportTest, AdapterWithoutWpaRefusesWpaModes)
{
    adapter.associationInfo = false;
    sim::Miniport plain = Another();
    auto set = [&](std::uint32_t oid, std::uint32_t value) { return plain.Handle({ndiswire::SetInformation, oid, Le32(value)}).status; };
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, set(OID_802_11_AUTHENTICATION_MODE, sim::kAuthWpaPsk));
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, set(OID_802_11_WEP_STATUS, sim::kEncryptionTkipEnabled));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, set(OID_802_11_AUTHENTICATION_MODE, sim::kAuthShared));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, set(OID_802_11_WEP_STATUS, sim::kEncryptionWepEnabled));
}

// One malformed ADD_WEP record with the status and bytesNeeded the driver must answer. bytesNeeded
// 0 means no size is reported.
struct BadWep {
    const char* what;
    Bytes record;
    std::uint32_t status;
    std::uint32_t bytesNeeded;
    friend void PrintTo(const BadWep& c, std::ostream* out) { *out << c.what; }
};

// Overwrites only the record's own Length member, leaving the key bytes and KeyLength consistent,
// to test which field the driver trusts.
Bytes WithLengthField(Bytes record, std::uint32_t length)
{
    WriteLe32(record.data(), length);
    return record;
}

// Cuts bytes off the end while the header still claims the full key.
Bytes Truncated(Bytes record, std::size_t size)
{
    record.resize(size);
    return record;
}

class BadWepTest : public simtest::MiniportHarness, public ::testing::WithParamInterface<BadWep> {};

TEST_P(BadWepTest, IsRefused)
{
    const ndiswire::Reply reply = Set(OID_802_11_ADD_WEP, GetParam().record);
    EXPECT_EQ(GetParam().status, reply.status) << GetParam().what;
    EXPECT_EQ(GetParam().bytesNeeded, reply.bytesNeeded) << GetParam().what;
}

// Worked sizes: "no header" is 11 bytes, one short of the 12-byte header, so 12 is needed. "Key
// cut short" claims a 13-byte key (12+13 = 25) but keeps only 20 bytes, so 25 is needed. "Length
// member wrong" says 48, but the needed size 17 = 12+5 comes from KeyLength. Key lengths 7 and 0
// are not among the accepted sizes. Index 4 is past slots 0 to 3. 0x40000000 marks a per-client
// key.
INSTANTIATE_TEST_SUITE_P(
    Records, BadWepTest,
    ::testing::Values(BadWep{"no header", Bytes(11), NDIS_STATUS_INVALID_LENGTH, 12},
                      BadWep{"7-byte key", WepRecord(0, "1234567"), NDIS_STATUS_INVALID_DATA, 0},
                      BadWep{"empty key", WepRecord(0, ""), NDIS_STATUS_INVALID_DATA, 0},
                      BadWep{"index 4", WepRecord(4, "12345"), NDIS_STATUS_INVALID_DATA, 0},
                      BadWep{"per-client key", WepRecord(0x40000000, "12345"), NDIS_STATUS_INVALID_DATA, 0},
                      BadWep{"key cut short", Truncated(WepRecord(1, "1234567890123"), 20), NDIS_STATUS_INVALID_LENGTH, 25},
                      BadWep{"Length member wrong", WithLengthField(WepRecord(1, "12345"), 48), NDIS_STATUS_INVALID_LENGTH, 17}));

TEST_F(MiniportTest, WepKeysOfEverySizeAreTakenWhole)
{
    // Key sizes 5, 13, 16 and 29 are each accepted. bytesWritten is the whole record: 17, 25, 28
    // and 41. 0x80000001 sets the transmit flag on slot 1, and the flag does not cause a refusal.
    for (const std::string key : {"12345", "1234567890123", "1234567890123456", "12345678901234567890123456789"}) {
        const ndiswire::Reply reply = Set(OID_802_11_ADD_WEP, WepRecord(0x80000001, key));
        EXPECT_EQ(NDIS_STATUS_SUCCESS, reply.status) << key.size();
        EXPECT_EQ(12 + key.size(), reply.bytesWritten);
    }
}

// Removal takes a bare slot number 0 to 3. The 0x80000000 transmit flag accepted by ADD_WEP is
// refused here.
TEST_F(MiniportTest, RemoveWepChecksTheIndex)
{
    EXPECT_EQ(NDIS_STATUS_SUCCESS, Set32(OID_802_11_REMOVE_WEP, 3).status);
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(OID_802_11_REMOVE_WEP, 4).status);
    EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Set32(OID_802_11_REMOVE_WEP, 0x80000000).status);
}

// Trace: slot 0 gets the right key without the transmit flag. Slot 2 gets a wrong key flagged as
// transmit, so the join fails. Re-adding slot 0 with the flag makes it the transmit key and the
// join succeeds. Removing slot 0 breaks it again. Re-adding slot 0 without the flag joins, so the
// transmit choice stayed on slot 0. RELOAD_DEFAULTS drops the link and every key.
TEST_F(MiniportTest, WepNetworkNeedsItsKeyAsTheTransmitKey)
{
    AddNetworks();
    Set32(OID_802_11_WEP_STATUS, sim::kEncryptionWepEnabled);
    Set(OID_802_11_ADD_WEP, WepRecord(0, std::string("\x01\x02\x03\x04\x05")));
    Set(OID_802_11_ADD_WEP, WepRecord(0x80000002, "wrong"));
    EXPECT_FALSE(Join("Wep")); // the transmit key is key 2
    Set(OID_802_11_ADD_WEP, WepRecord(0x80000000, std::string("\x01\x02\x03\x04\x05")));
    EXPECT_TRUE(Join("Wep"));
    Set32(OID_802_11_REMOVE_WEP, 0);
    EXPECT_FALSE(Join("Wep"));
    Set(OID_802_11_ADD_WEP, WepRecord(0, std::string("\x01\x02\x03\x04\x05")));
    EXPECT_TRUE(Join("Wep"));
    Set32(OID_802_11_RELOAD_DEFAULTS, 0);
    EXPECT_FALSE(miniport.IsAssociated());
    EXPECT_FALSE(Join("Wep")); // the keys went with the defaults
}

// Security settings to apply before trying to join one named network, with whether the join must
// succeed.
struct JoinCase {
    const char* ssid;
    std::uint32_t infrastructure, authentication, encryption;
    bool joins;
    friend void PrintTo(const JoinCase& c, std::ostream* out)
    {
        *out << c.ssid << " mode " << c.infrastructure << " auth " << c.authentication << " encryption " << c.encryption;
    }
};

class JoinTest : public MiniportTest, public ::testing::WithParamInterface<JoinCase> {};

// The three settings are applied before the SSID set, which triggers the join. Their statuses are
// not checked, so a refused value shows up only as a wrong join result.
TEST_P(JoinTest, NeedsMatchingModeAndSecurity)
{
    AddNetworks();
    Set32(OID_802_11_INFRASTRUCTURE_MODE, GetParam().infrastructure);
    Set32(OID_802_11_AUTHENTICATION_MODE, GetParam().authentication);
    Set32(OID_802_11_WEP_STATUS, GetParam().encryption);
    EXPECT_EQ(GetParam().joins, Join(GetParam().ssid));
}

// Mode 1 joins only infrastructure networks, 0 only the ad-hoc "Cell", and 2 takes "Cell" too. Psk
// offers TKIP and AES, so either cipher joins. Corp declares no cipher and accepts TKIP but not
// AES. WPA authentication against a PSK network fails. "Hidden" joins by its real name. "Nowhere"
// matches nothing.
INSTANTIATE_TEST_SUITE_P(Networks, JoinTest,
                         ::testing::Values(JoinCase{"Open", 1, sim::kAuthOpen, sim::kEncryptionDisabled, true},
                                           JoinCase{"Open", 1, sim::kAuthOpen, sim::kEncryptionWepEnabled, false},
                                           JoinCase{"Open", 1, sim::kAuthShared, sim::kEncryptionDisabled, false},
                                           JoinCase{"Open", 0, sim::kAuthOpen, sim::kEncryptionDisabled, false},
                                           JoinCase{"Cell", 0, sim::kAuthOpen, sim::kEncryptionDisabled, true},
                                           JoinCase{"Cell", 1, sim::kAuthOpen, sim::kEncryptionDisabled, false},
                                           JoinCase{"Cell", 2, sim::kAuthAutoSwitch, sim::kEncryptionDisabled, true},
                                           JoinCase{"Psk", 1, sim::kAuthWpaPsk, sim::kEncryptionTkipEnabled, true},
                                           JoinCase{"Psk", 1, sim::kAuthWpaPsk, sim::kEncryptionAesEnabled, true},
                                           JoinCase{"Psk", 1, sim::kAuthWpa, sim::kEncryptionTkipEnabled, false},
                                           JoinCase{"Psk", 1, sim::kAuthOpen, sim::kEncryptionDisabled, false},
                                           JoinCase{"Corp", 1, sim::kAuthWpa, sim::kEncryptionTkipEnabled, true},
                                           JoinCase{"Corp", 1, sim::kAuthWpa, sim::kEncryptionAesEnabled, false},
                                           JoinCase{"Hidden", 1, sim::kAuthOpen, sim::kEncryptionDisabled, true},
                                           JoinCase{"Nowhere", 1, sim::kAuthOpen, sim::kEncryptionDisabled, false}));

TEST_F(MiniportTest, LinkQueriesFailUntilJoinedThenTellTheStrongestNetwork)
{
    AddNetworks();
    ExpectNotReady(OID_802_11_RSSI, 4);
    ExpectNotReady(OID_802_11_BSSID, 6);
    ExpectNotReady(OID_802_11_SSID, 36);
    EXPECT_EQ(1u, Query32(OID_GEN_MEDIA_CONNECT_STATUS));
    ASSERT_TRUE(Join("Open"));
    EXPECT_EQ(-40, static_cast<std::int32_t>(Query32(OID_802_11_RSSI)));
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 2}), Query(OID_802_11_BSSID, 6).data);
    const Bytes ssid = Query(OID_802_11_SSID, 36).data;
    EXPECT_EQ(4u, ReadLe32(ssid.data()));
    EXPECT_EQ("Open", std::string(ssid.begin() + 4, ssid.begin() + 8));
    EXPECT_EQ(0u, Query32(OID_GEN_MEDIA_CONNECT_STATUS));
    EXPECT_EQ(540000u, Query32(OID_GEN_LINK_SPEED)); // 54 Mbit/s in 100 bit/s
    radio.SetSignal({2, 0, 0, 0, 0, 2}, -70);
    EXPECT_EQ(-70, static_cast<std::int32_t>(Query32(OID_802_11_RSSI)));
}

// The name length is taken from the record's own length field, so the check also fails if the
// reported name is longer than "Hidden".
TEST_F(MiniportTest, HiddenNetworkReportsItsRealName)
{
    AddNetworks();
    ASSERT_TRUE(Join("Hidden"));
    const Bytes ssid = Query(OID_802_11_SSID, 36).data;
    EXPECT_EQ("Hidden", std::string(ssid.begin() + 4, ssid.begin() + 4 + ReadLe32(ssid.data())));
}

// Each way of losing the link is tried from a fresh join. The loop first restores -40 dBm and
// infrastructure mode because the "out of range" and "ad-hoc mode" entries change them. "gone"
// must stay last since nothing adds the removed network back. -96 dBm counts as out of range,
// while -70 earlier still kept the link.
TEST_F(MiniportTest, LinkDropsWhenLeftOrWhenTheNetworkGoes)
{
    AddNetworks();
    const sim::MacAddress strongest{2, 0, 0, 0, 0, 2};
    const std::vector<std::pair<const char*, std::function<void()>>> leavers = {
        {"disassociate", [&] { Set32(OID_802_11_DISASSOCIATE, 0); }},
        {"reload defaults", [&] { Set32(OID_802_11_RELOAD_DEFAULTS, 0); }},
        {"ad-hoc mode", [&] { Set32(OID_802_11_INFRASTRUCTURE_MODE, 0); }},
        {"empty name", [&] { Set(OID_802_11_SSID, simtest::SsidRecord("")); }},
        {"out of range", [&] { radio.SetSignal(strongest, -96); }},
        {"gone", [&] { radio.Remove(strongest); }},
    };
    for (const auto& [what, leave] : leavers) {
        radio.SetSignal(strongest, -40);
        Set32(OID_802_11_INFRASTRUCTURE_MODE, 1);
        ASSERT_TRUE(Join("Open")) << what;
        ASSERT_EQ((Bytes{2, 0, 0, 0, 0, 2}), Query(OID_802_11_BSSID, 6).data) << what;
        leave();
        EXPECT_FALSE(miniport.IsAssociated()) << what;
        ExpectNotReady(OID_802_11_RSSI, 4);
    }
}

// Restart resets authentication and encryption to their defaults and clears the WEP keys.
// Re-enabling WEP alone is therefore not enough to rejoin "Wep".
TEST_F(MiniportTest, PluggingInAgainForgetsKeysModesAndLink)
{
    AddNetworks();
    Set32(OID_802_11_AUTHENTICATION_MODE, sim::kAuthShared);
    Set32(OID_802_11_WEP_STATUS, sim::kEncryptionWepEnabled);
    Set(OID_802_11_ADD_WEP, WepRecord(0x80000000, std::string("\x01\x02\x03\x04\x05")));
    ASSERT_TRUE(Join("Wep"));
    miniport.Restart();
    EXPECT_FALSE(miniport.IsAssociated());
    EXPECT_EQ(sim::kAuthOpen, Query32(OID_802_11_AUTHENTICATION_MODE));
    EXPECT_EQ(sim::kEncryptionDisabled, Query32(OID_802_11_WEP_STATUS));
    Set32(OID_802_11_WEP_STATUS, sim::kEncryptionWepEnabled);
    EXPECT_FALSE(Join("Wep"));
}

// Before any join, the record is just its 40-byte fixed part. A 1-byte query answers
// BUFFER_TOO_SHORT, a different status from the fixed-size OIDs. The request and response element
// lengths at offsets 16 and 32 are 0, and both offsets at 20 and 36 still point to 40, the end of
// the fixed part.
TEST_F(MiniportTest, AssociationInformationIsTheFixedPartUntilJoined)
{
    AddNetworks();
    const ndiswire::Reply probe = Query(OID_802_11_ASSOCIATION_INFORMATION, 1);
    EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, probe.status);
    EXPECT_EQ(40u, probe.bytesNeeded);
    const Bytes idle = Query(OID_802_11_ASSOCIATION_INFORMATION, 40).data;
    ASSERT_EQ(40u, idle.size());
    EXPECT_EQ(40u, ReadLe32(idle.data()));
    EXPECT_EQ(0u, ReadLe16(idle.data() + 4));
    EXPECT_EQ(0u, ReadLe32(idle.data() + 16));
    EXPECT_EQ(40u, ReadLe32(idle.data() + 20));
    EXPECT_EQ(0u, ReadLe32(idle.data() + 32));
    EXPECT_EQ(40u, ReadLe32(idle.data() + 36));
}

// After a WPA-PSK join with AES, the variable part is laid out back to back. Request elements
// start at 40, response elements follow them directly, and their end equals the size the probe
// asked for.
TEST_F(MiniportTest, AssociationInformationCarriesTheWpaElementTheStationSent)
{
    AddNetworks();
    Set32(OID_802_11_AUTHENTICATION_MODE, sim::kAuthWpaPsk);
    Set32(OID_802_11_WEP_STATUS, sim::kEncryptionAesEnabled);
    ASSERT_TRUE(Join("Psk"));
    const std::uint32_t needed = Query(OID_802_11_ASSOCIATION_INFORMATION, 1).bytesNeeded;
    const ndiswire::Reply reply = Query(OID_802_11_ASSOCIATION_INFORMATION, needed);
    ASSERT_EQ(NDIS_STATUS_SUCCESS, reply.status);
    const Bytes& info = reply.data;
    const std::uint32_t requestLength = ReadLe32(info.data() + 16);
    const std::uint32_t requestAt = ReadLe32(info.data() + 20);
    const std::uint32_t responseLength = ReadLe32(info.data() + 32);
    const std::uint32_t responseAt = ReadLe32(info.data() + 36);
    EXPECT_EQ(40u, requestAt);
    EXPECT_EQ(requestAt + requestLength, responseAt);
    EXPECT_EQ(needed, responseAt + responseLength);
    EXPECT_EQ(0x0001, ReadLe16(info.data() + 6) & 0x0003); // requested as a station of an ESS
    EXPECT_EQ(0u, ReadLe16(info.data() + 28));             // status: success
    const Bytes request(info.begin() + requestAt, info.begin() + requestAt + requestLength);
    const Bytes wpa{221, 22, 0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01, 0x00,
                    0x00, 0x50, 0xF2, 0x04, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02};
    // The expected element may sit anywhere among the request elements, so std::search is used
    // rather than a fixed offset.
    EXPECT_NE(request.end(), std::search(request.begin(), request.end(), wpa.begin(), wpa.end()));
    // The request elements begin with the SSID element: id 0, length 3, then "Psk".
    EXPECT_EQ((Bytes{0, 3, 'P', 's', 'k'}), Bytes(request.begin(), request.begin() + 5));
}

// The clock counts milliseconds here: 40000 ticks give 40 seconds' worth of frames. The 30 seconds
// before the join add nothing. Errors at 3 a minute over 40 seconds give 3*40/60 = 2. After the
// disassociate, another 40 seconds leave the sent count where it was.
TEST_F(MiniportTest, CountersMoveWithTheClockOnlyWhileJoined)
{
    AddNetworks();
    clock.Advance(30000);
    EXPECT_EQ(0u, ReadLe64(Query(OID_GEN_XMIT_OK, 8).data.data()));
    ASSERT_TRUE(Join("Open"));
    clock.Advance(40000);
    const std::uint64_t sent = ReadLe64(Query(OID_GEN_XMIT_OK, 8).data.data());
    const std::uint64_t received = ReadLe64(Query(OID_GEN_RCV_OK, 8).data.data());
    EXPECT_EQ(40 * traffic.txBytesPerSecond / 500, sent); // 500-byte frames
    EXPECT_EQ(40 * traffic.rxBytesPerSecond / 500, received);
    EXPECT_EQ(2u, Query32(OID_GEN_XMIT_ERROR)); // 3 a minute, each way
    EXPECT_EQ(2u, Query32(OID_GEN_RCV_ERROR));
    Set32(OID_802_11_DISASSOCIATE, 0);
    clock.Advance(40000);
    EXPECT_EQ(sent, ReadLe64(Query(OID_GEN_XMIT_OK, 8).data.data()));
}

// The counter is 8 bytes wide but also answers into 4 to 7 bytes with its low 32 bits. Capacity 6
// gets 4 bytes, 64 gets 8, and 3 is refused with the full 8 as the needed size.
TEST_F(MiniportTest, CounterAnswersEightBytesOrFourWhenThatIsAllThereIs)
{
    AddNetworks();
    ASSERT_TRUE(Join("Open"));
    clock.Advance(5000);
    for (const std::uint32_t oid : {OID_GEN_XMIT_OK, OID_GEN_RCV_OK}) {
        const ndiswire::Reply wide = Query(oid, 8);
        ASSERT_EQ(8u, wide.bytesWritten);
        const ndiswire::Reply narrow = Query(oid, 4);
        EXPECT_EQ(NDIS_STATUS_SUCCESS, narrow.status);
        ASSERT_EQ(4u, narrow.bytesWritten);
        EXPECT_EQ(static_cast<std::uint32_t>(ReadLe64(wide.data.data())), ReadLe32(narrow.data.data()));
        EXPECT_EQ(4u, Query(oid, 6).bytesWritten);
        EXPECT_EQ(8u, Query(oid, 64).bytesWritten);
        const ndiswire::Reply tooSmall = Query(oid, 3);
        EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, tooSmall.status);
        EXPECT_EQ(8u, tooSmall.bytesNeeded);
    }
}

TEST_F(MiniportTest, SupportedRatesFollowTheCapabilities)
{
    // Default capabilities give twelve rates in 500 kbit/s units, zero-padded to the fixed 16
    // bytes. The 32-byte buffer shows the reply is not padded further.
    EXPECT_EQ((Bytes{2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108, 0, 0, 0, 0}), Query(OID_802_11_SUPPORTED_RATES, 32).data);
    // The capability set is read when a driver is built, so a new driver is needed. With only 11b,
    // the four b rates are followed by twelve zero bytes.
    adapter.capabilities = sim::kMode11b;
    sim::Miniport onlyB = Another();
    EXPECT_EQ((Bytes{2, 4, 11, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              onlyB.Handle({ndiswire::QueryInformation, OID_802_11_SUPPORTED_RATES, Bytes(32)}).data);
}

} // namespace
