// The host's IP Helper calls, answered from the host IP table
// (platform/HostIpTable.h): the loaded adapters with their addresses, the
// interface index and name of each, and the host's network parameters.
//
// Every call fills the caller's buffer: with no buffer, or one smaller than
// the answer, it returns ERROR_BUFFER_OVERFLOW and stores the size needed, so
// callers ask once for the size and fetch with a buffer of that size
// (IpHelperBuffer allocates one aligned for the records). Linked records
// point to records further on in the same buffer.
#pragma once
#include "platform/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using WCHAR = char16_t;

constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NO_DATA = 232;

constexpr std::size_t MAX_ADAPTER_NAME_LENGTH = 256;
constexpr std::size_t MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr std::size_t MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr std::size_t MAX_HOSTNAME_LEN = 128;
constexpr std::size_t MAX_DOMAIN_NAME_LEN = 128;
constexpr std::size_t MAX_ADAPTER_NAME = 128;

// Dotted text, "255.255.255.255" at the longest, zero-terminated.
struct IP_ADDRESS_STRING {
    char String[16];
};
using IP_MASK_STRING = IP_ADDRESS_STRING;

// One address of a list; the first lies inside its owner, the others follow Next.
struct IP_ADDR_STRING {
    IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_MASK_STRING IpMask;
    DWORD Context;
};

struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
    IP_ADDR_STRING DhcpServer;
    BOOL HaveWins;
    IP_ADDR_STRING PrimaryWinsServer;
    IP_ADDR_STRING SecondaryWinsServer;
    std::int64_t LeaseObtained; // seconds since 1970
    std::int64_t LeaseExpires;
};

struct IP_ADAPTER_INDEX_MAP {
    ULONG Index;
    WCHAR Name[MAX_ADAPTER_NAME]; // zero-terminated
};

struct IP_INTERFACE_INFO {
    LONG NumAdapters;
    IP_ADAPTER_INDEX_MAP* Adapter; // NumAdapters entries, following this header in the buffer
};

struct FIXED_INFO {
    char HostName[MAX_HOSTNAME_LEN + 4];
    char DomainName[MAX_DOMAIN_NAME_LEN + 4];
    IP_ADDR_STRING DnsServerList;
};

// NO_ERROR; ERROR_NO_DATA when no adapter is loaded.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* size);
// On Windows 98/Me an interface's name is the adapter name; elsewhere "\DEVICE\TCPIP_" and the adapter name.
DWORD GetInterfaceInfo(IP_INTERFACE_INFO* interfaceInfo, ULONG* size);
DWORD GetNetworkParams(FIXED_INFO* fixedInfo, ULONG* size);

// Storage for one call's answer, aligned for every record above.
class IpHelperBuffer {
public:
    IpHelperBuffer() = default;
    explicit IpHelperBuffer(std::size_t size);

    // Where a call writes its answer.
    void* Storage() const { return bytes_.get(); }
    // The buffer as the record the call wrote at its start; none when empty.
    template <class Record>
    Record* As() const
    {
        return bytes_ ? std::launder(reinterpret_cast<Record*>(bytes_.get())) : nullptr;
    }
    ULONG Size() const { return static_cast<ULONG>(size_); }
    const std::byte* Begin() const { return bytes_.get(); }
    const std::byte* End() const { return bytes_.get() + size_; }

    static constexpr std::align_val_t Alignment{alignof(std::max_align_t)};

private:
    struct Release {
        void operator()(std::byte* bytes) const { ::operator delete(bytes, Alignment); }
    };
    std::unique_ptr<std::byte[], Release> bytes_;
    std::size_t size_ = 0;
};
