/*
 * Answers the IP Helper calls from hostip::ReadAdapters and the HostIp root key by laying records
 * into the caller's buffer. Each call first works out the full size of its answer and checks the
 * buffer with CheckBuffer. It then places the fixed records at the buffer's start with
 * RecordPlacer and appends extra address records after them, pointing Next into the same buffer.
 * Address, gateway and DNS texts are split at commas. The first item of each list lives inside its
 * owning record, and only the rest take extra space.
 */
#include "platform/IpHelper.h"

#include "platform/HostIpTable.h"
#include "platform/HostOs.h"
#include "platform/RegistryKey.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records are placed back to back, so each record's size must keep the next kind of record
// aligned.
static_assert(sizeof(IP_ADAPTER_INFO) % alignof(IP_ADDR_STRING) == 0, "address records follow the adapters aligned");
static_assert(sizeof(IP_INTERFACE_INFO) % alignof(IP_ADAPTER_INDEX_MAP) == 0, "maps follow the header aligned");
static_assert(sizeof(FIXED_INFO) % alignof(IP_ADDR_STRING) == 0, "address records follow the parameters aligned");

struct AddressText {
    std::string address;
    std::string mask;
};

// The addresses and gateways of one adapter; each list has at least its first entry.
struct AdapterLists {
    std::vector<AddressText> addresses;
    std::vector<AddressText> gateways;
    // Each list has at least one entry, so neither subtraction goes below zero. For example, two
    // addresses and one gateway give 1 + 0 = 1 extra record.
    std::size_t ChainedEntries() const { return addresses.size() - 1 + gateways.size() - 1; }
};

std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // Every comma ends an item: "a,,b" gives three items, and a trailing comma gives a final empty
    // item.
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

// One entry per ","-separated address (an empty text gives one empty entry),
// each with the mask at the same position.
std::vector<AddressText> AddressList(const std::string& addresses, const std::string& masks = {})
{
    const std::vector<std::string> addressItems = SplitAtCommas(addresses);
    const std::vector<std::string> maskItems = SplitAtCommas(masks);
    std::vector<AddressText> list;
    for (std::size_t i = 0; i < addressItems.size(); ++i)
        list.push_back({addressItems[i], i < maskItems.size() ? maskItems[i] : std::string()});
    return list;
}

// As much of the text as fits, zero-terminated.
template <class Char, std::size_t Capacity>
void CopyText(Char (&to)[Capacity], const std::string& text)
{
    // Capacity - 1 keeps room for the terminator: a 16-character array takes at most 15
    // characters, and longer text is cut.
    const std::size_t count = std::min(text.size(), Capacity - 1);
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), to,
                   [](char c) { return static_cast<Char>(static_cast<unsigned char>(c)); });
    to[count] = 0;
}

// Creates the records of an answer one after the other from the start of the caller's buffer.
class RecordPlacer {
public:
    explicit RecordPlacer(void* buffer) : next_(static_cast<std::byte*>(buffer)) {}

    template <class Record>
    Record* Place(std::size_t count = 1)
    {
        // The records are value-initialised, so every field not filled later (the WINS servers,
        // the last Next) reads as zero. The caller must already have checked that the buffer holds
        // every record placed.
        Record* records = new (next_) Record[count]();
        next_ += count * sizeof(Record);
        return records;
    }

private:
    std::byte* next_;
};

// NO_ERROR when the buffer takes the answer; otherwise stores the size needed.
DWORD CheckBuffer(const void* buffer, ULONG* size, std::size_t needed, std::size_t alignment)
{
    // A null size is rejected before anything else, and nothing is stored.
    if (!size)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    // A null buffer always gets the size needed, whatever *size holds, so a size query may pass
    // nullptr.
    if (!buffer || *size < needed) {
        *size = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    // Alignment is checked only after the size, so a buffer that is misaligned and also too small
    // is told the size first.
    if (reinterpret_cast<std::uintptr_t>(buffer) % alignment != 0)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    return NO_ERROR;
}

// The first entry lies inside its owner; the others are placed further on and chained.
void FillList(IP_ADDR_STRING& first, const std::vector<AddressText>& items, DWORD context, RecordPlacer& placer)
{
    IP_ADDR_STRING* entry = &first;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An extra entry goes after everything placed so far and is linked from the entry before
        // it; the last entry's Next stays null from value-initialisation.
        if (i > 0)
            entry = entry->Next = placer.Place<IP_ADDR_STRING>();
        CopyText(entry->IpAddress.String, items[i].address);
        CopyText(entry->IpMask.String, items[i].mask);
        entry->Context = context;
    }
}

void FillAdapter(IP_ADAPTER_INFO& adapter, const hostip::AdapterEntry& entry, const AdapterLists& lists,
                 RecordPlacer& placer)
{
    CopyText(adapter.AdapterName, entry.name);
    CopyText(adapter.Description, entry.description);
    // At most eight address bytes are copied; a six-byte hardware address gives an AddressLength
    // of 6.
    adapter.AddressLength = static_cast<UINT>(std::min(entry.hardwareAddress.size(), MAX_ADAPTER_ADDRESS_LENGTH));
    std::copy_n(entry.hardwareAddress.begin(), adapter.AddressLength, adapter.Address);
    adapter.Index = entry.index;
    adapter.Type = entry.type;
    adapter.DhcpEnabled = entry.dhcpEnabled ? 1 : 0;
    // An address's context is the interface it lives on.
    FillList(adapter.IpAddressList, lists.addresses, entry.index, placer);
    // Gateways carry context 0.
    FillList(adapter.GatewayList, lists.gateways, 0, placer);
    // Only the server's address is set; its mask stays empty.
    CopyText(adapter.DhcpServer.IpAddress.String, entry.dhcpServer);
    adapter.LeaseObtained = entry.leaseObtained;
    adapter.LeaseExpires = entry.leaseExpires;
}

std::string InterfaceName(const std::string& adapterName)
{
    const HostOsClass host = HostOs::Class();
    const bool is9x = host == HostOsClass::Windows98 || host == HostOsClass::WindowsMe;
    // An adapter named "0003" becomes "\DEVICE\TCPIP_0003" on any class other than 98 or Me, Other
    // included.
    return is9x ? adapterName : "\\DEVICE\\TCPIP_" + adapterName;
}

} // namespace

IpHelperBuffer::IpHelperBuffer(std::size_t size)
    : bytes_(size ? static_cast<std::byte*>(::operator new(size, Alignment)) : nullptr), size_(size)
{
}

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* size)
{
    if (!size)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    const std::vector<hostip::AdapterEntry> entries = hostip::ReadAdapters();
    // With no adapters the call returns before the buffer is checked, so no size is stored.
    if (entries.empty())
        return ERROR_NO_DATA;
    std::vector<AdapterLists> lists;
    std::size_t chained = 0;
    for (const hostip::AdapterEntry& entry : entries) {
        lists.push_back({AddressList(entry.ipAddress, entry.ipMask), AddressList(entry.gateway)});
        chained += lists.back().ChainedEntries();
    }
    // For two adapters, one of which has two addresses, the size needed is 2 *
    // sizeof(IP_ADAPTER_INFO) + 1 * sizeof(IP_ADDR_STRING).
    const std::size_t needed = entries.size() * sizeof(IP_ADAPTER_INFO) + chained * sizeof(IP_ADDR_STRING);
    if (const DWORD result = CheckBuffer(adapterInfo, size, needed, alignof(IP_ADAPTER_INFO)); result != NO_ERROR)
        return result;
    RecordPlacer placer(adapterInfo);
    // All adapter records are placed first as one array, so they sit at the buffer's start; each
    // adapter's extra address and gateway records then follow in adapter order.
    IP_ADAPTER_INFO* adapters = placer.Place<IP_ADAPTER_INFO>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FillAdapter(adapters[i], entries[i], lists[i], placer);
        adapters[i].Next = i + 1 < entries.size() ? &adapters[i + 1] : nullptr;
    }
    return NO_ERROR;
}

DWORD GetInterfaceInfo(IP_INTERFACE_INFO* interfaceInfo, ULONG* size)
{
    if (!size)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    const std::vector<hostip::AdapterEntry> entries = hostip::ReadAdapters();
    // Unlike GetAdaptersInfo, no adapters is not an error here: the answer is the header alone,
    // with NumAdapters 0.
    const std::size_t needed = sizeof(IP_INTERFACE_INFO) + entries.size() * sizeof(IP_ADAPTER_INDEX_MAP);
    if (const DWORD result = CheckBuffer(interfaceInfo, size, needed, alignof(IP_INTERFACE_INFO)); result != NO_ERROR)
        return result;
    RecordPlacer placer(interfaceInfo);
    IP_INTERFACE_INFO* info = placer.Place<IP_INTERFACE_INFO>();
    info->NumAdapters = static_cast<LONG>(entries.size());
    info->Adapter = placer.Place<IP_ADAPTER_INDEX_MAP>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        info->Adapter[i].Index = entries[i].index;
        // The name is cut to 127 characters to fit the 128-unit array with its terminator.
        CopyText(info->Adapter[i].Name, InterfaceName(entries[i].name));
    }
    return NO_ERROR;
}

DWORD GetNetworkParams(FIXED_INFO* fixedInfo, ULONG* size)
{
    if (!size)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    const RegistryKey host = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, hostip::RootKey);
    const std::vector<AddressText> dnsServers = AddressList(host.Text("DnsServers"));
    // AddressList gives one entry even for a missing DnsServers value, so the first server lies
    // inside FIXED_INFO; "a,b,c" needs two extra records.
    const std::size_t needed = sizeof(FIXED_INFO) + (dnsServers.size() - 1) * sizeof(IP_ADDR_STRING);
    if (const DWORD result = CheckBuffer(fixedInfo, size, needed, alignof(FIXED_INFO)); result != NO_ERROR)
        return result;
    RecordPlacer placer(fixedInfo);
    FIXED_INFO* info = placer.Place<FIXED_INFO>();
    CopyText(info->HostName, host.Text("HostName"));
    CopyText(info->DomainName, host.Text("DomainName"));
    FillList(info->DnsServerList, dnsServers, 0, placer);
    return NO_ERROR;
}
