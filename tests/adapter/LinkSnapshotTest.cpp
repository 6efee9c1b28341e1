// The link snapshot the window shows: the link state as read, the signal and
// quality as displayed, the security the working profile adds, the band of
// the linked network and the bounds of the channel list.
#include "ScanRecordBuilder.h"

#include "adapter/CNIC.h"
#include "adapter/LinkSnapshot.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

// The linked network's BSSID; List gives its records this BSSID so they match the link.
const std::array<std::uint8_t, 6> Linked = {0x02, 0xA0, 0, 0, 0, 0x0B};

class LinkSnapshotTest : public ::testing::Test {
protected:
    // Sets the fields a link reading fills: connected, infrastructure, name, BSSID, channel 6 and
    // rate 108, with allowed channels running from 1 to 36.
    LinkSnapshotTest()
    {
        adapter.allowedChannels = {1, 6, 11, 36};
        adapter.disconnected = 0;
        adapter.infrastructure = 1;
        adapter.networkName = "HomeNet";
        adapter.bssid = Linked;
        adapter.currentChannel = 6;
        adapter.transmitRate = 108;
    }
    // The scan list holds the linked network, as the record makes it.
    void List(ScanRecordBuilder record)
    {
        const std::vector<std::uint8_t> bytes = record.Bssid(Linked).Bytes();
        // The record goes into the adapter's scan list through the extended merge.
        adapter.MergeExtended(1, bytes.data(), bytes.size());
    }

    ScopedVirtualClock clock{10000};
    CNIC adapter;
};

TEST_F(LinkSnapshotTest, TakesTheLinkAsRead)
{
    const LinkSnapshot link = LinkSnapshot::Of(adapter);
    EXPECT_TRUE(link.up);
    EXPECT_TRUE(link.infrastructure);
    EXPECT_EQ("HomeNet", link.networkName);
    EXPECT_EQ(Linked, link.bssid);
    EXPECT_EQ(6, link.channel);
    EXPECT_EQ(108, link.transmitRate);
    // The first and last allowed channels; an empty list gives 0 for both.
    EXPECT_EQ(1, link.firstChannel);
    EXPECT_EQ(36, link.lastChannel);
    adapter.disconnected = 1;
    adapter.infrastructure = 0;
    adapter.allowedChannels.clear();
    const LinkSnapshot down = LinkSnapshot::Of(adapter);
    EXPECT_FALSE(down.up);
    EXPECT_FALSE(down.infrastructure);
    EXPECT_EQ(0, down.firstChannel);
    EXPECT_EQ(0, down.lastChannel);
}

TEST_F(LinkSnapshotTest, ShowsSignalAndQualityBoostedAboveSeventyAndCapped)
{
    const struct {
        std::uint8_t percent;
        int shown;
    } cases[] = {{0, 0}, {50, 50}, {59, 59}, {70, 70}, {71, 88}, {72, 90}, {80, 100}, {100, 100}};
    for (const auto& c : cases) {
        adapter.signalPercent = c.percent;
        adapter.linkQualityPercent = c.percent;
        const LinkSnapshot link = LinkSnapshot::Of(adapter);
        EXPECT_EQ(c.shown, link.signal) << int(c.percent);
        EXPECT_EQ(c.shown, link.quality) << int(c.percent);
    }
}

TEST_F(LinkSnapshotTest, SecuredByPrivacyOrByATkipWorkingProfile)
{
    EXPECT_FALSE(LinkSnapshot::Of(adapter).secured);
    // Status 4 alone marks the link secured without privacy; with status 6, privacy must be set to
    // make both true.
    adapter.GetWorkingProfile().SetWpaEncryptionStatus(4);
    EXPECT_TRUE(LinkSnapshot::Of(adapter).secured);
    EXPECT_FALSE(LinkSnapshot::Of(adapter).privacy);
    adapter.GetWorkingProfile().SetWpaEncryptionStatus(6);
    adapter.privacy = 1;
    const LinkSnapshot link = LinkSnapshot::Of(adapter);
    EXPECT_TRUE(link.secured);
    EXPECT_TRUE(link.privacy);
}

TEST_F(LinkSnapshotTest, TakesTheBandOfTheLinkedNetworkFromTheScanList)
{
    EXPECT_EQ(0u, LinkSnapshot::Of(adapter).band) << "not listed";
    // Once the linked BSSID is listed with this frequency and these rates, the band is 4.
    List(ScanRecordBuilder().FrequencyKHz(2437000).Rates({0x82, 0x84, 0x8B, 0x96, 0x0C}));
    EXPECT_EQ(4u, LinkSnapshot::Of(adapter).band);
    // A different BSSID finds no matching record, so the band goes back to 0.
    adapter.bssid = {0x02, 0xA0, 0, 0, 0, 0x0C};
    EXPECT_EQ(0u, LinkSnapshot::Of(adapter).band) << "another network";
}

} // namespace
