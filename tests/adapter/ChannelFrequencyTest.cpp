// The channel of a centre frequency in each band, at and past the band edges.
#include "adapter/ChannelFrequency.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ChannelFrequencyTest, EachBandMapsToItsChannelsAndAnythingElseToZero)
{
    const std::pair<std::uint32_t, int> cases[] = {
        {2412000, 1},   {2417999, 2},   {2484000, 14},  {2483000, 14}, // (2483 - 2412) / 5 + 1 = 15, capped
        {2411999, 0},   {2485000, 0},   {5180000, 36},  {5000000, 0},   {5999000, 199},
        {6000000, 199}, {6001000, 0},   {4920000, 240}, {4910000, 238}, {4995000, 255},
        {4996000, 0},   {4909000, 0},   {3000000, 0},   {0, 0},
    };
    for (const auto& [frequency, channel] : cases)
        EXPECT_EQ(channel, FrequencyToChannel(frequency)) << frequency;
}

} // namespace
