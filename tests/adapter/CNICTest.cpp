// The adapter object: monitor tick, presence, notifications, the connect
// window, scans, WEP keys and the small helpers the pages use.
#include "FakeMiniport.h"
#include "Le32.h"
#include "ScanRecordBuilder.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNIC.h"
#include "adapter/ZeroConfigControl.h"
#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

namespace {

// The adapter's NetCfgInstanceId; the fake driver is opened as "\\Device\\" followed by it.
const std::string Guid = "{0D1B2C3A-0000-4000-8000-000000000007}";
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0007";

std::string CodeText(std::uint32_t code) { return std::string(reinterpret_cast<const char*>(&code), 4); }

struct RecordingSink : NotificationSink {
    void OnNotification(std::uint32_t code) override { codes.push_back(CodeText(code)); }
    std::vector<std::string> codes;
};

// An adapter whose model reads succeed or fail as the test says.
struct TestNic : CNIC {
    // Counts each static read so tests can see when the adapter retries, and succeeds or fails as
    // staticWorks says; a failed read leaves the adapter absent.
    bool RefreshStatic() override
    {
        ++staticReads;
        return staticWorks;
    }
    // Fails with no link; with link it reports a change only when the adapter had been marked
    // disconnected, clears that mark, and sets rssi to -50, so a good read is told apart from the
    // -200 an unplug leaves.
    bool RefreshDynamic(bool& changed) override
    {
        if (!link)
            return false;
        changed = disconnected != 0;
        disconnected = 0;
        rssi = -50;
        return true;
    }
    int staticReads = 0;
    bool staticWorks = true;
    bool link = false;
};

class CNICTest : public ::testing::Test {
protected:
    // Answers the MAC address and both counters with eight zero bytes, and accepts each set
    // request the tests send with an empty reply; the driver records requests so tests can inspect
    // them.
    CNICTest()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + Key, true);
        registry.WriteText("NetCfgInstanceId", Guid);
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E});
        driver.Answer(OID_GEN_XMIT_OK, std::vector<std::uint8_t>(8, 0));
        driver.Answer(OID_GEN_RCV_OK, std::vector<std::uint8_t>(8, 0));
        for (std::uint32_t oid : {OID_802_11_BSSID_LIST_SCAN, OID_802_11_DISASSOCIATE, OID_802_11_ADD_WEP,
                                  OID_802_11_REMOVE_WEP, OID_802_11_WEP_STATUS, OID_802_11_AUTHENTICATION_MODE})
            driver.Handle(oid, [](const ndiswire::Request&) { return ndiswire::Reply{}; });
    }

    // Attaches, enables notifications so held-back codes are delivered, then clears them, so each
    // test sees only what its own steps cause.
    void AttachAndDeliver()
    {
        ASSERT_TRUE(nic.Attach(&sink, Key));
        nic.EnableNotifications(true);
        sink.codes.clear();
    }

    TempMachineRoot root;
    ScopedVirtualClock clock{100000};
    // Declared before nic, so the driver exists when Attach opens it and is destroyed after the
    // adapter.
    FakeMiniport driver{"\\Device\\" + Guid};
    RecordingSink sink;
    TestNic nic;
};

TEST_F(CNICTest, AttachRunsOneTickAndHoldsNotificationsUntilEnabled)
{
    // A null sink makes Attach fail.
    EXPECT_FALSE(nic.Attach(nullptr, Key));
    ASSERT_TRUE(nic.Attach(&sink, Key));
    EXPECT_EQ(Guid, nic.DeviceName());
    EXPECT_EQ("\\Device\\" + Guid, nic.AdapterName());
    EXPECT_TRUE(nic.IsPresent());
    // Attach has already run one tick: one static read, and the adapter is present.
    EXPECT_EQ(1, nic.staticReads);
    EXPECT_EQ("00:0A:0B:0C:0D:0E", CNIC::FormatMac(nic.macAddress));
    // Nothing is delivered while notifications are disabled.
    EXPECT_TRUE(sink.codes.empty());

    nic.Notify(NotifyStaticRead); // raised twice while disabled: delivered once
    ASSERT_TRUE(nic.EnableNotifications(true));
    EXPECT_EQ((std::vector<std::string>{"hang", "iang"}), sink.codes);
    EXPECT_EQ(0u, nic.PendingNotifications());
    // Enabling again succeeds but delivers nothing more: the count stays at two.
    EXPECT_TRUE(nic.EnableNotifications(true));
    EXPECT_EQ(2u, sink.codes.size());
}

TEST_F(CNICTest, UnplugAndPlugAgain)
{
    nic.link = true;
    AttachAndDeliver();
    // With link up, the tick's dynamic read clears the disconnected mark.
    clock.Advance(1000);
    EXPECT_EQ(0u, nic.disconnected);
    sink.codes.clear();

    // On the next tick the adapter closes, is marked disconnected, gets the -200 rssi and reports
    // "jang" then "iang".
    driver.SetPresent(false);
    clock.Advance(1000);
    EXPECT_FALSE(nic.IsPresent());
    EXPECT_FALSE(nic.IsOpen());
    EXPECT_EQ(1u, nic.disconnected);
    EXPECT_EQ(-200, nic.rssi);
    EXPECT_EQ((std::vector<std::string>{"jang", "iang"}), sink.codes);

    sink.codes.clear();
    driver.SetPresent(true);
    // Clears the request log first, so the scan-list check below sees only requests made by the
    // replug tick.
    driver.ClearRequests();
    clock.Advance(1000);
    EXPECT_TRUE(nic.IsPresent());
    // Plugging in again reads the static properties again: one read at attach plus this one.
    EXPECT_EQ(2, nic.staticReads);
    EXPECT_EQ((std::vector<std::string>{"hang", "iang"}), sink.codes);
    EXPECT_FALSE(driver.RequestsFor(OID_802_11_BSSID_LIST).empty()); // the same tick reads the scan list
}

TEST_F(CNICTest, AnAdapterWhoseStaticPropertiesCannotBeReadStaysAbsent)
{
    nic.staticWorks = false;
    AttachAndDeliver();
    EXPECT_FALSE(nic.IsPresent());
    // Each tick retries the static read: one at attach plus three one-second ticks gives 4.
    clock.Advance(3000);
    EXPECT_EQ(4, nic.staticReads);
    EXPECT_FALSE(nic.IsPresent());
}

TEST_F(CNICTest, AConnectInsideTheConnectWindowRunsOnTheFirstTickAfterIt)
{
    AttachAndDeliver(); // last connect counts as 1000 ms before construction
    EXPECT_TRUE(nic.IsInConnectWindow());
    // Inside the window Connect returns false and is held as deferred; with the last connect
    // counted 1000 ms back, it runs on the tick that finds 3000 ms have passed.
    EXPECT_FALSE(nic.Connect());
    EXPECT_TRUE(nic.IsConnectDeferred());
    clock.Advance(1000);
    EXPECT_TRUE(nic.IsConnectDeferred()); // 2000 ms since
    clock.Advance(1000);
    EXPECT_FALSE(nic.IsConnectDeferred()); // 3000 ms: run by the tick
    EXPECT_TRUE(nic.IsInConnectWindow());   // and a new window opened
}

TEST_F(CNICTest, DisassociateSendsNothingWhileDisconnected)
{
    AttachAndDeliver();
    // While disconnected Disassociate reports success but sends no request.
    EXPECT_TRUE(nic.Disassociate());
    EXPECT_TRUE(driver.RequestsFor(OID_802_11_DISASSOCIATE).empty());
    nic.link = true;
    clock.Advance(1000);
    const std::uint64_t before = clock.Now();
    // Once linked, one request is sent and the virtual clock moves 1000 ms during the call.
    EXPECT_TRUE(nic.Disassociate());
    EXPECT_EQ(1u, driver.RequestsFor(OID_802_11_DISASSOCIATE).size());
    EXPECT_EQ(before + 1000, clock.Now());
}

TEST_F(CNICTest, WepKeysGoAsHeaderAndKeyBytesAndTheRestAreRemoved)
{
    AttachAndDeliver();
    CNICProfile profile;
    profile.UsePrivacy = 1;
    // Ten hex digits make a five-byte key in key slot 1, whose last byte is 0x05.
    ASSERT_TRUE(profile.SetKeyText(1, 0, "0102030405"));
    ASSERT_TRUE(profile.SetDefaultKeyIndex(1));
    ASSERT_TRUE(profile.SetAuthenticationMode(1));
    driver.ClearRequests();
    ASSERT_TRUE(nic.ApplyWepKeys(profile));

    std::vector<std::uint32_t> oids;
    for (const ndiswire::Request& request : driver.Requests())
        oids.push_back(request.oid);
    // Three removals surround the single add, and the WEP status and authentication mode go last.
    EXPECT_EQ((std::vector<std::uint32_t>{OID_802_11_REMOVE_WEP, OID_802_11_ADD_WEP, OID_802_11_REMOVE_WEP,
                                          OID_802_11_REMOVE_WEP, OID_802_11_WEP_STATUS, OID_802_11_AUTHENTICATION_MODE}),
              oids);
    const ndiswire::Request& add = driver.Requests()[1];
    // 17 bytes: a 12-byte header of length, key index and key length at offsets 0, 4 and 8, then
    // the five key bytes at 12 to 16.
    ASSERT_EQ(17u, add.buffer.size());
    EXPECT_EQ(17u, ReadLe32(add.buffer.data()));           // Length: header and key
    // The high bit 0x80000000 is set together with the index 1.
    EXPECT_EQ(0x80000001u, ReadLe32(add.buffer.data() + 4)); // transmit key 1
    EXPECT_EQ(5u, ReadLe32(add.buffer.data() + 8));
    EXPECT_EQ(0x05, add.buffer[16]);
    EXPECT_EQ(Le32(0), driver.Requests()[4].buffer);         // WEP on
    EXPECT_EQ(Le32(1), driver.Requests()[5].buffer);         // shared key

    clock.Advance(3000); // outside the connect window nothing is sent
    driver.ClearRequests();
    // Outside the window the call fails and the request log stays empty.
    EXPECT_FALSE(nic.ApplyWepKeys(profile));
    EXPECT_TRUE(driver.Requests().empty());
}

TEST_F(CNICTest, ThePeriodicScanWaitsFiveSecondsAfterTheLastRequest)
{
    AttachAndDeliver();
    driver.ClearRequests();
    nic.SetLastScanRequest(clock.TickCount() + 58000); // a user scan two seconds before the timer
    // The periodic scan falls due here, but the last request was only 2000 ms ago, so nothing is
    // sent; one period later it is 62000 ms ago and one scan goes out.
    clock.Advance(60000);
    EXPECT_TRUE(driver.RequestsFor(OID_802_11_BSSID_LIST_SCAN).empty());
    clock.Advance(60000);
    EXPECT_EQ(1u, driver.RequestsFor(OID_802_11_BSSID_LIST_SCAN).size());
}

TEST_F(CNICTest, TransmitAndReceiveCountersAcceptFourOrEightBytes)
{
    AttachAndDeliver();
    // Eight bytes whose first four read 1: the total of 1 shows that only the low four bytes
    // count; a two-byte answer makes Sample fail.
    driver.Answer(OID_GEN_XMIT_OK, {1, 0, 0, 0, 9, 9, 9, 9});
    driver.Answer(OID_GEN_RCV_OK, {2, 0, 0, 0});
    ASSERT_TRUE(nic.Sample());
    EXPECT_EQ(1u, nic.GetTotals().transmit);
    EXPECT_EQ(2u, nic.GetTotals().receive);
    driver.Answer(OID_GEN_RCV_OK, {2, 0});
    EXPECT_FALSE(nic.Sample());
}

TEST_F(CNICTest, AChangeOfZeroConfigurationIsNotifiedOnce)
{
    AttachAndDeliver();
    // Counts "lang" codes in everything delivered so far.
    const auto langs = [this] { return std::count(sink.codes.begin(), sink.codes.end(), "lang"); };
    ASSERT_TRUE(InstallHostService(ZeroConfigControl::ServiceName, "Wireless Zero Configuration"));
    ASSERT_TRUE(SetServiceState(ZeroConfigControl::ServiceName, SERVICE_RUNNING));
    // The next tick sees the service running and notifies once; a tick that finds it unchanged
    // adds nothing, and stopping it notifies again.
    clock.Advance(1000);
    EXPECT_TRUE(nic.IsZeroConfigActive());
    EXPECT_EQ(1, langs());
    clock.Advance(1000);
    EXPECT_EQ(1, langs()); // unchanged: nothing new

    ASSERT_TRUE(SetServiceState(ZeroConfigControl::ServiceName, SERVICE_STOPPED));
    clock.Advance(1000);
    EXPECT_FALSE(nic.IsZeroConfigActive());
    EXPECT_EQ(2, langs());
}

class CNICScanListTest : public CNICTest {
protected:
    CNICScanListTest() { nic.allowedChannels = {1, 6, 11}; }

    // Fails the read itself while still telling the list's size, or answers with nothing written.
    void AnswerListWith(std::uint32_t size, std::uint32_t status)
    {
        // A buffer smaller than size gets INVALID_LENGTH with size as the bytes needed; a large
        // enough one gets status with nothing written, so each read is a size query and then a
        // read.
        driver.Handle(OID_802_11_BSSID_LIST, [size, status](const ndiswire::Request& request) {
            ndiswire::Reply reply;
            reply.status = request.buffer.size() < size ? NDIS_STATUS_INVALID_LENGTH : status;
            reply.bytesNeeded = size;
            return reply;
        });
    }
    // A plain record named "Plain", then an extended one named "Extended" with a WPA element.
    static std::vector<std::uint8_t> OneOfEachRecord() { return CountedScanList({PlainRecord(), ExtendedWpaRecord()}); }
    static std::vector<std::uint8_t> PlainRecord() { return ScanRecordBuilder(ScanRecordBuilder::Form::Plain).Ssid("Plain").Bytes(); }
    static std::vector<std::uint8_t> ExtendedWpaRecord()
    {
        return ScanRecordBuilder(ScanRecordBuilder::Form::Extended)
            .Ssid("Extended")
            .Bssid({0x00, 0x11, 0x22, 0x33, 0x44, 0x66})
            .Element(kVendorElementId, WpaElementBody(2, {2}, {2}))
            .Bytes();
    }
    // Each entry's SSID text, with " (WPA)" added when the entry has a WPA element.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const CNICBSSDescription& entry : nic.Entries())
            names.push_back(entry.SsidText() + (entry.Wpa() ? " (WPA)" : ""));
        return names;
    }
};

// A driver that answers association information lists extended records;
// one that does not lists plain 104-byte ones, which are too short to pass
// as extended, while only the extended reading finds a WPA element.
TEST_F(CNICScanListTest, RecordsAreExtendedOnlyWhenTheDriverAnswersAssociationInformation)
{
    const struct {
        bool associationInfo;
        std::vector<std::string> listed;
    } cases[] = {{true, {"Extended (WPA)"}}, {false, {"Plain", "Extended"}}};
    AttachAndDeliver();
    for (const auto& c : cases) {
        // Empties the list between cases, so the second reading is not merged with the first.
        nic.Clear();
        if (c.associationInfo)
            driver.Answer(OID_802_11_ASSOCIATION_INFORMATION, std::vector<std::uint8_t>(40, 0));
        else
            driver.Remove(OID_802_11_ASSOCIATION_INFORMATION);
        // Both cases get the same bytes; only the association answer differs.
        driver.Answer(OID_802_11_BSSID_LIST, OneOfEachRecord());
        EXPECT_TRUE(nic.ReadScanList()) << c.associationInfo;
        EXPECT_EQ(c.listed, Names()) << c.associationInfo;
    }
}

TEST_F(CNICScanListTest, AFailedReadEmptiesTheListAndAnEmptyAnswerIsNoRead)
{
    AttachAndDeliver();
    driver.Answer(OID_802_11_BSSID_LIST, OneOfEachRecord());
    ASSERT_TRUE(nic.ReadScanList());
    ASSERT_EQ(2u, nic.Entries().size());

    AnswerListWith(300, NDIS_STATUS_SUCCESS); // nothing written
    EXPECT_FALSE(nic.ReadScanList());
    // A successful answer with nothing written leaves the two earlier entries in place.
    EXPECT_EQ(2u, nic.Entries().size());

    AnswerListWith(300, NDIS_STATUS_FAILURE);
    EXPECT_FALSE(nic.ReadScanList());
    // A failed read, by contrast, empties the list.
    EXPECT_TRUE(nic.Entries().empty());
}

// A failed read leaves the scan requested without asking again every tick:
// the next request, the user's or the periodic one, reads again.
TEST_F(CNICScanListTest, AFailedReadWaitsForTheNextScanRequest)
{
    // Set before attaching, so the adapter's first tick reads and fails.
    AnswerListWith(300, NDIS_STATUS_FAILURE);
    AttachAndDeliver(); // the adapter is found: its first tick reads and fails
    driver.ClearRequests();
    // Five ticks send no list request, yet the scan stays requested.
    clock.Advance(5 * CNIC::MonitorIntervalMs);
    EXPECT_TRUE(driver.RequestsFor(OID_802_11_BSSID_LIST).empty());
    EXPECT_TRUE(nic.IsScanRequested());

    driver.Answer(OID_802_11_BSSID_LIST, OneOfEachRecord());
    nic.SetScanRequested(true);
    clock.Advance(CNIC::MonitorIntervalMs);
    EXPECT_EQ((std::vector<std::string>{"Plain", "Extended"}), Names()) << "the user's request";
    EXPECT_FALSE(nic.IsScanRequested());

    // Fails again and lets one tick use up the request, so the next scan period starts with no
    // read pending.
    AnswerListWith(300, NDIS_STATUS_FAILURE);
    nic.SetScanRequested(true);
    clock.Advance(CNIC::MonitorIntervalMs);
    driver.ClearRequests();
    clock.Advance(CNIC::ScanIntervalMs);
    EXPECT_EQ(2u, driver.RequestsFor(OID_802_11_BSSID_LIST).size()) << "one size query and one read a scan period";
}

TEST(CNICHelpersTest, SignalPercentAndItsDisplay)
{
    // The ends: -200 and below give 0, -10 and above give 100; -85 and -105 fix two points
    // between.
    const std::pair<int, int> percents[] = {{-200, 0}, {-300, 0}, {-10, 100}, {0, 100}, {-85, 60}, {-105, 50}};
    for (const auto& [rssi, percent] : percents)
        EXPECT_EQ(percent, CNICDynamicProperty::SignalPercentFor(rssi)) << rssi;
    // 70 and below are shown unchanged, 72 is shown as 90, and 80 reaches 100.
    const std::pair<int, int> shown[] = {{80, 100}, {72, 90}, {70, 70}, {0, 0}, {100, 100}};
    for (const auto& [percent, display] : shown)
        EXPECT_EQ(display, CNICDynamicProperty::DisplayedSignal(static_cast<std::uint8_t>(percent))) << percent;
}

TEST(CNICHelpersTest, SsidTextIsBoundedToThirtyTwoBytes)
{
    // A record holds a 4-byte length and then 32 SSID bytes; a length of 200 is cut to 32, and a
    // length of 3 gives "abc".
    std::array<std::uint8_t, 36> record{};
    WriteLe32(record.data(), 200);
    for (int i = 0; i < 32; ++i)
        record[4 + i] = static_cast<std::uint8_t>('a' + i % 26);
    EXPECT_EQ(32u, CNIC::SsidToText(record).size());
    WriteLe32(record.data(), 3);
    EXPECT_EQ("abc", CNIC::SsidToText(record));
}

TEST(CNICHelpersTest, NameFilter)
{
    CNIC nic;
    const std::string home = "Home", lower = "home";
    // A null name always matches; a real name fails while no filter is set.
    EXPECT_TRUE(nic.MatchesNameFilter(nullptr));
    EXPECT_FALSE(nic.MatchesNameFilter(&home)); // no filter set
    // With 0 the filter ignores case ("HOME" matches "Home"); with 1 the case must match, and an
    // empty name still matches.
    nic.SetNameFilter("HOME", 0);
    EXPECT_TRUE(nic.MatchesNameFilter(&home));
    nic.SetNameFilter("Home", 1);
    EXPECT_TRUE(nic.MatchesNameFilter(&home));
    EXPECT_FALSE(nic.MatchesNameFilter(&lower));
    const std::string empty;
    EXPECT_TRUE(nic.MatchesNameFilter(&empty));
}

} // namespace
