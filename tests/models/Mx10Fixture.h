// An MX-10 adapter key and an in-process MX-10 driver for model tests.
#pragma once
#include "FakeMiniport.h"
#include "Le32.h"
#include "Mx10Blocks.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "models/CNICMX10.h"
#include "models/Mx10Records.h"
#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/VersionResource.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

namespace mx10test {

// Sets up an MX-10 adapter for tests: a class key numbered 0007 that names the instance GUID and
// driver file, a version resource on that file, and a FakeMiniport under the device path built
// from the same GUID, answering the OIDs the adapter uses. The configuration and country handlers
// record what the adapter sets into blocks and countrySet. They read refuseBlocks, version and
// country on each call, so a test may change these fields after construction, before the adapter
// talks to the driver.
const std::string Guid = "{0D1B2C3A-0000-4000-8000-000000000007}";
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0007";

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

using StatusBlock = Mx10StatusBlock;

// Linked to "HomeNet" on channel 6, sending at 54 and receiving at 5.5 Mbit/s.
inline StatusBlock Associated(std::uint32_t signalWord)
{
    using Layout = StatusBlock::Layout;
    StatusBlock block;
    // The caller's signalWord is the only field that varies; the constructor answers the status
    // OID with Associated(10).
    block.OnChannelSix().LinkedToHomeNet().Word(Layout::SignalLevelAt, signalWord).Word(Layout::ModelValueAt, 7);
    return block.Byte(Layout::TransmitRateAt, 54).Byte(Layout::ReceiveRateAt, 5);
}

class Mx10Fixture : public ::testing::Test {
protected:
    Mx10Fixture()
    {
        Write(Key, {{"NetCfgInstanceId", Guid}, {"DeviceVxDs", "MX10.SYS"}});
        WriteVersionResource(root.path() / "system32" / "drivers" / "MX10.SYS", {2, 1, 0, 44});
        // While refuseBlocks is true, a set fails with NDIS_STATUS_FAILURE and stores nothing;
        // otherwise it is appended to blocks. Any other request gets the configuration reply built
        // from the current version.
        driver.Handle(mx10::OID_CONFIGURATION, [this](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation) {
                if (refuseBlocks) {
                    ndiswire::Reply refused;
                    refused.status = NDIS_STATUS_FAILURE;
                    return refused;
                }
                blocks.push_back(request.buffer);
                return ndiswire::Reply{};
            }
            return FakeMiniport::Fit(request, Mx10ConfigurationReply(version));
        });
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_STATUS, Associated(10).bytes);
        driver.Answer(OID_802_11_WEP_STATUS, Le32(1));
        driver.Answer(OID_802_11_AUTHENTICATION_MODE, Le32(0));
        driver.Handle(mx10::OID_COUNTRY, [this](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation)
                countrySet = ReadLe32(request.buffer.data());
            // A set only records its value in countrySet; the answer is always built from country,
            // so a later query does not echo what was set.
            return FakeMiniport::Fit(request, Le32(country));
        });
        driver.Handle(mx10::OID_RADIO, [](const ndiswire::Request& request) { return FakeMiniport::Fit(request, Le32(1)); });
    }

    static void Write(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + key, true);
        for (const auto& [name, value] : values)
            registry.WriteText(name, value);
    }
    static std::string AdapterValue(const char* name)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.OpenForRead("\\" + Key);
        return registry.ReadText(name);
    }

    TempMachineRoot root;
    ScopedVirtualClock clock{5000};
    FakeMiniport driver{"\\Device\\" + Guid};
    NullSink sink;
    std::uint32_t country = 0x5553;
    std::uint32_t version = 6;
    std::vector<std::vector<std::uint8_t>> blocks; // configuration blocks set
    bool refuseBlocks = false;                     // the driver fails every block set
    std::uint32_t countrySet = 0;
};


} // namespace mx10test
