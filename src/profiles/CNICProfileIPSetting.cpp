/*
 * Stores the IP part of a profile as numbered registry values: one per address, netmask, gateway
 * and DNS server, with each list running from index 0 to its first gap. Save writes only what Load
 * cannot rebuild from reset values: nothing when disabled, no lists with DHCP, and no netmask
 * equal to the class mask. Load reverses that and fills a missing netmask from DefaultMaskFor.
 */
#include "profiles/CNICProfileIPSetting.h"

#include "profiles/CRegistry.h"
#include "profiles/IPAddress.h"
#include "profiles/StoredValues.h"

#include <utility>

namespace {

constexpr const char* kEnabledValue = "IPSettingEnabled";
constexpr const char* kDhcpValue = "DHCP";
// Numbered from 0 in list order.
constexpr const char* kAddressPrefix = "IPAddress";
constexpr const char* kMaskPrefix = "IPMask";

using AddressList = std::vector<std::uint32_t> CNICProfileIPSetting::*;

// The lists of plain addresses, in the order they are written.
const std::pair<const char*, AddressList> kAddressLists[] = {
    {"Geteway", &CNICProfileIPSetting::Gateways},
    {"DNS", &CNICProfileIPSetting::DnsServers},
};

// Appends the decimal index, so "IPMask" with 2 gives "IPMask2".
std::string Numbered(const char* prefix, std::size_t index) { return prefix + std::to_string(index); }

// prefix0, prefix1, ... in list order.
void WriteAddressList(CRegistry& registry, const char* prefix, const std::vector<std::uint32_t>& addresses)
{
    for (std::size_t i = 0; i < addresses.size(); ++i)
        registry.WriteNumber(Numbered(prefix, i), static_cast<std::int32_t>(addresses[i]));
}

// prefix0, prefix1, ... up to the first one that is missing.
std::vector<std::uint32_t> ReadAddressList(CRegistry& registry, const char* prefix)
{
    std::vector<std::uint32_t> addresses;
    // With IPAddress0, IPAddress1 and IPAddress3 stored, two addresses are read and the third is
    // ignored.
    for (std::size_t i = 0; registry.ValueExists(Numbered(prefix, i)); ++i)
        addresses.push_back(static_cast<std::uint32_t>(registry.ReadNumber(Numbered(prefix, i))));
    return addresses;
}

} // namespace

CNICProfileIPSetting::CNICProfileIPSetting() { Reset(); }

void CNICProfileIPSetting::Reset()
{
    Enabled = 0;
    DHCP = 1;
    Addresses.clear();
    Gateways.clear();
    DnsServers.clear();
}

bool CNICProfileIPSetting::Save(const std::string& keyPath) const
{
    // A disabled part counts as success without opening the key.
    if (!Enabled)
        return true;
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    if (!registry.Open(keyPath, true))
        return false;
    registry.WriteNumber(kEnabledValue, 1);
    // With DHCP on, only the switch is written, and Load then keeps DHCP at its reset value of 1.
    if (DHCP != 0)
        return true;
    registry.WriteNumber(kDhcpValue, 0);
    std::vector<std::uint32_t> addresses;
    for (const VexaIPAndMask& entry : Addresses)
        addresses.push_back(entry.address);
    WriteAddressList(registry, kAddressPrefix, addresses);
    // A mask is skipped when it equals DefaultMaskFor of its address, which Load supplies for a
    // missing one.
    for (std::size_t i = 0; i < Addresses.size(); ++i)
        if (Addresses[i].netmask != DefaultMaskFor(Addresses[i].address))
            registry.WriteNumber(Numbered(kMaskPrefix, i), static_cast<std::int32_t>(Addresses[i].netmask));
    for (const auto& [prefix, list] : kAddressLists)
        WriteAddressList(registry, prefix, this->*list);
    return true;
}

// Each list ends at its first gap; a missing netmask is the class mask.
bool CNICProfileIPSetting::Load(const std::string& keyPath)
{
    // Reset runs before the open, so a missing key leaves the reset values and returns false.
    Reset();
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    if (!registry.OpenForRead(keyPath))
        return false;
    ReadNumberIfPresent(registry, kEnabledValue, Enabled);
    // DHCP is read only when Enabled is exactly 1; any other stored value keeps DHCP at 1 and
    // skips the lists.
    if (Enabled == 1)
        ReadNumberIfPresent(registry, kDhcpValue, DHCP);
    if (DHCP != 0)
        return true;
    for (const std::uint32_t address : ReadAddressList(registry, kAddressPrefix)) {
        // The count so far equals this address's index, so the mask is looked up under the same
        // number.
        const std::string maskName = Numbered(kMaskPrefix, Addresses.size());
        const std::uint32_t netmask = registry.ValueExists(maskName)
            ? static_cast<std::uint32_t>(registry.ReadNumber(maskName))
            : DefaultMaskFor(address);
        Addresses.push_back({address, netmask});
    }
    for (const auto& [prefix, list] : kAddressLists)
        this->*list = ReadAddressList(registry, prefix);
    return true;
}

bool CNICProfileIPSetting::IsEqual(const CNICProfileIPSetting& other) const
{
    if (Enabled != other.Enabled || DHCP != other.DHCP)
        return false;
    // Equal switches are enough unless the part is enabled with static addresses.
    if (Enabled != 1 || DHCP != 0)
        return true;
    return Addresses == other.Addresses && Gateways == other.Gateways && DnsServers == other.DnsServers;
}

void CNICProfileIPSetting::ListValues(ValueListing& listing) const
{
    // Both switches and every mask are listed, including the ones Save would leave out.
    listing.push_back({kEnabledValue, std::to_string(Enabled)});
    listing.push_back({kDhcpValue, std::to_string(DHCP)});
    for (std::size_t i = 0; i < Addresses.size(); ++i) {
        listing.push_back({Numbered(kAddressPrefix, i), FormatDottedAddress(Addresses[i].address)});
        listing.push_back({Numbered(kMaskPrefix, i), FormatDottedAddress(Addresses[i].netmask)});
    }
    for (const auto& [prefix, list] : kAddressLists)
        for (std::size_t i = 0; i < (this->*list).size(); ++i)
            listing.push_back({Numbered(prefix, i), FormatDottedAddress((this->*list)[i])});
}
