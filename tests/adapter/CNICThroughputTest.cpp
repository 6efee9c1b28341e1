// The throughput component: the rate history ring, its bounded copies, and
// the counter deltas.
#include "adapter/CNICThroughput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies into a buffer with room entries, then shrinks it to the count returned, so only written
// values are compared.
std::vector<std::int32_t> TransmitHistory(const CNICThroughput& throughput, std::uint32_t start, std::size_t room = 200)
{
    std::vector<std::int32_t> values(room);
    values.resize(throughput.CopyTransmitHistory(start, values));
    return values;
}

TEST(CNICThroughputTest, FirstRecordWritesSlotOne)
{
    CNICThroughput throughput;
    // Position starts at 0 and each record first moves it, so the first record lands in slot 1
    // while slot 0 stays 0.
    throughput.Record(1500, -3);
    EXPECT_EQ(1u, throughput.Position());
    EXPECT_EQ(1500, throughput.GetLatest().transmit);
    EXPECT_EQ(-3, throughput.GetLatest().receive);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1500}), TransmitHistory(throughput, 0));
}

TEST(CNICThroughputTest, HundredthRecordWrapsToSlotZero)
{
    CNICThroughput throughput;
    for (int i = 1; i <= 99; ++i)
        throughput.Record(i, -i);
    EXPECT_EQ(99u, throughput.Position());
    // The hundredth record moves the position from 99 back to 0.
    throughput.Record(100, -100);
    EXPECT_EQ(0u, throughput.Position());
    EXPECT_EQ(100, throughput.GetLatest().transmit);

    // The whole ring, oldest first, starts just after the newest slot.
    const std::vector<std::int32_t> ring = TransmitHistory(throughput, 1);
    ASSERT_EQ(100u, ring.size());
    // Copying from slot 1 runs through slot 99 and wraps to the newest slot 0, giving records 1 to
    // 100 in order.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i + 1, ring[static_cast<std::size_t>(i)]);
}

TEST(CNICThroughputTest, CapacityOutsideOneToHundredIsRefused)
{
    CNICThroughput throughput;
    throughput.Record(1, 1);
    throughput.Record(2, 2);
    // Only 1 to 100 are accepted; a refusal keeps both capacity and position.
    for (const std::uint32_t refused : {0u, 101u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(throughput.SetCapacity(refused)) << refused;
        EXPECT_EQ(100u, throughput.Capacity());
        EXPECT_EQ(2u, throughput.Position());
    }
    // An accepted capacity resets the position to 0; with one slot every record stays in slot 0.
    ASSERT_TRUE(throughput.SetCapacity(1));
    EXPECT_EQ(0u, throughput.Position());
    throughput.Record(7, 8);
    throughput.Record(9, 10);
    EXPECT_EQ(0u, throughput.Position()) << "a ring of one slot";
    EXPECT_EQ(9, throughput.GetLatest().transmit);
    EXPECT_TRUE(throughput.SetCapacity(100));
}

// Capacity 5 after seven records: slots 0..4 hold 5, 6, 7, 3, 4; the newest is slot 2.
class SmallRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(throughput.SetCapacity(5));
        for (int i = 1; i <= 7; ++i)
            throughput.Record(i, -i);
    }
    CNICThroughput throughput;
};

TEST_F(SmallRingTest, CopyRunsFromTheStartToTheNewestSlotInTimeOrder)
{
    // From 3 the copy takes slots 3, 4, 0, 1, 2; from 0 it takes only 0 to 2; from the newest slot
    // 2 it takes just that slot.
    EXPECT_EQ((std::vector<std::int32_t>{3, 4, 5, 6, 7}), TransmitHistory(throughput, 3));
    EXPECT_EQ((std::vector<std::int32_t>{5, 6, 7}), TransmitHistory(throughput, 0));
    EXPECT_EQ((std::vector<std::int32_t>{7}), TransmitHistory(throughput, 2));
    std::vector<std::int32_t> receive(5);
    ASSERT_EQ(5u, throughput.CopyReceiveHistory(3, receive));
    EXPECT_EQ((std::vector<std::int32_t>{-3, -4, -5, -6, -7}), receive);
}

TEST_F(SmallRingTest, CopyStaysInsideTheRingAndTheDestination)
{
    // A start at or past the capacity copies nothing, and the destination's size caps the count:
    // room 2 gives two values, room 0 gives none.
    EXPECT_TRUE(TransmitHistory(throughput, 5).empty()) << "start at the capacity";
    EXPECT_TRUE(TransmitHistory(throughput, 99).empty()) << "start past the capacity, inside the storage";
    EXPECT_TRUE(TransmitHistory(throughput, 0xFFFFFFFF).empty());
    EXPECT_EQ((std::vector<std::int32_t>{3, 4}), TransmitHistory(throughput, 3, 2));
    EXPECT_TRUE(TransmitHistory(throughput, 3, 0).empty());
}

TEST(CNICThroughputTest, DeltasAreModularDifferencesOfTheTotals)
{
    CNICThroughput throughput;
    // Deltas are new minus old totals modulo 2^32: 0xFFFFFFF0 - 0 stays, 0x10 - 0xFFFFFFF0 = 0x20,
    // and 5 - 7 = 0xFFFFFFFE.
    throughput.SetTotals(0xFFFFFFF0u, 7);
    EXPECT_EQ(0xFFFFFFF0u, throughput.GetDeltas().transmit) << "from the zero totals of construction";
    throughput.SetTotals(0x10, 5);
    EXPECT_EQ(0x20u, throughput.GetDeltas().transmit) << "a transmit counter that wrapped";
    EXPECT_EQ(0xFFFFFFFEu, throughput.GetDeltas().receive) << "a receive counter that went back";
    EXPECT_EQ(0x10u, throughput.GetTotals().transmit);
    EXPECT_EQ(5u, throughput.GetTotals().receive);
}

} // namespace
