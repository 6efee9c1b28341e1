// The request channel to one adapter's driver: opened lazily by the presence
// probe, closed by a failed probe; one synchronous request at a time. Once the
// driver has left a request unanswered (each wait is bounded), the requests
// after it fail at once until the next presence probe tries again, so a
// stalled driver costs at most one bounded wait per monitor tick.
#pragma once
#include "platform/W32N.h"

#include <array>
#include <cstdint>
#include <string>

class CNICIOControl {
public:
    CNICIOControl();
    virtual ~CNICIOControl();
    CNICIOControl(const CNICIOControl&) = delete;
    CNICIOControl& operator=(const CNICIOControl&) = delete;

    // On Windows 98 only, asked before opening: is the adapter among the host's IP adapters?
    virtual bool IsAdapterKnownToHost() { return false; }

    // NT-family hosts name the adapter "\Device\" + name.
    void SetAdapterName(const std::string& name);
    const std::string& AdapterName() const { return adapterName_; }
    bool OpenAdapter();
    void CloseAdapter();
    bool IsOpen() const { return handle_ != W32N_INVALID_HANDLE; }

    // One request: query (true) or set (false). On success count = bytes written
    // (or read); on failure count = bytes needed when the driver gave them.
    bool MakeRequest(std::uint32_t oid, void* buffer, std::uint32_t length, std::uint32_t& count, bool query);
    // The largest size taken from the driver unless a caller allows a larger record: below 64 KiB.
    static constexpr std::uint32_t MaxBytesNeeded = 0xFFFF;
    // The buffer size the driver needs for an OID; 0 when it says nothing or more than limit bytes.
    std::uint32_t QueryBytesNeeded(std::uint32_t oid, bool query, std::uint32_t limit = MaxBytesNeeded);
    // The presence probe: the adapter's current address; closes the channel on any failure.
    bool QueryCurrentAddress(std::array<std::uint8_t, 6>& address);

private:
    bool CanReachDriver() const { return IsOpen() && !driverSilent_; }

    std::string adapterName_;
    W32N_HANDLE handle_ = W32N_INVALID_HANDLE;
    OVERLAPPED overlapped_;
    std::array<std::uint8_t, ndisrecord::Size> record_{};
    bool driverSilent_ = false; // a request went unanswered since the last probe
};
