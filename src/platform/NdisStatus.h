// NDIS status values and request types as drivers report them.
#pragma once
#include <cstdint>

// Among these, only success is zero, so a zero status means success.
constexpr std::uint32_t NDIS_STATUS_SUCCESS = 0x00000000;
constexpr std::uint32_t NDIS_STATUS_FAILURE = 0xC0000001;
constexpr std::uint32_t NDIS_STATUS_NOT_SUPPORTED = 0xC00000BB;
constexpr std::uint32_t NDIS_STATUS_ADAPTER_NOT_READY = 0xC0010011;
constexpr std::uint32_t NDIS_STATUS_INVALID_LENGTH = 0xC0010014;
constexpr std::uint32_t NDIS_STATUS_INVALID_DATA = 0xC0010015;
constexpr std::uint32_t NDIS_STATUS_BUFFER_TOO_SHORT = 0xC0010016;
constexpr std::uint32_t NDIS_STATUS_INVALID_OID = 0xC0010017;

// Same values as ndiswire::QueryInformation and SetInformation, so either set can fill
// Request::type.
constexpr std::uint32_t NdisRequestQueryInformation = 0;
constexpr std::uint32_t NdisRequestSetInformation = 1;
