/*
 * Wraps the handle to one adapter's driver and the single request record that every NDIS request
 * reuses. OpenAdapter must succeed before MakeRequest or QueryBytesNeeded do anything.
 * QueryCurrentAddress opens on demand, clears the silent flag and closes the channel on failure,
 * so it is where a stalled driver gets another try. MakeRequest writes record_ as little-endian
 * fields and reads BytesWritten or BytesNeeded back from the same record, and QueryBytesNeeded
 * then reads that record again.
 */
#include "adapter/CNICIOControl.h"

#include "platform/ByteOrder.h"
#include "platform/HostOs.h"
#include "platform/NdisOids.h"

CNICIOControl::CNICIOControl() = default;

CNICIOControl::~CNICIOControl() { CloseAdapter(); }

void CNICIOControl::SetAdapterName(const std::string& name)
{
    // An empty name stays empty on every host, so OpenAdapter keeps refusing it.
    adapterName_ = HostOs::IsNtFamily() && !name.empty() ? "\\Device\\" + name : name;
}

bool CNICIOControl::OpenAdapter()
{
    // This is checked before the already-open test, so on Windows 98 even an open channel reports
    // failure once the host stops listing the adapter.
    if (HostOs::Class() == HostOsClass::Windows98 && !IsAdapterKnownToHost())
        return false;
    if (IsOpen())
        return true;
    if (adapterName_.empty())
        return false;
    const W32N_HANDLE handle = W32N_OpenAdapterA(adapterName_.c_str());
    // A zero handle is mapped to the invalid one, so IsOpen has a single failure value to test.
    handle_ = handle == 0 ? W32N_INVALID_HANDLE : handle;
    return IsOpen();
}

void CNICIOControl::CloseAdapter()
{
    if (!IsOpen())
        return;
    W32N_CloseAdapter(handle_);
    handle_ = W32N_INVALID_HANDLE;
}

bool CNICIOControl::MakeRequest(std::uint32_t oid, void* buffer, std::uint32_t length, std::uint32_t& count, bool query)
{
    if (!CanReachDriver())
        return false;
    std::uint8_t* record = record_.data();
    // RequestType 0 is a query and 1 a set; both counters are zeroed so a failure leaves no stale
    // value from the previous request.
    WriteLe32(record + ndisrecord::RequestType, query ? 0 : 1);
    WriteLe32(record + ndisrecord::Oid, oid);
    WriteLe64(record + ndisrecord::BufferAddress, reinterpret_cast<std::uintptr_t>(buffer));
    WriteLe32(record + ndisrecord::BufferLength, length);
    WriteLe32(record + ndisrecord::BytesWritten, 0);
    WriteLe32(record + ndisrecord::BytesNeeded, 0);
    const DWORD result = W32N_MakeNdisRequest(handle_, record, &overlapped_, 1);
    if (result == 0) {
        count = ReadLe32(record + ndisrecord::BytesWritten);
        return true;
    }
    // Any other failure clears the flag; a missing answer makes every later request fail at once
    // until QueryCurrentAddress resets it.
    driverSilent_ = result == W32N_NO_ANSWER;
    // count is left untouched when the driver gave no size.
    if (const std::uint32_t needed = ReadLe32(record + ndisrecord::BytesNeeded))
        count = needed;
    return false;
}

std::uint32_t CNICIOControl::QueryBytesNeeded(std::uint32_t oid, bool query, std::uint32_t limit)
{
    if (!CanReachDriver())
        return 0;
    std::uint8_t probe = 0;
    std::uint32_t count = 0;
    // The one-byte buffer is the probe, and the needed size is read from the record whether the
    // request succeeded or failed. For example, needed 300 with limit 0xFFFF gives 300, but needed
    // 70000 gives 0.
    const bool succeeded = MakeRequest(oid, &probe, 1, count, query);
    const std::uint32_t needed = ReadLe32(record_.data() + ndisrecord::BytesNeeded);
    if (!succeeded && needed == 0)
        return 0;
    return needed <= limit ? needed : 0;
}

bool CNICIOControl::QueryCurrentAddress(std::array<std::uint8_t, 6>& address)
{
    std::array<std::uint8_t, 6> read{};
    std::uint32_t count = 0;
    // Cleared before opening so this probe reaches the driver even after an unanswered request.
    driverSilent_ = false;
    // Only a full six-byte answer counts as present.
    if (OpenAdapter() && MakeRequest(OID_802_3_CURRENT_ADDRESS, read.data(), 6, count, true) && count == 6) {
        address = read;
        return true;
    }
    // Closing on any failure makes the next probe reopen the adapter from its name.
    CloseAdapter();
    return false;
}
