/*
 * Keeps one process-wide copy of three IP Helper answers (network parameters, the interface table
 * and the adapter list) and answers lookups of a single adapter from it. Each public call goes
 * through RefreshedState. It fetches all three afresh when nothing has been fetched yet, when the
 * machine root generation has changed, or when RefreshIntervalMs has passed; otherwise it returns
 * the cached buffers. A found adapter's list entry is copied into an AdapterIpInfo, so only
 * NetworkParams hands out a pointer into the cache.
 */
#include "models/IpInfoCache.h"

#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "platform/MachineRoot.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Holds the raw buffers with the tick and root generation of the fetch that filled them; fetched
// stays false until the first refresh, so the zero refreshedAt is never taken as current.
struct CacheState {
    bool fetched = false;
    std::uint32_t refreshedAt = 0;
    // A new machine root is another host: its answers are fetched afresh.
    unsigned rootGeneration = 0;
    IpHelperBuffer networkParams;
    IpHelperBuffer interfaces;
    IpHelperBuffer adapters;
};

CacheState& State()
{
    static CacheState state;
    return state;
}

// Asks for the size, then fetches into a buffer of that size. An answer
// smaller than its record, or a failed fetch, is none.
template <class Record>
IpHelperBuffer Fetch(DWORD (*call)(Record*, ULONG*))
{
    ULONG size = 0;
    // The result of the size query is ignored; only the size it writes matters, and if it writes
    // nothing size stays 0 and the fetch gives an empty buffer.
    call(nullptr, &size);
    if (size < sizeof(Record))
        return {};
    IpHelperBuffer buffer(size);
    // The second call can still fail, for instance if the table grew between the two calls, and
    // the filled buffer is then dropped.
    return call(static_cast<Record*>(buffer.Storage()), &size) == NO_ERROR ? std::move(buffer) : IpHelperBuffer();
}

CacheState& RefreshedState()
{
    CacheState& state = State();
    const std::uint32_t now = Clock::Current().TickCount();
    // The tick difference is unsigned, so it survives wraparound: refreshedAt 0xFFFFFF00 and now
    // 0x100 give 512 ms, still inside the 1000 ms interval.
    if (state.fetched && state.rootGeneration == MachineRoot::Generation()
        && now - state.refreshedAt < IpInfoCache::RefreshIntervalMs)
        return state;
    // All three buffers are replaced together, so interface indexes and adapter entries always
    // come from one refresh.
    state.networkParams = Fetch(GetNetworkParams);
    state.interfaces = Fetch(GetInterfaceInfo);
    state.adapters = Fetch(GetAdaptersInfo);
    state.fetched = true;
    state.refreshedAt = now;
    state.rootGeneration = MachineRoot::Generation();
    return state;
}

template <std::size_t Capacity>
std::string Text(const char (&text)[Capacity])
{
    // strnlen caps the length at the array size, so a field that fills its array with no
    // terminator is still read within bounds.
    return std::string(text, strnlen(text, Capacity));
}

template <std::size_t Capacity>
std::string NarrowText(const WCHAR (&text)[Capacity])
{
    std::string narrow;
    for (std::size_t i = 0; i < Capacity && text[i] != 0; ++i)
        narrow += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

const IP_ADAPTER_INFO* AdapterWhere(const CacheState& state, auto matches)
{
    // Walks the adapter list through its Next links and returns the first adapter that matches.
    for (const IP_ADAPTER_INFO* adapter = state.adapters.As<IP_ADAPTER_INFO>(); adapter; adapter = adapter->Next)
        if (matches(*adapter))
            return adapter;
    return nullptr;
}

// Windows 98/Me: the interface of that name, then the adapter of its index.
const IP_ADAPTER_INFO* AdapterByInterfaceName(const CacheState& state, const std::string& name)
{
    const IP_INTERFACE_INFO* interfaces = state.interfaces.As<IP_INTERFACE_INFO>();
    for (LONG i = 0; interfaces && i < interfaces->NumAdapters; ++i) {
        const IP_ADAPTER_INDEX_MAP& entry = interfaces->Adapter[i];
        if (NarrowText(entry.Name) == name)
            return AdapterWhere(state, [&](const IP_ADAPTER_INFO& adapter) { return adapter.Index == entry.Index; });
    }
    return nullptr;
}

const IP_ADAPTER_INFO* FindAdapter(const CacheState& state, const std::string& name)
{
    const HostOsClass host = HostOs::Class();
    if (host == HostOsClass::Windows98 || host == HostOsClass::WindowsMe)
        return AdapterByInterfaceName(state, name);
    return AdapterWhere(state, [&](const IP_ADAPTER_INFO& adapter) { return Text(adapter.AdapterName) == name; });
}

void AppendEntries(const IP_ADDR_STRING& first, std::vector<IpAddressEntry>& list)
{
    for (const IP_ADDR_STRING* entry = &first; entry; entry = entry->Next) {
        std::string address = Text(entry->IpAddress.String);
        if (!address.empty() && address != "0.0.0.0")
            list.push_back({std::move(address), Text(entry->IpMask.String), entry->Context});
    }
}

AdapterIpInfo RecordOf(const IP_ADAPTER_INFO& adapter)
{
    AdapterIpInfo record;
    record.adapterName = Text(adapter.AdapterName);
    record.description = Text(adapter.Description);
    record.hardwareAddressLength = adapter.AddressLength;
    // The whole address array is copied; hardwareAddressLength tells how many of its bytes count.
    std::copy(std::begin(adapter.Address), std::end(adapter.Address), record.hardwareAddress.begin());
    record.index = adapter.Index;
    record.type = adapter.Type;
    record.dhcpEnabled = adapter.DhcpEnabled != 0;
    AppendEntries(adapter.IpAddressList, record.ipAddresses);
    AppendEntries(adapter.GatewayList, record.gateways);
    // Unlike the lists, the DHCP server is taken as it stands, so it may be empty or 0.0.0.0.
    record.dhcpServer = Text(adapter.DhcpServer.IpAddress.String);
    record.haveWins = adapter.HaveWins != 0;
    AppendEntries(adapter.PrimaryWinsServer, record.winsServers);
    AppendEntries(adapter.SecondaryWinsServer, record.winsServers);
    record.leaseObtained = adapter.LeaseObtained;
    record.leaseExpires = adapter.LeaseExpires;
    return record;
}

} // namespace

bool IpInfoCache::GetAdapterIpInfo(const std::string& adapterName, AdapterIpInfo& record)
{
    const IP_ADAPTER_INFO* adapter = FindAdapter(RefreshedState(), adapterName);
    if (!adapter)
        return false;
    // On a miss the caller's record is left untouched.
    record = RecordOf(*adapter);
    return true;
}

bool IpInfoCache::IsAdapterKnownToHost(const std::string& adapterName)
{
    AdapterIpInfo record;
    return GetAdapterIpInfo(adapterName, record);
}

// The pointer refers to the cached buffer, which a later refresh reassigns.
const FIXED_INFO* IpInfoCache::NetworkParams() { return RefreshedState().networkParams.As<FIXED_INFO>(); }
