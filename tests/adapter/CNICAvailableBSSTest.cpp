// The scan list: which records are listed, how entries are updated, aged and
// merged, and what each entry works out from its record.
#include "ScanRecordBuilder.h"

#include "adapter/CNICAvailableBSS.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Form = ScanRecordBuilder::Form;
using Bytes = std::vector<std::uint8_t>;

// A scan list whose adapter refuses the channels in `refused`.
class TestScanList : public CNICAvailableBSS {
public:
    // The adapter's channel check is stood in for by the refused set.
    bool AcceptsChannel(std::uint8_t channel) const override { return !refused.contains(channel); }
    std::set<std::uint8_t> refused;
};

class ScanListTest : public ::testing::Test {
protected:
    // The records are concatenated into one buffer with their count; the return is the list's
    // count after the merge, as the tests below read it.
    int Merge(std::initializer_list<Bytes> records, Form form = Form::Extended)
    {
        const Bytes buffer = Concatenate(records);
        const auto count = static_cast<std::uint32_t>(records.size());
        return form == Form::Plain ? list.MergePlain(count, buffer.data(), buffer.size())
                                   : list.MergeExtended(count, buffer.data(), buffer.size());
    }
    // Fails the test unless the list holds exactly one entry, then returns it.
    const CNICBSSDescription& Only()
    {
        EXPECT_EQ(1, list.Count());
        return list.EntryAt(0);
    }
    std::string NameAt(int index) { return list.EntryAt(index).SsidText(); }

    // Virtual time starts at 10000 ms, which is the FirstSeen of anything merged before an
    // Advance.
    ScopedVirtualClock clock{10000};
    TestScanList list;
};

// Network n has BSSID 00:11:22:33:44:n.
ScanRecordBuilder Network(std::uint8_t last, const std::string& name, Form form = Form::Extended)
{
    return ScanRecordBuilder(form).Bssid({0x00, 0x11, 0x22, 0x33, 0x44, last}).Ssid(name);
}

struct FilterCase {
    const char* what;
    std::function<void(ScanRecordBuilder&)> change;
    bool listed;
};

TEST_F(ScanListTest, ListsOnlyVisibleUnicastNetworksOnAcceptedChannels)
{
    // 2462000 kHz is channel 11: 2412 MHz plus 5 MHz for each channel above 1.
    list.refused = {11};
    const FilterCase cases[] = {
        {"ordinary network", [](ScanRecordBuilder&) {}, true},
        {"one-byte name", [](ScanRecordBuilder& r) { r.Ssid("x"); }, true},
        {"32-byte name", [](ScanRecordBuilder& r) { r.Ssid(std::string(32, 'n')); }, true},
        {"empty name", [](ScanRecordBuilder& r) { r.Ssid(""); }, false},
        {"name length 33", [](ScanRecordBuilder& r) { r.Ssid(std::string(32, 'n'), 33); }, false},
        {"zero byte in name", [](ScanRecordBuilder& r) { r.Ssid(std::string("ab\0cd", 5)); }, false},
        {"zero at the last name byte", [](ScanRecordBuilder& r) { r.Ssid(std::string("abc\0", 4)); }, false},
        {"group address", [](ScanRecordBuilder& r) { r.Bssid({0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}); }, false},
        {"zero address", [](ScanRecordBuilder& r) { r.Bssid({0, 0, 0, 0, 0, 0}); }, false},
        {"locally administered address", [](ScanRecordBuilder& r) { r.Bssid({0x02, 0, 0, 0, 0, 0}); }, true},
        {"refused channel", [](ScanRecordBuilder& r) { r.FrequencyKHz(2462000); }, false},
    };
    // Plain and extended records must be filtered alike.
    for (const Form form : {Form::Plain, Form::Extended}) {
        for (const FilterCase& c : cases) {
            // Clearing first makes Merge's count cover this one record only.
            list.Clear();
            ScanRecordBuilder record = Network(1, "network", form);
            c.change(record);
            EXPECT_EQ(c.listed ? 1 : 0, Merge({record.Bytes()}, form))
                << c.what << (form == Form::Plain ? " (plain)" : " (extended)");
        }
    }
}

// The base list refuses the channel of a record the builder leaves at its default frequency, so
// nothing is listed without an override.
TEST(ScanListComponentTest, AcceptsNoChannelOfItsOwn)
{
    ScopedVirtualClock clock;
    CNICAvailableBSS list;
    const Bytes record = Network(1, "network").Bytes();
    EXPECT_EQ(0, list.MergeExtended(1, record.data(), record.size()));
}

TEST_F(ScanListTest, KnownNetworksAreUpdatedInPlaceAndNewOnesAppended)
{
    Merge({Network(1, "first").Rssi(-70).Bytes(), Network(2, "second").Bytes()});
    clock.Advance(700);
    // Traced: BSSID 1 is known, so its entry keeps index 0 and FirstSeen 10000 but takes the new
    // name, RSSI and LastSeen 10700; "third" is appended; "second", absent from this report, keeps
    // LastSeen 10000.
    EXPECT_EQ(3, Merge({Network(3, "third").Bytes(), Network(1, "first renamed").Rssi(-40).Bytes()}));

    EXPECT_EQ("first renamed", NameAt(0));
    EXPECT_EQ("second", NameAt(1));
    EXPECT_EQ("third", NameAt(2));
    const CNICBSSDescription& updated = list.EntryAt(0);
    EXPECT_EQ(-40, updated.Rssi());
    EXPECT_EQ(10000u, updated.FirstSeen());
    EXPECT_EQ(10700u, updated.LastSeen());
    EXPECT_EQ(10000u, list.EntryAt(1).LastSeen());
}

TEST_F(ScanListTest, EntryIsRemovedOnlyWhenUnseenOverASecondAndOlderThanFiveSeconds)
{
    Merge({Network(1, "seen once").Bytes(), Network(2, "kept fresh").Bytes()});
    clock.Advance(4500);
    Merge({Network(2, "kept fresh").Bytes()});

    // Removal needs both an age above 5000 ms and more than 1000 ms unseen. "seen once" is 5000 ms
    // old here and stays; at 15001 ms it goes.
    clock.Advance(500); // 5000 ms old, 5000 ms unseen: not yet older than 5000 ms
    EXPECT_EQ(2, Merge({}));
    clock.Advance(1); // 5001 ms old
    EXPECT_EQ(1, Merge({}));
    EXPECT_EQ("kept fresh", NameAt(0));

    // "kept fresh" was last seen at 14500 ms; at 15500 ms it is unseen for exactly 1000 ms and
    // stays, and one ms later it goes.
    clock.Advance(499); // 5500 ms old, unseen for exactly 1000 ms
    EXPECT_EQ(1, Merge({}));
    clock.Advance(1);
    EXPECT_EQ(0, Merge({}));
}

TEST_F(ScanListTest, AgeingKeepsTheOrderOfTheRest)
{
    Merge({Network(1, "a").Bytes(), Network(2, "b").Bytes(), Network(3, "c").Bytes()});
    clock.Advance(5001);
    // After 5001 ms, b is unreported and removed, while a and c keep their relative order.
    EXPECT_EQ(2, Merge({Network(1, "a").Bytes(), Network(3, "c").Bytes()}));
    EXPECT_EQ("a", NameAt(0));
    EXPECT_EQ("c", NameAt(1));
}

TEST_F(ScanListTest, AdHocCellsOfOneNameAndFrequencyBecomeOneEntryWithTheNewestData)
{
    Merge({Network(1, "infra").Bytes(), Network(2, "cell").AdHoc().Rssi(-80).Bytes()});
    clock.Advance(500);
    // The new ad hoc report of "cell" on the same frequency replaces the old entry's data in its
    // place, index 1: BSSID 3, RSSI -50, and FirstSeen 10500 rather than 10000.
    EXPECT_EQ(2, Merge({Network(3, "cell").AdHoc().Rssi(-50).Bytes()}));

    const CNICBSSDescription& cell = list.EntryAt(1);
    EXPECT_EQ((MacAddress{0x00, 0x11, 0x22, 0x33, 0x44, 3}), cell.Bssid());
    EXPECT_EQ(-50, cell.Rssi());
    EXPECT_EQ(10500u, cell.FirstSeen());
    EXPECT_EQ("infra", NameAt(0));
}

TEST_F(ScanListTest, AdHocCellsReportedTogetherKeepTheFirst)
{
    // Two matching cells in one report: the second is dropped and the first's RSSI -80 stays.
    EXPECT_EQ(1, Merge({Network(1, "cell").AdHoc().Rssi(-80).Bytes(), Network(2, "cell").AdHoc().Bytes()}));
    EXPECT_EQ(-80, Only().Rssi());
}

TEST_F(ScanListTest, OnlyAdHocCellsWithTheSameNameAndFrequencyAreMerged)
{
    EXPECT_EQ(2, Merge({Network(1, "ap").Bytes(), Network(2, "ap").Bytes()})) << "infrastructure";
    list.Clear();
    EXPECT_EQ(2, Merge({Network(1, "cell").AdHoc().Bytes(), Network(2, "cell").Bytes()})) << "ad hoc and infrastructure";
    list.Clear();
    EXPECT_EQ(2, Merge({Network(1, "cell").AdHoc().Bytes(), Network(2, "cell").AdHoc().FrequencyKHz(2412000).Bytes()}))
        << "other frequency";
    list.Clear();
    EXPECT_EQ(2, Merge({Network(1, "cell").AdHoc().Bytes(), Network(2, "cell2").AdHoc().Bytes()})) << "other name";
}

struct BandCase {
    std::uint32_t networkType;
    std::uint32_t frequencyKHz;
    std::vector<std::uint8_t> rates;
    std::uint8_t channel;
    std::uint32_t band;
};

TEST_F(ScanListTest, ChannelAndBandFollowNetworkTypeFrequencyAndRates)
{
    // The 0x80 bit marks a basic rate in units of 500 kbit/s, so 0x8C and 0x0C are both 6 Mbit/s.
    const std::vector<std::uint8_t> bRates = {0x82, 0x84, 0x8B, 0x96};
    const BandCase cases[] = {
        {1, 2484000, bRates, 14, 2},
        {1, 2412000, {0x82, 0x84, 0x8C}, 1, 4},       // basic 6 Mbit/s
        {3, 2437000, {0x82, 0x84, 0x0C, 0x12}, 6, 4}, // 6 Mbit/s
        {3, 2437000, bRates, 6, 2},
        {1, 5180000, bRates, 36, 8},
        {3, 4920000, bRates, 240, 8},
        {2, 5180000, bRates, 36, 8},
        {0, 2437000, {0x8C}, 0, 1}, // frequency hopping
        {1, 2437000, {2, 4, 11, 22, 36, 48, 72, 96, 12}, 6, 2}, // 6 Mbit/s only as the 9th rate
        {7, 2437000, {0x8C}, 6, 0}, // unknown type: the new entry's band stays 0
    };
    for (const BandCase& c : cases) {
        list.Clear();
        Merge({Network(1, "net").NetworkType(c.networkType).FrequencyKHz(c.frequencyKHz).Rates(c.rates).Bytes()});
        EXPECT_EQ(c.channel, Only().Channel()) << c.networkType << " " << c.frequencyKHz;
        EXPECT_EQ(c.band, Only().Band()) << c.networkType << " " << c.frequencyKHz;
    }
}

TEST_F(ScanListTest, UnknownNetworkTypeKeepsTheBandOfTheEntry)
{
    Merge({Network(1, "net").NetworkType(2).FrequencyKHz(5180000).Bytes()});
    Merge({Network(1, "net").NetworkType(9).FrequencyKHz(2437000).Bytes()});
    // The update with unknown type 9 keeps band 8 from the first report, while the channel follows
    // the new frequency: 2437000 kHz gives 6.
    EXPECT_EQ(8u, Only().Band());
    EXPECT_EQ(6, Only().Channel());
}

struct WpaCase {
    const char* what;
    bool adHoc;
    std::vector<std::vector<std::uint8_t>> vendorElements;
    std::uint32_t keyManagement;
    std::uint32_t cipher;
    std::uint32_t wpa;
};

TEST_F(ScanListTest, WpaElementGivesKeyManagementAndCipher)
{
    // Traced over the table: PSK gives key management 8 and 802.1X gives 4, TKIP gives cipher 2
    // and AES 4; an ad hoc cell gets key management 16 and its cipher from the group suite, the
    // first argument. Wpa is 1 in exactly the rows where both key management and cipher come out
    // nonzero.
    const WpaCase cases[] = {
        {"PSK and 802.1X, TKIP and AES", false, {WpaElementBody(2, {2, 4}, {2, 1})}, 12, 6, 1},
        {"PSK, TKIP", false, {WpaElementBody(4, {2}, {2})}, 8, 2, 1},
        {"802.1X, AES", false, {WpaElementBody(2, {4}, {1})}, 4, 4, 1},
        {"no key management suite", false, {WpaElementBody(2, {2}, {})}, 0, 2, 0},
        {"unknown suites only", false, {WpaElementBody(2, {5}, {3})}, 0, 0, 0},
        {"ad hoc, AES group", true, {WpaElementBody(4, {2}, {2})}, 16, 4, 1},
        {"ad hoc, TKIP group", true, {WpaElementBody(2, {4}, {1})}, 16, 2, 1},
        {"ad hoc, WEP group", true, {WpaElementBody(1, {4}, {1})}, 16, 0, 0},
        {"short vendor element first", false, {{0x00, 0x50, 0xF2, 0x02, 0x01}, WpaElementBody(2, {4}, {2})}, 8, 4, 1},
        {"only the first WPA element", false, {WpaElementBody(2, {4}, {2}), WpaElementBody(2, {2}, {1})}, 8, 4, 1},
        {"no vendor element", false, {}, 0, 0, 0},
    };
    for (const WpaCase& c : cases) {
        list.Clear();
        // An SSID element and a rates element precede the vendor elements, so the parser must walk
        // past them.
        ScanRecordBuilder record = Network(1, "net").Privacy(1).Infrastructure(c.adHoc ? 0 : 1);
        record.Element(0, {'n', 'e', 't'}).Element(1, {0x82, 0x84});
        for (const auto& body : c.vendorElements)
            record.Element(kVendorElementId, body);
        Merge({record.Bytes()});
        EXPECT_EQ(c.keyManagement, Only().KeyManagement()) << c.what;
        EXPECT_EQ(c.cipher, Only().Cipher()) << c.what;
        EXPECT_EQ(c.wpa, Only().Wpa()) << c.what;
    }
}

TEST_F(ScanListTest, WpaComesOnlyFromVendorElementsOfExtendedRecords)
{
    const Bytes body = WpaElementBody(2, {2}, {2});
    // Element 48 is not a vendor element, so its WPA-shaped body sets nothing.
    Merge({Network(1, "net").Element(48, body).Bytes()});
    EXPECT_EQ(0u, Only().Wpa());

    list.Clear();
    Bytes plain = Network(1, "net", Form::Plain).Bytes();
    const Bytes extended = Network(1, "net").Element(kVendorElementId, body).Bytes();
    // Copies the extended record's bytes after offset 104, its elements, onto the plain record,
    // then rewrites the length at offset 0 to cover them.
    plain.insert(plain.end(), extended.begin() + 104, extended.end()); // elements beyond the plain record
    ScanRecordBuilder::Put32(plain, 0, static_cast<std::uint32_t>(plain.size()));
    EXPECT_EQ(1, list.MergePlain(1, plain.data(), plain.size()));
    EXPECT_EQ(0u, Only().Wpa());
    EXPECT_TRUE(std::all_of(Only().Raw().begin() + 104, Only().Raw().end(), [](std::uint8_t b) { return b == 0; }))
        << "a plain record keeps only its 104 bytes";
}

TEST_F(ScanListTest, UpdateWithoutWpaElementClearsWpa)
{
    Merge({Network(1, "net").Element(kVendorElementId, WpaElementBody(2, {2}, {2})).Bytes()});
    ASSERT_EQ(1u, Only().Wpa());
    // An update with no WPA element resets Wpa, KeyManagement and Cipher to 0 rather than keeping
    // the old values.
    Merge({Network(1, "net").Bytes()});
    EXPECT_EQ(0u, Only().Wpa());
    EXPECT_EQ(0u, Only().KeyManagement());
    EXPECT_EQ(0u, Only().Cipher());
}

TEST_F(ScanListTest, VendorCapabilityFollowsTheLastVendorElementExamined)
{
    const std::vector<std::uint8_t> capability = {0x00, 0x03, 0x7F, 0x03, 0x01, 0x00};
    const std::vector<std::uint8_t> other = {0x00, 0x10, 0x18, 0x02, 0x00, 0xF0};
    const struct {
        const char* what;
        std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> elements;
        std::uint32_t expected;
    } cases[] = {
        {"capability element", {{kVendorElementId, capability}}, 1},
        {"capability then another element", {{kVendorElementId, capability}, {7, {'U', 'S', ' '}}}, 1},
        {"too short", {{kVendorElementId, {0x00, 0x03, 0x7F, 0x03, 0x01}}}, 0},
        {"other type", {{kVendorElementId, {0x00, 0x03, 0x7F, 0x04, 0x01, 0x00}}}, 0},
        {"other vendor last", {{kVendorElementId, capability}, {kVendorElementId, other}}, 0},
        {"capability last", {{kVendorElementId, other}, {kVendorElementId, capability}}, 1},
        {"same bytes, other element id", {{220, capability}}, 0},
    };
    for (const auto& c : cases) {
        list.Clear();
        ScanRecordBuilder record = Network(1, "net");
        for (const auto& [id, body] : c.elements)
            record.Element(id, body);
        Merge({record.Bytes()});
        EXPECT_EQ(c.expected, Only().VendorCapability()) << c.what;
    }
}

TEST_F(ScanListTest, EntryShowsTheFieldsOfItsRecord)
{
    Merge({Network(7, "Office").Privacy(1).Rssi(-67).Rates({0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24}).Bytes()});
    const CNICBSSDescription& entry = Only();
    EXPECT_EQ("Office", entry.SsidText());
    EXPECT_EQ((MacAddress{0x00, 0x11, 0x22, 0x33, 0x44, 7}), entry.Bssid());
    EXPECT_EQ(1u, entry.Privacy());
    EXPECT_EQ(-67, entry.Rssi());
    EXPECT_EQ(1u, entry.InfrastructureMode());
    EXPECT_EQ(2437000u, entry.FrequencyKHz());
    const std::array<std::uint8_t, 8> rates = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24};
    EXPECT_TRUE(std::ranges::equal(rates, entry.SupportedRates()));
}

TEST_F(ScanListTest, LookupByBssidAndIndex)
{
    EXPECT_EQ(-1, list.FindByBssid({0x00, 0x11, 0x22, 0x33, 0x44, 1}));
    // On an empty list, EntryAt adds one empty entry and returns it, even for index 3.
    CNICBSSDescription& placeholder = list.EntryAt(3);
    EXPECT_EQ(1, list.Count()) << "an empty list gains one empty entry";
    EXPECT_EQ("", placeholder.SsidText());

    list.Clear();
    Merge({Network(1, "one").Bytes(), Network(2, "two").Bytes()});
    EXPECT_EQ(1, list.FindByBssid({0x00, 0x11, 0x22, 0x33, 0x44, 2}));
    EXPECT_EQ(-1, list.FindByBssid({0x00, 0x11, 0x22, 0x33, 0x44, 3}));
    EXPECT_EQ("two", NameAt(1));
    // Indexes outside the list, 2 or -1, return the first entry without adding any.
    EXPECT_EQ("one", NameAt(2)) << "outside the list: the first entry";
    EXPECT_EQ("one", NameAt(-1));
    EXPECT_EQ(2, list.Count());
}

// The list holds 4096 networks at most: a fuller report lists the first of the
// new networks in their order and leaves the rest out.
TEST_F(ScanListTest, ListHoldsAtMost4096Networks)
{
    constexpr std::uint32_t reported = 4100;
    const auto bssidOf = [](std::uint32_t i) {
        return MacAddress{0x02, 0, 0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
    };
    Bytes buffer;
    // Each record's BSSID is 02:00:00:00 plus the index as two bytes, so all 4100 are distinct.
    for (std::uint32_t i = 0; i < reported; ++i) {
        const Bytes record = ScanRecordBuilder(Form::Plain).Bssid(bssidOf(i)).Ssid("n").Bytes();
        buffer.insert(buffer.end(), record.begin(), record.end());
    }
    EXPECT_EQ(4096, list.MergePlain(reported, buffer.data(), buffer.size()));
    // Indexes 0 to 4095 hold the first 4096 records in report order; record 4096 and the ones
    // after it are left out.
    EXPECT_EQ(4095, list.FindByBssid(bssidOf(4095)));
    EXPECT_EQ(-1, list.FindByBssid(bssidOf(4096)));
    // A second identical report updates the 4096 listed entries, and the remaining four still do
    // not fit.
    EXPECT_EQ(4096, list.MergePlain(reported, buffer.data(), buffer.size())) << "read again";
}

// The lookup follows entries as ageing removes some and ad-hoc merging hands a
// cell's place to the BSSID of its newest report.
TEST_F(ScanListTest, LookupFollowsAgeingAndAdHocMerging)
{
    const auto positions = [this] {
        std::vector<int> found;
        for (std::uint8_t last = 1; last <= 6; ++last)
            found.push_back(list.FindByBssid({0x00, 0x11, 0x22, 0x33, 0x44, last}));
        return found;
    };
    Merge({Network(1, "a").Bytes(), Network(2, "b").Bytes(), Network(3, "cell").AdHoc().Bytes(), Network(4, "d").Bytes()});
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, -1, -1}), positions());
    clock.Advance(5001);
    Merge({Network(1, "a").Bytes(), Network(5, "cell").AdHoc().Bytes(), Network(4, "d").Bytes()});
    // After 5001 ms, b and the cell with BSSID 3 go unreported and are removed; d shifts to index
    // 1 and the new cell BSSID 5 is appended at 2.
    EXPECT_EQ((std::vector<int>{0, -1, -1, 1, 2, -1}), positions()) << "b and the old cell aged out";
    clock.Advance(500);
    Merge({Network(6, "cell").AdHoc().Bytes()});
    // 500 ms later, cell BSSID 6 replaces BSSID 5 in place at index 2, and BSSID 5 is no longer
    // found.
    EXPECT_EQ((std::vector<int>{0, -1, -1, 1, -1, 2}), positions()) << "the cell's place holds its newest report";
}

TEST_F(ScanListTest, ScanRequestStateStartsClearAtConstructionTime)
{
    clock.Advance(1234);
    TestScanList fresh;
    EXPECT_FALSE(fresh.IsScanRequested());
    // The last scan request time is the clock at construction: 10000 plus 1234 ms.
    EXPECT_EQ(11234u, fresh.LastScanRequest());
}

} // namespace
