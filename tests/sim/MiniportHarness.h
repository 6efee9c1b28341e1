// A miniport on a virtual clock with networks from scenario JSON, its adapter
// key in a fresh machine root, and the request shapes the tests send it.
// Records are read back with ReadLe* at literal offsets, independently of the
// simulator's own layout constants.
#pragma once
#include "Le32.h"
#include "TempMachineRoot.h"

#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/NdisStatus.h"
#include "platform/VirtualClock.h"
#include "sim/Miniport.h"
#include "sim/ScenarioParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline sim::Network NetworkFrom(const std::string& json)
{
    std::string error;
    std::optional<sim::Network> network = sim::ScenarioParser::ParseNetwork(json, error);
    EXPECT_TRUE(network) << error;
    return network.value_or(sim::Network{});
}

inline std::int32_t Signed32(const Bytes& bytes, std::size_t at) { return static_cast<std::int32_t>(ReadLe32(bytes.data() + at)); }

// NDIS_802_11_WEP: Length, KeyIndex, KeyLength, key bytes.
inline Bytes WepRecord(std::uint32_t keyIndex, const std::string& key)
{
    Bytes record(12 + key.size());
    WriteLe32(record.data(), static_cast<std::uint32_t>(record.size()));
    WriteLe32(record.data() + 4, keyIndex);
    WriteLe32(record.data() + 8, static_cast<std::uint32_t>(key.size()));
    std::copy(key.begin(), key.end(), record.begin() + 12);
    return record;
}

// NDIS_802_11_SSID.
inline Bytes SsidRecord(const std::string& name)
{
    Bytes record(36);
    WriteLe32(record.data(), static_cast<std::uint32_t>(name.size()));
    std::copy(name.begin(), name.end(), record.begin() + 4);
    return record;
}

constexpr const char* kAdapterKey = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";

class MiniportHarness : public ::testing::Test {
protected:
    ndiswire::Reply Query(std::uint32_t oid, std::size_t capacity)
    {
        ndiswire::Request request{ndiswire::QueryInformation, oid, Bytes(capacity, 0)};
        return miniport.Handle(request);
    }
    ndiswire::Reply Set(std::uint32_t oid, const Bytes& buffer)
    {
        ndiswire::Request request{ndiswire::SetInformation, oid, buffer};
        return miniport.Handle(request);
    }
    ndiswire::Reply Set32(std::uint32_t oid, std::uint32_t value) { return Set(oid, Le32(value)); }
    std::uint32_t Query32(std::uint32_t oid)
    {
        const ndiswire::Reply reply = Query(oid, 4);
        EXPECT_EQ(NDIS_STATUS_SUCCESS, reply.status);
        return reply.data.size() == 4 ? ReadLe32(reply.data.data()) : 0xDEADBEEF;
    }
    // The whole scan list, asked for as a caller does: size first, then the list.
    Bytes ScanList()
    {
        const ndiswire::Reply probe = Query(OID_802_11_BSSID_LIST, 1);
        const ndiswire::Reply reply = Query(OID_802_11_BSSID_LIST, probe.bytesNeeded);
        EXPECT_EQ(NDIS_STATUS_SUCCESS, reply.status);
        return reply.data;
    }
    bool Join(const std::string& ssid) { return Set(OID_802_11_SSID, SsidRecord(ssid)).status == NDIS_STATUS_SUCCESS && miniport.IsAssociated(); }

    // Another driver on the same radio, registry and clock, for changed adapter settings.
    sim::Miniport Another() { return sim::Miniport(adapter, traffic, radio, parameters, clock); }

    TempMachineRoot root;
    VirtualClock clock{100000};
    sim::RadioEnvironment radio;
    sim::AdapterSettings adapter;
    sim::TrafficRates traffic;
    sim::DriverParameters parameters{kAdapterKey};
    sim::Miniport miniport = Another();
};

} // namespace simtest
