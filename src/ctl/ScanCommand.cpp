// rx40ctl scan: asks the adapter for a scan and prints the networks it lists.
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"
#include "platform/Clock.h"

#include "cli/Cli.h"

#include <cstdio>

namespace {

constexpr cli::Option kOptions[] = {{"--adapter", "NAME"}};
// The monitor tick reads the results a second after the request; allow a few.
constexpr std::uint32_t ScanWaitMs = 4000;

const char* Security(const CNICBSSDescription& entry)
{
    // WPA is tested first, so a network with WPA and privacy both set shows as WPA.
    if (entry.Wpa())
        return "WPA";
    return entry.Privacy() ? "WEP" : "none";
}

void PrintEntry(const CNICBSSDescription& entry)
{
    const int signal = CNICDynamicProperty::DisplayedSignal(CNICDynamicProperty::SignalPercentFor(entry.Rssi()));
    // The output is tab-separated: SSID, MAC, channel, band in hex, security, displayed signal and
    // mode.
    std::printf("%s\t%s\t%d\t0x%X\t%s\t%d\t%s\n", entry.SsidText().c_str(), CNIC::FormatMac(entry.Bssid()).c_str(),
                entry.Channel(), entry.Band(), Security(entry), signal,
                entry.InfrastructureMode() ? "Access Point" : "Ad-Hoc");
}

int Scan(const cli::Arguments& args)
{
    AdapterSession session;
    CNIC* nic = session.FindPresent(args.Value("--adapter"));
    if (!nic)
        return cli::kError;
    if (!nic->StartScan()) {
        std::fprintf(stderr, "rx40ctl: the adapter refused the scan request\n");
        return cli::kError;
    }
    // The flag is set only after StartScan succeeds; the wait below ends once something clears it,
    // or fails after ScanWaitMs.
    nic->SetScanRequested(true);
    if (!Clock::Current().RunUntil([nic] { return !nic->IsScanRequested(); }, ScanWaitMs)) {
        std::fprintf(stderr, "rx40ctl: the adapter did not deliver its scan list\n");
        return cli::kError;
    }
    // The list is read through the CNICAvailableBSS base of the same adapter object.
    CNICAvailableBSS& list = *nic;
    for (int i = 0; i < list.Count(); ++i)
        PrintEntry(list.EntryAt(i));
    return cli::kSuccess;
}

const cli::Command kScan{"scan", "[--adapter NAME]", {kOptions}, Scan};

} // namespace

int RunScanCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kScan, args); }
