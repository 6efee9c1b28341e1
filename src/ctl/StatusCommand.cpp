// rx40ctl status: every adapter found, and its link.
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: rx40ctl status\n";

void PrintLink(const CNIC& nic)
{
    if (nic.disconnected) {
        std::printf("  Link:          not connected\n");
        return;
    }
    std::printf("  Link:          connected\n");
    std::printf("  Network:       %s\n", nic.networkName.c_str());
    std::printf("  BSSID:         %s\n", CNIC::FormatMac(nic.bssid).c_str());
    std::printf("  Channel:       %d\n", nic.currentChannel);
    std::printf("  Rates:         transmit %g Mbit/s, receive %g Mbit/s\n", nic.transmitRate / 2.0, nic.receiveRate / 2.0);
    std::printf("  Signal:        %d%%\n", CNICDynamicProperty::DisplayedSignal(nic.signalPercent));
}

void PrintAdapter(CNIC& nic)
{
    std::printf("Adapter key:     %s\n", nic.AdapterKey().c_str());
    std::printf("  Adapter name:  %s\n", nic.DeviceName().c_str());
    std::printf("  Model:         %d\n", nic.GetModelCode());
    std::printf("  Present:       %s\n", nic.IsPresent() ? "yes" : "no");
    std::printf("  MAC address:   %s\n", CNIC::FormatMac(nic.macAddress).c_str());
    PrintLink(nic);
}

} // namespace

int RunStatusCommand(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    AdapterSession session;
    if (session.List().Count() == 0) {
        std::fprintf(stderr, "rx40ctl: no supported adapter is installed\n");
        return 1;
    }
    for (int i = 0; i < session.List().Count(); ++i) {
        if (i)
            std::printf("\n");
        PrintAdapter(*session.List().AdapterAt(i));
    }
    return 0;
}
