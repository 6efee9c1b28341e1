// rx40ctl connect and radio: apply a stored profile to an adapter and wait
// for the link; switch the adapter's radio.
#include "ctl/AdapterReport.h"
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"
#include "ctl/ProfileLookup.h"
#include "platform/Clock.h"

#include <cstdio>
#include <optional>

namespace {

const char* const ConnectUsage = "usage: rx40ctl connect --adapter NAME PROFILE\n";
const char* const RadioUsage = "usage: rx40ctl radio --adapter NAME on|off\n";
constexpr std::uint32_t ConnectTimeoutMs = 15000;
// After the profile went to the driver, how long the link may take to come up.
constexpr std::uint32_t AssociationWaitMs = 5000;

bool ParseAdapterOption(const std::vector<std::string>& args, std::string& adapter, std::string& rest)
{
    if (args.size() != 3 || args[0] != "--adapter")
        return false;
    adapter = args[1];
    rest = args[2];
    return true;
}

// Waits for the link. It counts only once a monitor tick has read it after the
// connect ran (before that the adapter shows the link it had); the attempt is
// over when the link has had its time to come up.
bool WaitForLink(CNIC& nic, const std::string& ssid)
{
    Clock& clock = Clock::Current();
    const auto linked = [&] { return !nic.disconnected && nic.networkName == ssid; };
    std::optional<std::uint32_t> connected;
    const auto readSinceConnect = [&] {
        if (!connected && !nic.IsConnectDeferred())
            connected = clock.TickCount();
        return connected && clock.TickCount() - *connected >= CNIC::MonitorIntervalMs;
    };
    clock.RunUntil([&] { return readSinceConnect() && (linked() || clock.TickCount() - *connected > AssociationWaitMs); },
                   ConnectTimeoutMs);
    return readSinceConnect() && linked();
}

} // namespace

int RunConnectCommand(const std::vector<std::string>& args)
{
    std::string adapter, profileText;
    if (!ParseAdapterOption(args, adapter, profileText)) {
        std::fputs(ConnectUsage, stderr);
        return 2;
    }
    AdapterSession session;
    CNIC* nic = session.FindPresent(adapter);
    if (!nic)
        return 1;
    const int index = ResolveProfile(*nic, profileText);
    if (index < 0) {
        std::fprintf(stderr, "rx40ctl: no profile %s\n", profileText.c_str());
        return 1;
    }
    const CNICProfile profile = nic->GetProfile(index);
    if (const std::optional<std::string> unreadable = UnreadableSecretText(profile)) {
        std::fprintf(stderr, "rx40ctl: %s\n", unreadable->c_str());
        return 1;
    }
    // A newly attached adapter is inside its connect window, where automatic
    // selection refuses a profile: wait it out as the window's connect timer does.
    Clock::Current().RunUntil([nic] { return !nic->IsInConnectWindow(); }, ConnectTimeoutMs);
    if (!nic->SetWorkingProfile(profile, true) && !nic->IsConnectDeferred()) {
        std::fprintf(stderr, "rx40ctl: the adapter did not take profile %s\n", profileText.c_str());
        return 1;
    }
    const bool linked = WaitForLink(*nic, profile.SSID);
    PrintAdapter(*nic);
    return linked ? 0 : 1;
}

int RunRadioCommand(const std::vector<std::string>& args)
{
    std::string adapter, state;
    if (!ParseAdapterOption(args, adapter, state) || (state != "on" && state != "off")) {
        std::fputs(RadioUsage, stderr);
        return 2;
    }
    AdapterSession session;
    CNIC* nic = session.Find(adapter);
    if (!nic)
        return 1;
    nic->IsRadioOn(); // another process may have switched it since the adapter was read
    if (!nic->SetRadio(state == "on")) {
        std::fprintf(stderr, "rx40ctl: the adapter did not switch its radio %s\n", state.c_str());
        return 1;
    }
    return 0;
}
