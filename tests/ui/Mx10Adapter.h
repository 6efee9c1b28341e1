// An MX-10 adapter for the window's tests: its key in the registry and its
// driver in-process, with a link that the test sets.
#pragma once
#include "FakeMiniport.h"
#include "Le32.h"
#include "Mx10Blocks.h"

#include "adapter/AdapterKeys.h"
#include "models/Mx10Records.h"
#include "platform/NdisOids.h"
#include "profiles/CRegistry.h"
#include "StringTable.h"

#include <string>

namespace uitest {

// Each instance writes the adapter's values under its class key below the machine root, then sets
// the fake driver's answers; the link starts down until a test calls LinkUp.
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
        // Set requests on the configuration OID are only counted in configurationsSent and get an
        // empty reply, so a test can check how often the window sent a configuration; queries get
        // Mx10ConfigurationReply(6), fitted to the request.
        driver.Handle(mx10::OID_CONFIGURATION, [this](const ndiswire::Request& request) {
            if (request.type == ndiswire::SetInformation) {
                ++configurationsSent;
                return ndiswire::Reply{};
            }
            return FakeMiniport::Fit(request, Mx10ConfigurationReply(6));
        });
        driver.Answer(OID_802_3_CURRENT_ADDRESS, {0, 1, 2, 3, 4, 5});
        driver.Answer(mx10::OID_COUNTRY, Le32(0x5553));
        driver.Answer(OID_802_11_WEP_STATUS, Le32(1));
        driver.Answer(OID_802_11_AUTHENTICATION_MODE, Le32(0));
        driver.Handle(mx10::OID_RADIO, [](const ndiswire::Request& request) { return FakeMiniport::Fit(request, Le32(1)); });
        // The handler captures this and reads status at every query, so LinkUp and LinkDown take
        // effect on the next query without registering a handler again.
        driver.Handle(mx10::OID_STATUS, [this](const ndiswire::Request& request) { return FakeMiniport::Fit(request, status.bytes); });
        LinkDown();
    }

    // With Instance "0007" the key is ClassNtKey followed by "\0007"; the constructor opens it
    // with a leading backslash below HKEY_LOCAL_MACHINE.
    static std::string Key() { return std::string(AdapterKeys::ClassNtKey) + "\\" + Instance; }

    // Associated with "HomeNet"; the signal level is rssi + 95, the rate in Mbit/s (5 for 5.5).
    void LinkUp(std::int32_t signalLevel, bool adHoc = false, std::uint8_t rateMbits = 54)
    {
        using Layout = Mx10StatusBlock::Layout;
        // Starting from a fresh down block means nothing from an earlier link, such as the ad hoc
        // flag or the rate, carries over. Per the comment above, LinkUp(40) stands for an rssi of
        // -55.
        LinkDown();
        status.LinkedToHomeNet().Word(Layout::SignalLevelAt, static_cast<std::uint32_t>(signalLevel));
        status.Word(Layout::AdHocAt, adHoc ? 1 : 0).Byte(Layout::TransmitRateAt, rateMbits);
    }
    void LinkDown() { status = Mx10StatusBlock().OnChannelSix(); }

    FakeMiniport driver;
    Mx10StatusBlock status;
    int configurationsSent = 0;
};

} // namespace uitest
