// The scan list against whatever the driver might send: every read stays
// inside the buffer and the entry's room, however the lengths and counts lie.
// Buffers are sized exactly so that the sanitizer build catches any overread.
#include "AcceptingScanList.h"
#include "ScanRecordBuilder.h"

#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Exactly the bytes given, in an allocation of their own.
std::unique_ptr<std::uint8_t[]> ExactCopy(const Bytes& buffer)
{
    auto copy = std::make_unique<std::uint8_t[]>(buffer.size());
    std::copy(buffer.begin(), buffer.end(), copy.get());
    return copy;
}

class ScanListRobustnessTest : public ::testing::Test {
protected:
    int MergeExtended(std::uint32_t count, const Bytes& buffer)
    {
        return list.MergeExtended(count, ExactCopy(buffer).get(), buffer.size());
    }

    ScopedVirtualClock clock;
    AcceptingScanList list;
};

ScanRecordBuilder Network(std::uint8_t last)
{
    return ScanRecordBuilder().Bssid({0x00, 0x11, 0x22, 0x33, 0x44, last}).Ssid("net" + std::to_string(last));
}

TEST_F(ScanListRobustnessTest, ZeroLengthRecordEndsTheWalk)
{
    const Bytes buffer = Concatenate({Network(1).Bytes(), Network(2).Length(0).Bytes(), Network(3).Bytes()});
    EXPECT_EQ(1, MergeExtended(0xFFFFFFFF, buffer));
}

TEST_F(ScanListRobustnessTest, RecordRunningPastTheBufferEndsTheWalk)
{
    const Bytes first = Network(1).Bytes();
    const Bytes second = Network(2).Bytes();
    Bytes buffer = Concatenate({first, second});
    ScanRecordBuilder::Put32(buffer, first.size(), static_cast<std::uint32_t>(second.size() + 1));
    EXPECT_EQ(1, MergeExtended(2, buffer));
    buffer.resize(first.size() + 2); // not even a whole Length member left
    EXPECT_EQ(1, MergeExtended(2, buffer));
}

TEST_F(ScanListRobustnessTest, RecordShorterThanItsFixedPartIsPassedOver)
{
    Bytes shortRecord(60, 0xAB);
    ScanRecordBuilder::Put32(shortRecord, 0, 60);
    EXPECT_EQ(2, MergeExtended(3, Concatenate({Network(1).Bytes(), shortRecord, Network(2).Bytes()})));

    const Bytes plain = ScanRecordBuilder(ScanRecordBuilder::Form::Plain).Bytes(); // 104 bytes: too short
    EXPECT_EQ(2, MergeExtended(1, plain));
}

TEST_F(ScanListRobustnessTest, CountBeyondTheRecordsStopsAtTheBufferEnd)
{
    EXPECT_EQ(2, MergeExtended(0xFFFFFFFF, Concatenate({Network(1).Bytes(), Network(2).Bytes()})));
    EXPECT_EQ(2, list.MergeExtended(5, nullptr, 0));
}

TEST_F(ScanListRobustnessTest, ElementLengthIsBoundedByTheRecord)
{
    // The record claims far more element bytes than it has and ends the buffer.
    const Bytes record = Network(1).Element(kVendorElementId, {0x00, 0x03, 0x7F, 0x03, 0x01, 0x00}).IeLength(0xFFFFFFF0).Bytes();
    EXPECT_EQ(1, MergeExtended(1, record));
    EXPECT_EQ(1u, list.EntryAt(0).VendorCapability());
}

TEST_F(ScanListRobustnessTest, ElementsBeyondTheEntryRoomAreNotRead)
{
    // Padding elements push the WPA element past the 392 bytes an entry keeps.
    ScanRecordBuilder record = Network(1);
    for (int i = 0; i < 3; ++i)
        record.Element(7, Bytes(80, 'x'));
    record.Element(kVendorElementId, WpaElementBody(2, {2}, {2}));
    const Bytes bytes = record.Bytes();
    ASSERT_GT(bytes.size(), CNICBSSDescription::RawSize);

    EXPECT_EQ(1, MergeExtended(1, bytes));
    const CNICBSSDescription& entry = list.EntryAt(0);
    EXPECT_EQ(0u, entry.Wpa());
    EXPECT_TRUE(std::equal(entry.Raw().begin(), entry.Raw().end(), bytes.begin()));
}

TEST_F(ScanListRobustnessTest, ElementRunningPastTheElementAreaStopsTheWalk)
{
    const Bytes wpa = WpaElementBody(2, {2}, {2});
    Bytes header = {kVendorElementId, static_cast<std::uint8_t>(wpa.size() + 10)};
    header.insert(header.end(), wpa.begin(), wpa.end());
    EXPECT_EQ(1, MergeExtended(1, Network(1).RawElementBytes(header).Bytes()));
    EXPECT_EQ(0u, list.EntryAt(0).Wpa());
    EXPECT_EQ(0u, list.EntryAt(0).VendorCapability());

    list.Clear();
    // A lone id byte at the end of the element area.
    EXPECT_EQ(1, MergeExtended(1, Network(2).RawElementBytes({kVendorElementId}).Bytes()));
}

TEST_F(ScanListRobustnessTest, OversizedNameLengthIsRefusedAndNeverRead)
{
    EXPECT_EQ(0, MergeExtended(1, Network(1).Ssid(std::string(32, 'n'), 200).Bytes()));

    std::array<std::uint8_t, 36> ssid{}; // SsidLength, then room for 32 name bytes
    ssid[0] = 200;
    std::fill(ssid.begin() + 4, ssid.end(), 'n');
    EXPECT_EQ(std::string(32, 'n'), SsidToText(ssid));
}

TEST_F(ScanListRobustnessTest, TruncatedWpaElementReadsOnlyTheSuitesItHolds)
{
    // 18 bytes: a pairwise count of 255 with one AES suite and half of the next.
    const Bytes truncated = {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02,
                             0xFF, 0xFF, 0x00, 0x50, 0xF2, 0x04, 0x00, 0x50};
    EXPECT_EQ(1, MergeExtended(1, Network(1).Element(kVendorElementId, truncated).Bytes()));
    EXPECT_EQ(4u, list.EntryAt(0).Cipher());
    EXPECT_EQ(0u, list.EntryAt(0).KeyManagement());
    EXPECT_EQ(0u, list.EntryAt(0).Wpa());

    list.Clear();
    // Room for the key-management count but none for its 200 suites.
    Bytes counts = WpaElementBody(2, {4}, {});
    counts[counts.size() - 2] = 200;
    EXPECT_EQ(1, MergeExtended(1, Network(2).Element(kVendorElementId, counts).Bytes()));
    EXPECT_EQ(0u, list.EntryAt(0).KeyManagement());
}

// Valid records with random bytes overwritten, random lengths and random
// tails, through both record forms.
TEST_F(ScanListRobustnessTest, RandomBuffersStayInBounds)
{
    std::mt19937 random(20240607);
    auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 3000; ++round) {
        ScanRecordBuilder record = Network(static_cast<std::uint8_t>(below(4) * 2));
        if (below(2) != 0)
            record.Element(kVendorElementId, WpaElementBody(2, {2, 4}, {1, 2}));
        if (below(2) != 0)
            record.AdHoc();
        Bytes buffer = Concatenate({record.Bytes(), Network(4).Bytes()});
        for (std::size_t flips = below(12); flips > 0; --flips)
            buffer[below(buffer.size())] = static_cast<std::uint8_t>(below(256));
        if (below(2) != 0)
            buffer.resize(below(buffer.size() + 64) + 1, 0xDD);
        const auto count = static_cast<std::uint32_t>(1 + below(3));

        const auto copy = ExactCopy(buffer);
        const int before = list.Count();
        list.MergePlain(count, copy.get(), buffer.size());
        list.MergeExtended(count, copy.get(), buffer.size());
        // Every record takes at least the plain record's 104 bytes.
        ASSERT_LE(list.Count(), before + static_cast<int>(2 * buffer.size() / 104));
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_LE(list.EntryAt(i).SsidText().size(), 32u);
        if (round % 100 == 0)
            clock.Advance(6000);
    }
}

} // namespace
