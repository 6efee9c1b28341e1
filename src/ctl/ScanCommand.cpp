// rx40ctl scan: asks the adapter for a scan and prints the networks it lists.
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"
#include "platform/Clock.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: rx40ctl scan [--adapter NAME]\n";
// The monitor tick reads the results a second after the request; allow a few.
constexpr std::uint32_t ScanWaitMs = 4000;

const char* Security(const CNICBSSDescription& entry)
{
    if (entry.Wpa())
        return "WPA";
    return entry.Privacy() ? "WEP" : "none";
}

void PrintEntry(const CNICBSSDescription& entry)
{
    const int signal = CNICDynamicProperty::DisplayedSignal(CNICDynamicProperty::SignalPercentFor(entry.Rssi()));
    std::printf("%s\t%s\t%d\t0x%X\t%s\t%d\t%s\n", entry.SsidText().c_str(), CNIC::FormatMac(entry.Bssid()).c_str(),
                entry.Channel(), entry.Band(), Security(entry), signal,
                entry.InfrastructureMode() ? "Access Point" : "Ad-Hoc");
}

} // namespace

int RunScanCommand(const std::vector<std::string>& args)
{
    std::string adapter;
    if (args.size() == 2 && args[0] == "--adapter")
        adapter = args[1];
    else if (!args.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    AdapterSession session;
    CNIC* nic = session.FindPresent(adapter);
    if (!nic)
        return 1;
    if (!nic->StartScan()) {
        std::fprintf(stderr, "rx40ctl: the adapter refused the scan request\n");
        return 1;
    }
    nic->SetScanRequested(true);
    if (!Clock::Current().RunUntil([nic] { return !nic->IsScanRequested(); }, ScanWaitMs)) {
        std::fprintf(stderr, "rx40ctl: the adapter did not deliver its scan list\n");
        return 1;
    }
    CNICAvailableBSS& list = *nic;
    for (int i = 0; i < list.Count(); ++i)
        PrintEntry(list.EntryAt(i));
    return 0;
}
