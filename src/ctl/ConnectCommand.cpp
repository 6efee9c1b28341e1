// rx40ctl connect and radio: apply a stored profile to an adapter and wait
// for the link; switch the adapter's radio.
#include "ctl/AdapterReport.h"
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"
#include "ctl/ProfileLookup.h"
#include "platform/Clock.h"

#include "cli/Cli.h"

#include <cstdio>
#include <optional>

namespace {

constexpr cli::Option kOptions[] = {{.name = "--adapter", .value = "NAME", .required = true}};
// The adapter option and one word.
constexpr cli::Syntax kAdapterAndWord{.options = kOptions, .minPositional = 1, .maxPositional = 1};
constexpr std::uint32_t ConnectTimeoutMs = 15000;
// After the profile went to the driver, how long the link may take to come up.
constexpr std::uint32_t AssociationWaitMs = 5000;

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

int Connect(const cli::Arguments& args)
{
    const std::string& profileText = args.Positional().front();
    AdapterSession session;
    CNIC* nic = session.FindPresent(args.Value("--adapter"));
    if (!nic)
        return cli::kError;
    const int index = ResolveProfile(*nic, profileText);
    if (index < 0) {
        std::fprintf(stderr, "rx40ctl: no profile %s\n", profileText.c_str());
        return cli::kError;
    }
    const CNICProfile profile = nic->GetProfile(index);
    if (const std::optional<std::string> unreadable = UnreadableSecretText(profile)) {
        std::fprintf(stderr, "rx40ctl: %s\n", unreadable->c_str());
        return cli::kError;
    }
    // A newly attached adapter is inside its connect window, where automatic
    // selection refuses a profile: wait it out as the window's connect timer does.
    Clock::Current().RunUntil([nic] { return !nic->IsInConnectWindow(); }, ConnectTimeoutMs);
    if (!nic->SetWorkingProfile(profile, true) && !nic->IsConnectDeferred()) {
        std::fprintf(stderr, "rx40ctl: the adapter did not take profile %s\n", profileText.c_str());
        return cli::kError;
    }
    const bool linked = WaitForLink(*nic, profile.SSID);
    PrintAdapter(*nic);
    return linked ? cli::kSuccess : cli::kError;
}

int Radio(const cli::Arguments& args)
{
    const std::string& state = args.Positional().front();
    if (state != "on" && state != "off")
        return args.UsageFault("'" + state + "' is not on or off");
    AdapterSession session;
    CNIC* nic = session.Find(args.Value("--adapter"));
    if (!nic)
        return cli::kError;
    nic->IsRadioOn(); // another process may have switched it since the adapter was read
    if (!nic->SetRadio(state == "on")) {
        std::fprintf(stderr, "rx40ctl: the adapter did not switch its radio %s\n", state.c_str());
        return cli::kError;
    }
    return cli::kSuccess;
}

const cli::Command kConnect{"connect", "--adapter NAME PROFILE", kAdapterAndWord, Connect};
const cli::Command kRadio{"radio", "--adapter NAME on|off", kAdapterAndWord, Radio};

} // namespace

int RunConnectCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kConnect, args); }

int RunRadioCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kRadio, args); }
