// An MX-10 adapter key and an in-process MX-10 driver for model tests.
#pragma once
#include "FakeMiniport.h"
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

#include <cstring>

namespace mx10test {

const std::string Guid = "{0D1B2C3A-0000-4000-8000-000000000007}";
const std::string Key = std::string(AdapterKeys::ClassNtKey) + "\\0007";

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

// A status block as the driver fills it.
struct StatusBlock {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(mx10::status::Size, 0);
    StatusBlock& Word(std::size_t at, std::uint32_t value)
    {
        WriteLe32(bytes.data() + at, value);
        return *this;
    }
    StatusBlock& Byte(std::size_t at, std::uint8_t value)
    {
        bytes[at] = value;
        return *this;
    }
    StatusBlock& Text(std::size_t at, const std::string& text)
    {
        std::memcpy(bytes.data() + at, text.data(), text.size());
        return *this;
    }
};

inline StatusBlock Associated(std::uint32_t signalWord)
{
    namespace st = mx10::status;
    StatusBlock block;
    block.Word(st::Country, 0x10 << 16 | 0x5553).Word(st::Capabilities, 0x0D);
    block.Word(st::Channel, 0x1400u << 16 | 2437).Word(st::Associated, 1).Byte(st::TransmitRate, 54).Byte(st::ReceiveRate, 5);
    block.Word(st::SignalLevel, signalWord).Text(st::NetworkName, "HomeNet").Word(st::ModelValue, 7);
    for (std::size_t i = 0; i < 6; ++i)
        block.Byte(st::Bssid + i, static_cast<std::uint8_t>(0x10 + i));
    return block;
}

inline std::vector<std::uint8_t> Le32(std::uint32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    WriteLe32(bytes.data(), value);
    return bytes;
}

class Mx10Fixture : public ::testing::Test {
protected:
    Mx10Fixture()
    {
        Write(Key, {{"NetCfgInstanceId", Guid}, {"DeviceVxDs", "MX10.SYS"}});
        WriteVersionResource(root.path() / "system32" / "drivers" / "MX10.SYS", {2, 1, 0, 44});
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
            std::vector<std::uint8_t> configuration(mx10::configuration::Size, 0);
            WriteLe32(configuration.data(), version);
            return FakeMiniport::Fit(request, configuration);
        });
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_STATUS, Associated(10).bytes);
        driver.Answer(OID_802_11_WEP_STATUS, Le32(1));
        driver.Answer(OID_802_11_AUTHENTICATION_MODE, Le32(0));
        driver.Handle(mx10::OID_COUNTRY, [this](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation)
                countrySet = ReadLe32(request.buffer.data());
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
