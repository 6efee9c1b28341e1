// The records the simulated driver answers with, laid out as NdisLayouts.h
// gives them: the scan list in its plain and extended forms, the association
// information and the SSID record.
#pragma once
#include "sim/InformationElements.h"
#include "sim/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class BssidRecordForm { Plain, Extended };

// Beacon interval of every simulated network, in Kusec.
constexpr std::uint16_t kBeaconPeriod = 100;

// One NDIS_WLAN_BSSID or NDIS_WLAN_BSSID_EX record for a network, as its
// beacon shows it at the given timestamp (microseconds).
std::vector<std::uint8_t> EncodeBssidRecord(const Network& network, BssidRecordForm form, std::uint64_t timestamp);

// NDIS_802_11_BSSID_LIST or NDIS_802_11_BSSID_LIST_EX: the item count, then the records.
std::vector<std::uint8_t> EncodeBssidList(const std::vector<const Network*>& networks, BssidRecordForm form,
                                          std::uint64_t timestamp);
// The size of that list, worked out without encoding it.
std::size_t BssidListSize(const std::vector<const Network*>& networks, BssidRecordForm form);

// What the station sent and the access point answered when they associated.
struct Association {
    const Network* network = nullptr;
    std::vector<std::uint8_t> requestIes;
    std::vector<std::uint8_t> responseIes;
    std::uint16_t associationId = 0;
};

// NDIS_802_11_ASSOCIATION_INFORMATION: the fixed part, then the request and
// response elements; only the zeroed fixed part while not associated.
std::vector<std::uint8_t> EncodeAssociationInformation(const Association* association);

// NDIS_802_11_SSID holding a name (at most 32 bytes).
std::vector<std::uint8_t> EncodeSsid(const std::string& name);

} // namespace sim
