// The IP part of a profile: DHCP or static addresses, gateways and DNS
// servers for the adapter's host interface.
#pragma once
#include "profiles/ListedValue.h"

#include <cstdint>
#include <string>
#include <vector>

struct VexaIPAndMask {
    std::uint32_t address = 0;
    std::uint32_t netmask = 0;
    bool operator==(const VexaIPAndMask&) const = default;
};

class CNICProfileIPSetting {
public:
    CNICProfileIPSetting();
    virtual ~CNICProfileIPSetting() = default;
    CNICProfileIPSetting(const CNICProfileIPSetting&) = default;
    CNICProfileIPSetting& operator=(const CNICProfileIPSetting&) = default;
    CNICProfileIPSetting(CNICProfileIPSetting&&) = default;
    CNICProfileIPSetting& operator=(CNICProfileIPSetting&&) = default;

    virtual bool Load(const std::string& keyPath);
    // Writes nothing unless enabled; the lists only without DHCP, a netmask
    // only when it is not the address's class mask.
    virtual bool Save(const std::string& keyPath) const;

    void Reset();
    // The lists count only when enabled without DHCP.
    bool IsEqual(const CNICProfileIPSetting& other) const;
    // The switches, then each address with its netmask, the gateways and the
    // DNS servers, numbered as stored.
    void ListValues(ValueListing& listing) const;

    // The profile carries IP settings at all.
    std::int32_t Enabled = 0;
    // Obtain the address by DHCP; the lists matter only when this is 0.
    std::int32_t DHCP = 1;
    std::vector<VexaIPAndMask> Addresses;
    std::vector<std::uint32_t> Gateways;
    std::vector<std::uint32_t> DnsServers;
};
