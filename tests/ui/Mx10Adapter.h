// An MX-10 adapter for the window's tests: its key in the registry and its
// driver in-process, with a link that the test sets.
#pragma once
#include "FakeMiniport.h"

#include "adapter/AdapterKeys.h"
#include "models/Mx10Records.h"
#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "profiles/CRegistry.h"
#include "StringTable.h"

#include <cstring>
#include <string>

namespace uitest {

class Mx10Adapter {
public:
    static inline const std::string Instance = "0007";
    static inline const std::string Guid = "{0D1B2C3A-0000-4000-8000-000000000007}";

    Mx10Adapter()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.Open("\\" + Key(), true);
        registry.WriteText("NetCfgInstanceId", Guid);
        registry.WriteText("MatchingDeviceId", LoadString(IDS_MX10_HARDWARE_ID));
        registry.WriteText("DriverDesc", "TRELVO SKYVANE RX40");
        std::vector<std::uint8_t> configuration(mx10::configuration::Size, 0);
        WriteLe32(configuration.data(), 6);
        driver.Handle(mx10::OID_CONFIGURATION, [this, configuration](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation) {
                ++configurationsSent;
                return ndiswire::Reply{};
            }
            return FakeMiniport::Fit(request, configuration);
        });
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_COUNTRY, Le32(0x5553));
        driver.Answer(OID_802_11_WEP_STATUS, Le32(1));
        driver.Answer(OID_802_11_AUTHENTICATION_MODE, Le32(0));
        driver.Handle(mx10::OID_RADIO, [](const ndiswire::Request& request) { return FakeMiniport::Fit(request, Le32(1)); });
        driver.Handle(mx10::OID_STATUS, [this](const ndiswire::Request& request) { return FakeMiniport::Fit(request, status); });
        LinkDown();
    }

    static std::string Key() { return std::string(AdapterKeys::ClassNtKey) + "\\" + Instance; }

    // Associated with "HomeNet"; the signal level is rssi + 95, the rate in Mbit/s (5 for 5.5).
    void LinkUp(std::int32_t signalLevel, bool adHoc = false, std::uint8_t rateMbits = 54)
    {
        namespace st = mx10::status;
        Base();
        Word(st::Associated, 1);
        Word(st::SignalLevel, static_cast<std::uint32_t>(signalLevel));
        Word(st::AdHoc, adHoc ? 1 : 0);
        status[st::TransmitRate] = rateMbits;
        std::memcpy(status.data() + st::NetworkName, "HomeNet", 7);
        for (std::size_t i = 0; i < 6; ++i)
            status[st::Bssid + i] = static_cast<std::uint8_t>(0x10 + i);
    }
    void LinkDown() { Base(); }

    FakeMiniport driver;
    std::vector<std::uint8_t> status;
    int configurationsSent = 0;

private:
    static std::vector<std::uint8_t> Le32(std::uint32_t value)
    {
        std::vector<std::uint8_t> bytes(4);
        WriteLe32(bytes.data(), value);
        return bytes;
    }
    void Word(std::size_t at, std::uint32_t value) { WriteLe32(status.data() + at, value); }
    // Channel 6 at 2437 MHz, United States, bands b, g and a.
    void Base()
    {
        namespace st = mx10::status;
        status.assign(st::Size, 0);
        Word(st::Country, 0x10 << 16 | 0x5553);
        Word(st::Capabilities, 0x0D);
        Word(st::Channel, 0x1400u << 16 | 2437);
    }
};

} // namespace uitest
