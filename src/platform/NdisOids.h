// Object identifiers of the NDIS requests the program and the driver exchange.
#pragma once
#include <cstdint>

// General adapter OIDs: link speed, media connect status and the transmit and receive counters;
// Encode writes the OID into the frame unchanged, so both ends must use the same values.
constexpr std::uint32_t OID_GEN_LINK_SPEED = 0x00010107;
constexpr std::uint32_t OID_GEN_MEDIA_CONNECT_STATUS = 0x00010114;
constexpr std::uint32_t OID_GEN_XMIT_OK = 0x00020101;
constexpr std::uint32_t OID_GEN_RCV_OK = 0x00020102;
constexpr std::uint32_t OID_GEN_XMIT_ERROR = 0x00020103;
constexpr std::uint32_t OID_GEN_RCV_ERROR = 0x00020104;
// The adapter's current Ethernet (802.3) address.
constexpr std::uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
// Wireless (802.11) OIDs; the request type in the frame, query or set, tells which direction each
// request goes.
constexpr std::uint32_t OID_802_11_BSSID = 0x0D010101;
constexpr std::uint32_t OID_802_11_SSID = 0x0D010102;
constexpr std::uint32_t OID_802_11_INFRASTRUCTURE_MODE = 0x0D010108;
constexpr std::uint32_t OID_802_11_ADD_WEP = 0x0D010113;
constexpr std::uint32_t OID_802_11_REMOVE_WEP = 0x0D010114;
constexpr std::uint32_t OID_802_11_DISASSOCIATE = 0x0D010115;
constexpr std::uint32_t OID_802_11_AUTHENTICATION_MODE = 0x0D010118;
// Requests a scan; its results are read with OID_802_11_BSSID_LIST.
constexpr std::uint32_t OID_802_11_BSSID_LIST_SCAN = 0x0D01011A;
constexpr std::uint32_t OID_802_11_WEP_STATUS = 0x0D01011B;
constexpr std::uint32_t OID_802_11_RELOAD_DEFAULTS = 0x0D01011C;
constexpr std::uint32_t OID_802_11_ASSOCIATION_INFORMATION = 0x0D01011F;
constexpr std::uint32_t OID_802_11_RSSI = 0x0D010206;
constexpr std::uint32_t OID_802_11_FRAGMENTATION_THRESHOLD = 0x0D010209;
constexpr std::uint32_t OID_802_11_RTS_THRESHOLD = 0x0D01020A;
constexpr std::uint32_t OID_802_11_SUPPORTED_RATES = 0x0D01020E;
constexpr std::uint32_t OID_802_11_CONFIGURATION = 0x0D010211;
constexpr std::uint32_t OID_802_11_POWER_MODE = 0x0D010216;
constexpr std::uint32_t OID_802_11_BSSID_LIST = 0x0D010217;

// Encryption status values that OID_802_11_WEP_STATUS reports.
constexpr std::uint32_t Ndis802_11WEPEnabled = 0;
// A program comparing WEP status should test against these names, not assume a truth value for 0.
constexpr std::uint32_t Ndis802_11WEPDisabled = 1;
