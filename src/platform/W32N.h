// The request library: opens an adapter by name, passes one NDIS request
// record at a time to its driver and waits for the answer.
#pragma once
#include "platform/Win32Types.h"

#include <cstddef>
#include <cstdint>

using W32N_HANDLE = std::uintptr_t;
constexpr W32N_HANDLE W32N_INVALID_HANDLE = ~W32N_HANDLE{0};

// The request record the caller fills and the library answers in. Members at
// these offsets; every other byte belongs to the library. The buffer address
// is pointer-sized.
namespace ndisrecord {
constexpr std::size_t Size = 556;
constexpr std::size_t RequestType = 20;  // 4: 0 query, 1 set
constexpr std::size_t Oid = 24;          // 4
constexpr std::size_t BufferAddress = 28; // 8: the caller's information buffer
constexpr std::size_t BufferLength = 36;  // 4
constexpr std::size_t BytesWritten = 40;  // 4: out, bytes written (query) or read (set)
constexpr std::size_t BytesNeeded = 44;   // 4: out
} // namespace ndisrecord

// The waiting record of an asynchronous request; requests here always complete
// before the call returns, so it is carried but not used.
struct OVERLAPPED {
    std::uintptr_t Internal = 0, InternalHigh = 0;
    DWORD Offset = 0, OffsetHigh = 0;
    void* hEvent = nullptr;
};

// W32N_MakeNdisRequest's result when the driver gave no answer: it could not
// be reached, or did not answer within the bound (ERROR_TIMEOUT).
constexpr DWORD W32N_NO_ANSWER = 1460;

// A handle, or 0 when no driver serves the adapter.
W32N_HANDLE W32N_OpenAdapterA(const char* adapterName);
// 0 on success, else the driver's status or W32N_NO_ANSWER; bytes written
// and needed are valid in the record either way.
DWORD W32N_MakeNdisRequest(W32N_HANDLE adapter, std::uint8_t* record, OVERLAPPED* overlapped, DWORD wait);
void W32N_CloseAdapter(W32N_HANDLE adapter);
