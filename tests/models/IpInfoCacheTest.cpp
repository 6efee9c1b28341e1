// The process-wide IP information cache: its refresh interval, finding an
// adapter by host OS class, and the entries its record leaves out.
#include "HostOsScope.h"
#include "TempMachineRoot.h"

#include "models/IpInfoCache.h"
#include "platform/HostIpTable.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

bool Load(const std::string& name, std::uint32_t index, const std::string& addresses = "192.168.0.10",
          const std::string& gateways = "192.168.0.1")
{
    hostip::AdapterEntry entry;
    entry.name = name;
    entry.index = index;
    entry.ipAddress = addresses;
    entry.ipMask = "255.255.255.0,255.255.0.0,255.0.0.0";
    entry.gateway = gateways;
    return hostip::WriteAdapter(entry);
}

// Reduces entries to their address texts, in order, so a whole list compares in one expectation.
std::vector<std::string> Addresses(const std::vector<IpAddressEntry>& entries)
{
    std::vector<std::string> texts;
    for (const IpAddressEntry& entry : entries)
        texts.push_back(entry.address);
    return texts;
}

class IpInfoCacheTest : public ::testing::Test {
protected:
    TempMachineRoot root;
    // The virtual clock starts at 50000 ms, so the first query fills the cache at that time.
    ScopedVirtualClock clock{50000};
};

TEST_F(IpInfoCacheTest, RefreshesOnlyOnceASecondHasPassed)
{
    ASSERT_TRUE(Load("{A1}", 7));
    EXPECT_TRUE(IpInfoCache::IsAdapterKnownToHost("{A1}"));

    ASSERT_TRUE(Load("{B2}", 8));
    ASSERT_TRUE(hostip::RemoveAdapter("{A1}"));
    // 999 ms after the first lookup the cache still answers from its old contents: the removed
    // {A1} is known and the new {B2} is not.
    clock.Advance(999);
    EXPECT_TRUE(IpInfoCache::IsAdapterKnownToHost("{A1}"));
    EXPECT_FALSE(IpInfoCache::IsAdapterKnownToHost("{B2}"));

    // At exactly 1000 ms the refresh happens, so the interval's boundary counts as passed.
    clock.Advance(1);
    EXPECT_FALSE(IpInfoCache::IsAdapterKnownToHost("{A1}"));
    EXPECT_TRUE(IpInfoCache::IsAdapterKnownToHost("{B2}"));
}

TEST_F(IpInfoCacheTest, FindsAdaptersByExactNameOnEveryHostClass)
{
    ASSERT_TRUE(Load("0003", 3));
    ASSERT_TRUE(Load("{C3}", 4));
    // Names match exactly: "003" does not find "0003", "{c3}" does not find "{C3}", and an empty
    // name finds nothing.
    const struct {
        const char* host;
        const char* name;
        bool known;
    } cases[] = {
        {"98", "0003", true}, {"me", "{C3}", true},  {"98", "003", false},  {"xp", "{C3}", true},
        {"xp", "{c3}", false}, {"2000", "0003", true}, {"nt4", "{C3}", true}, {"xp", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.name);
        HostOsScope host(c.host);
        clock.Advance(IpInfoCache::RefreshIntervalMs); // interface names follow the host class
        AdapterIpInfo record;
        EXPECT_EQ(c.known, IpInfoCache::GetAdapterIpInfo(c.name, record));
        if (c.known) {
            EXPECT_EQ(c.name, record.adapterName);
        }
    }
}

TEST_F(IpInfoCacheTest, RecordLeavesOutUnsetAddressesButKeepsTheRest)
{
    ASSERT_TRUE(Load("{A1}", 7, "0.0.0.0,192.168.0.10,10.0.0.5", "192.168.0.1,,0.0.0.0"));
    AdapterIpInfo record;
    ASSERT_TRUE(IpInfoCache::GetAdapterIpInfo("{A1}", record));
    EXPECT_EQ((std::vector<std::string>{"192.168.0.10", "10.0.0.5"}), Addresses(record.ipAddresses));
    EXPECT_EQ("255.255.0.0", record.ipAddresses[0].mask);
    // Here each address's context equals the adapter index 7 given to Load.
    EXPECT_EQ(7u, record.ipAddresses[0].context);
    EXPECT_EQ(std::vector<std::string>{"192.168.0.1"}, Addresses(record.gateways));
    EXPECT_TRUE(record.winsServers.empty());
    EXPECT_EQ(7u, record.index);
}

TEST_F(IpInfoCacheTest, AnAdapterWithoutAddressIsStillKnown)
{
    ASSERT_TRUE(Load("{A1}", 7, "0.0.0.0", ""));
    AdapterIpInfo record;
    ASSERT_TRUE(IpInfoCache::GetAdapterIpInfo("{A1}", record));
    EXPECT_TRUE(record.ipAddresses.empty());
    EXPECT_TRUE(record.gateways.empty());
}

} // namespace
