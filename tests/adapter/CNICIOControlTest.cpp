// The request channel: naming, lazy opening, request records, sizing, the presence probe.
#include "FakeMiniport.h"
#include "HostOsScope.h"

#include "adapter/CNICIOControl.h"
#include "platform/NdisOids.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::vector<std::uint8_t> Mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

TEST(CNICIOControlTest, AdapterNameHasTheDevicePrefixOnNtHostsOnly)
{
    const struct {
        const char* host;
        const char* expected;
    } cases[] = {{"xp", "\\Device\\{ABC}"}, {"2000", "\\Device\\{ABC}"}, {"nt4", "\\Device\\{ABC}"}, {"me", "{ABC}"},
                 {"98", "{ABC}"}};
    // NT hosts (xp, 2000, nt4) prefix "\\Device\\" to the name, 9x hosts use it bare, and an empty
    // name stays empty on all of them.
    for (const auto& c : cases) {
        HostOsScope host(c.host);
        CNICIOControl channel;
        channel.SetAdapterName("{ABC}");
        EXPECT_EQ(c.expected, channel.AdapterName()) << c.host;
        channel.SetAdapterName("");
        EXPECT_EQ("", channel.AdapterName());
    }
}

TEST(CNICIOControlTest, RequestsOnAClosedChannelFailWithoutReachingTheDriver)
{
    FakeMiniport driver;
    driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
    CNICIOControl channel;
    channel.SetAdapterName("{A}");
    std::uint8_t buffer[6];
    std::uint32_t count = 77;
    // OpenAdapter was never called, so the request fails and count keeps 77.
    EXPECT_FALSE(channel.MakeRequest(OID_802_3_CURRENT_ADDRESS, buffer, 6, count, true));
    EXPECT_EQ(77u, count);
    EXPECT_EQ(0u, channel.QueryBytesNeeded(OID_802_11_BSSID_LIST, true));
    // Neither a request nor a connection reaches the fake driver.
    EXPECT_TRUE(driver.Requests().empty());
    EXPECT_EQ(0, driver.Connects());
}

TEST(CNICIOControlTest, QueriesAndSetsCarryTypeOidAndBuffer)
{
    FakeMiniport driver;
    driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
    // The handler reports the whole buffer as written; MakeRequest must pass that back in count.
    driver.Handle(OID_802_11_AUTHENTICATION_MODE, [](const ndiswire::Request& r) {
        ndiswire::Reply reply;
        reply.bytesWritten = static_cast<std::uint32_t>(r.buffer.size());
        return reply;
    });
    CNICIOControl channel;
    channel.SetAdapterName("{A}");
    ASSERT_TRUE(channel.OpenAdapter());

    std::uint8_t address[6] = {};
    std::uint32_t count = 0;
    ASSERT_TRUE(channel.MakeRequest(OID_802_3_CURRENT_ADDRESS, address, 6, count, true));
    EXPECT_EQ(6u, count);
    EXPECT_EQ(Mac, std::vector<std::uint8_t>(address, address + 6));

    std::uint8_t mode[4] = {4, 0, 0, 0};
    // The last argument false sends a set rather than a query; the driver sees SetInformation
    // carrying the four bytes.
    ASSERT_TRUE(channel.MakeRequest(OID_802_11_AUTHENTICATION_MODE, mode, 4, count, false));
    const ndiswire::Request& set = driver.Requests().back();
    EXPECT_EQ(ndiswire::SetInformation, set.type);
    EXPECT_EQ((std::vector<std::uint8_t>{4, 0, 0, 0}), set.buffer);
    EXPECT_EQ(4u, count);
}

TEST(CNICIOControlTest, ATooSmallBufferFailsAndTellsTheSizeNeeded)
{
    FakeMiniport driver;
    driver.Answer(OID_802_11_BSSID_LIST, std::vector<std::uint8_t>(300, 1));
    driver.Answer(OID_802_11_ASSOCIATION_INFORMATION, std::vector<std::uint8_t>(0x10000, 1));
    driver.Fail(OID_802_11_RSSI);
    CNICIOControl channel;
    channel.SetAdapterName("{A}");
    ASSERT_TRUE(channel.OpenAdapter());
    std::uint8_t small[4];
    std::uint32_t count = 0;
    // A 4-byte buffer is too small: the request fails, and count still carries the 300 bytes
    // needed.
    EXPECT_FALSE(channel.MakeRequest(OID_802_11_BSSID_LIST, small, 4, count, true));
    EXPECT_EQ(300u, count);
    EXPECT_EQ(300u, channel.QueryBytesNeeded(OID_802_11_BSSID_LIST, true));
    // Without a caller's limit, a size of 64 KiB or more is reported as 0, as is a request the
    // driver fails.
    EXPECT_EQ(0u, channel.QueryBytesNeeded(OID_802_11_ASSOCIATION_INFORMATION, true)); // 64 KiB or more
    EXPECT_EQ(0u, channel.QueryBytesNeeded(OID_802_11_RSSI, true));                    // says nothing
}

// A caller reading a larger record (the scan list) allows more, up to its own limit.
TEST(CNICIOControlTest, ACallersLimitAdmitsLargerSizes)
{
    FakeMiniport driver;
    driver.Answer(OID_802_11_BSSID_LIST, std::vector<std::uint8_t>(0x10000, 1));
    CNICIOControl channel;
    channel.SetAdapterName("{A}");
    ASSERT_TRUE(channel.OpenAdapter());
    // Traced: limit 0x10000 admits the 0x10000 answer, 0x20000 admits it too, and 0xFFFF falls
    // short of it, giving 0.
    const std::pair<std::uint32_t, std::uint32_t> limits[] = {{0x10000, 0x10000}, {0x20000, 0x10000}, {0xFFFF, 0}};
    for (const auto& [limit, needed] : limits)
        EXPECT_EQ(needed, channel.QueryBytesNeeded(OID_802_11_BSSID_LIST, true, limit)) << limit;
}

TEST(CNICIOControlTest, PresenceProbeOpensLazilyAndClosesOnAShortAnswer)
{
    FakeMiniport driver;
    CNICIOControl channel;
    channel.SetAdapterName("{A}");
    std::array<std::uint8_t, 6> address{};

    driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
    // The probe opens the channel itself when it is closed.
    EXPECT_TRUE(channel.QueryCurrentAddress(address));
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(0x55, address[5]);

    // A 5-byte answer is too short for an address, so the probe fails and closes the channel.
    driver.Answer(OID_802_3_CURRENT_ADDRESS, {1, 2, 3, 4, 5});
    EXPECT_FALSE(channel.QueryCurrentAddress(address));
    EXPECT_FALSE(channel.IsOpen());

    driver.SetPresent(false);
    driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
    EXPECT_FALSE(channel.QueryCurrentAddress(address));
    driver.SetPresent(true);
    EXPECT_TRUE(channel.QueryCurrentAddress(address));
    // Two connections in all: the first probe, and the reopening after the driver came back.
    EXPECT_EQ(2, driver.Connects());
}

// A request the driver leaves unanswered makes the ones after it fail at once,
// without the driver, until the next presence probe; a driver that answers
// with a failure is asked again at once.
TEST(CNICIOControlTest, AfterAnUnansweredRequestTheRestFailAtOnceUntilTheNextProbe)
{
    const struct {
        const char* what;
        bool silent;
        bool nextReachesTheDriver;
    } cases[] = {{"no answer", true, false}, {"a failure", false, true}};
    for (const auto& c : cases) {
        FakeMiniport driver;
        driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
        driver.Answer(OID_802_11_WEP_STATUS, {1, 0, 0, 0});
        if (c.silent)
            driver.Silence(OID_802_11_BSSID_LIST);
        else
            driver.Fail(OID_802_11_BSSID_LIST);
        CNICIOControl channel;
        channel.SetAdapterName("{A}");
        std::array<std::uint8_t, 6> address{};
        ASSERT_TRUE(channel.QueryCurrentAddress(address));
        std::uint8_t buffer[64] = {};
        std::uint32_t count = 0;
        // The first case's driver never answers; the second's answers with a failure.
        EXPECT_FALSE(channel.MakeRequest(OID_802_11_BSSID_LIST, buffer, sizeof buffer, count, true)) << c.what;

        driver.ClearRequests();
        EXPECT_EQ(c.nextReachesTheDriver, channel.MakeRequest(OID_802_11_WEP_STATUS, buffer, 4, count, true)) << c.what;
        channel.QueryBytesNeeded(OID_802_11_BSSID_LIST, true);
        // After silence, both the next request and the size query fail without reaching the
        // driver, so none is recorded; after a failure, both are sent.
        EXPECT_EQ(c.nextReachesTheDriver ? 2u : 0u, driver.Requests().size()) << c.what;

        // A successful presence probe lifts the silence state, and the next request reaches the
        // driver again.
        ASSERT_TRUE(channel.QueryCurrentAddress(address)) << c.what; // the next tick's probe asks again
        EXPECT_TRUE(channel.MakeRequest(OID_802_11_WEP_STATUS, buffer, 4, count, true)) << c.what;
    }
}

TEST(CNICIOControlTest, OnWindows98TheHostMustKnowTheAdapter)
{
    HostOsScope host("98");
    FakeMiniport driver;
    driver.Answer(OID_802_3_CURRENT_ADDRESS, Mac);
    struct UnknownToHost : CNICIOControl {
        bool known = false;
        bool IsAdapterKnownToHost() override { return known; }
    } channel;
    channel.SetAdapterName("0003");
    // On 98 the adapter opens only once IsAdapterKnownToHost returns true.
    EXPECT_FALSE(channel.OpenAdapter());
    channel.known = true;
    EXPECT_TRUE(channel.OpenAdapter());
}

} // namespace
