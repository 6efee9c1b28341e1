// The IP Helper calls over the host IP table: the size protocol, records
// linked inside the caller's buffer, and interface names by host OS class.
#include "HostOsScope.h"
#include "TempMachineRoot.h"

#include "platform/HostIpTable.h"
#include "platform/IpHelper.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests GetAdaptersInfo, GetInterfaceInfo and GetNetworkParams over adapters and host values
// written with hostip into a temporary machine root. FetchChecked drives the size protocol each
// call must keep: a null buffer reports the needed size, a buffer one byte short is still refused
// with the size rewritten, and the exact size succeeds. Inside and Entries then check that every
// chained record a call returns points into the caller's buffer, so no result refers to storage
// outside it.
hostip::AdapterEntry Entry(const std::string& name, std::uint32_t index, const std::string& addresses,
                           const std::string& masks, const std::string& gateways)
{
    hostip::AdapterEntry entry;
    entry.name = name;
    entry.description = "Wireless " + name;
    // The last address byte equals the index, so a returned Address[5] shows which entry a record
    // came from.
    entry.hardwareAddress = {0x00, 0x0A, 0x0B, 0x0C, 0x0D, static_cast<std::uint8_t>(index)};
    entry.index = index;
    entry.ipAddress = addresses;
    entry.ipMask = masks;
    entry.gateway = gateways;
    entry.dhcpServer = "192.168.0.254";
    entry.leaseObtained = 1000;
    entry.leaseExpires = 87400;
    return entry;
}

class IpHelperTest : public ::testing::Test {
protected:
    IpHelperTest()
    {
        // A1 gets two addresses with masks and two gateways, matched by position in the comma
        // lists; B2 gets only a zero address and no gateway.
        EXPECT_TRUE(hostip::WriteAdapter(
            Entry("{A1}", 7, "192.168.0.10,10.0.0.5", "255.255.255.0,255.0.0.0", "192.168.0.1,192.168.0.2")));
        EXPECT_TRUE(hostip::WriteAdapter(Entry("{B2}", 9, "0.0.0.0", "0.0.0.0", "")));
        CRegistry host;
        // GetNetworkParams reads these host values from hostip::RootKey.
        host.SetRoot(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(host.Open(hostip::RootKey, true));
        host.WriteText("HostName", "desk");
        host.WriteText("DomainName", "home.example");
        host.WriteText("DnsServers", "10.0.0.1,10.0.0.2,10.0.0.3");
    }

    // Asks for the size, checks that one byte less is refused the same way, then fetches.
    template <class Record>
    IpHelperBuffer FetchChecked(DWORD (*call)(Record*, ULONG*))
    {
        ULONG needed = 0;
        EXPECT_EQ(ERROR_BUFFER_OVERFLOW, call(nullptr, &needed));
        EXPECT_GE(needed, sizeof(Record));
        IpHelperBuffer tooSmall(needed - 1);
        ULONG size = needed - 1;
        EXPECT_EQ(ERROR_BUFFER_OVERFLOW, call(static_cast<Record*>(tooSmall.Storage()), &size));
        // A refused call also rewrites size to the full need, not to the size of the buffer it was
        // given.
        EXPECT_EQ(needed, size);
        IpHelperBuffer buffer(needed);
        EXPECT_EQ(NO_ERROR, call(static_cast<Record*>(buffer.Storage()), &size));
        return buffer;
    }

    static bool Inside(const IpHelperBuffer& buffer, const void* record, std::size_t size)
    {
        const auto* at = static_cast<const std::byte*>(record);
        return at >= buffer.Begin() && at + size <= buffer.End();
    }

    // The entries of a list, checking that every chained one lies inside the buffer.
    static std::vector<std::string> Entries(const IpHelperBuffer& buffer, const IP_ADDR_STRING& first)
    {
        std::vector<std::string> entries;
        for (const IP_ADDR_STRING* entry = &first; entry; entry = entry->Next) {
            EXPECT_TRUE(Inside(buffer, entry, sizeof *entry));
            // Gateway and DNS entries carry an empty mask, which is why their expected strings end
            // in a bare slash.
            entries.push_back(std::string(entry->IpAddress.String) + "/" + entry->IpMask.String);
        }
        return entries;
    }

    TempMachineRoot root;
};

TEST_F(IpHelperTest, AdaptersInfoChainsAdaptersAndAddressesInsideTheBuffer)
{
    // Record is deduced from the function's parameter type, here IP_ADAPTER_INFO.
    const IpHelperBuffer buffer = FetchChecked(GetAdaptersInfo);
    const IP_ADAPTER_INFO* first = buffer.As<IP_ADAPTER_INFO>();
    ASSERT_NE(nullptr, first);
    const IP_ADAPTER_INFO* second = first->Next;
    ASSERT_TRUE(second && Inside(buffer, second, sizeof *second));
    // Adapters come back in the order they were written, A1 then B2, with nothing after.
    EXPECT_EQ(nullptr, second->Next);

    EXPECT_STREQ("{A1}", first->AdapterName);
    EXPECT_STREQ("Wireless {A1}", first->Description);
    EXPECT_EQ(6u, first->AddressLength);
    EXPECT_EQ(7, first->Address[5]);
    EXPECT_EQ(7u, first->Index);
    EXPECT_EQ(hostip::TypeIeee80211, first->Type);
    EXPECT_EQ((std::vector<std::string>{"192.168.0.10/255.255.255.0", "10.0.0.5/255.0.0.0"}),
              Entries(buffer, first->IpAddressList));
    EXPECT_EQ((std::vector<std::string>{"192.168.0.1/", "192.168.0.2/"}), Entries(buffer, first->GatewayList));
    EXPECT_STREQ("192.168.0.254", first->DhcpServer.IpAddress.String);
    EXPECT_EQ(87400, first->LeaseExpires);

    EXPECT_STREQ("{B2}", second->AdapterName);
    EXPECT_EQ(std::vector<std::string>{"0.0.0.0/0.0.0.0"}, Entries(buffer, second->IpAddressList));
    // An empty gateway string still yields one list entry, with an empty address and mask.
    EXPECT_EQ(std::vector<std::string>{"/"}, Entries(buffer, second->GatewayList));
}

TEST_F(IpHelperTest, NoLoadedAdapterIsNoData)
{
    ASSERT_TRUE(hostip::RemoveAdapter("{A1}"));
    ASSERT_TRUE(hostip::RemoveAdapter("{B2}"));
    ULONG size = 0;
    // With no adapter at all, even the size query reports ERROR_NO_DATA instead of a buffer size.
    EXPECT_EQ(ERROR_NO_DATA, GetAdaptersInfo(nullptr, &size));
}

TEST_F(IpHelperTest, InterfaceNamesFollowTheHostClass)
{
    const struct {
        const char* host;
        const char16_t* firstName;
    } cases[] = {{"98", u"{A1}"}, {"me", u"{A1}"}, {"2000", u"\\DEVICE\\TCPIP_{A1}"}, {"xp", u"\\DEVICE\\TCPIP_{A1}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        HostOsScope host(c.host);
        const IpHelperBuffer buffer = FetchChecked(GetInterfaceInfo);
        const IP_INTERFACE_INFO* info = buffer.As<IP_INTERFACE_INFO>();
        ASSERT_EQ(2, info->NumAdapters);
        // The Adapter array must fit both entries inside the buffer, not just the first.
        ASSERT_TRUE(Inside(buffer, info->Adapter, 2 * sizeof(IP_ADAPTER_INDEX_MAP)));
        EXPECT_EQ(std::u16string(c.firstName), std::u16string(info->Adapter[0].Name));
        EXPECT_EQ(7u, info->Adapter[0].Index);
        EXPECT_EQ(9u, info->Adapter[1].Index);
    }
}

TEST_F(IpHelperTest, NetworkParamsChainTheDnsServers)
{
    const IpHelperBuffer buffer = FetchChecked(GetNetworkParams);
    const FIXED_INFO* info = buffer.As<FIXED_INFO>();
    EXPECT_STREQ("desk", info->HostName);
    EXPECT_STREQ("home.example", info->DomainName);
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1/", "10.0.0.2/", "10.0.0.3/"}), Entries(buffer, info->DnsServerList));
}

} // namespace
