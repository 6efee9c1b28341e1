// rx40ctl profile list|show|add|delete: an adapter's stored profiles, in the
// same store the window uses.
#include <algorithm>
#include <charconv>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>

#include "cli/Cli.h"
#include "ctl/Commands.h"
#include "ctl/ProfileLookup.h"
#include "ctl/SecretInput.h"
#include "ctl/WepKeyBits.h"
#include "platform/RegistryTransaction.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/IPAddress.h"
#include "profiles/ModelCodes.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

namespace {

// The application name under which ProfileStorePath locates each adapter's profile store.
constexpr const char* kApplicationName = "RX40";
// Printed in place of a non-empty secret unless --show-secrets is given.
constexpr const char* kHiddenSecret = "********";

constexpr std::string_view kNotes =
    "\nPROFILE is a list index or a profile name; MASK is dotted or a prefix length;\n"
    "MODE is b, g, a, turbo-a or turbo-g; HEX, P or PASSPHRASE '-' reads it from standard input.\n";

// The options whose values are secrets.
const char* const kSecretOptions[] = {"--wep-key", "--wep-passphrase", "--wpa-psk"};

// Wireless modes by the names the options take.
const std::pair<const char*, std::int32_t> kWirelessModes[] = {
    {"b", 0x02}, {"g", 0x04}, {"a", 0x08}, {"turbo-a", 0x10}, {"turbo-g", 0x40},
};

using ParsedArgs = cli::Arguments;

// Returns kError so that the lambdas run by WithProfiles can return its result directly as their
// exit code.
cli::ExitCode Fail(const std::string& message)
{
    std::cerr << "rx40ctl profile: " << message << '\n';
    return cli::kError;
}

std::optional<int> ParseDecimal(const std::string& text)
{
    int value = 0;
    // Whole text only: "", "12a" and "+5" fail, while "-3" parses and is left to the callers'
    // range checks.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Dotted text in its plain form only ("10.0.0.1", not "010.0.0.1" or "10.0.0.1x").
std::optional<std::uint32_t> ParseAddress(const std::string& text)
{
    const std::uint32_t address = ParseDottedAddress(text);
    if (address == 0 || FormatDottedAddress(address) != text)
        return std::nullopt;
    return address;
}

// A dotted mask or a prefix length of 1 to 32.
std::optional<std::uint32_t> ParseMask(const std::string& text)
{
    // Any dot means a dotted mask, which goes through ParseAddress and so cannot be zero.
    if (text.find('.') != std::string::npos)
        return ParseAddress(text);
    const std::optional<int> prefix = ParseDecimal(text);
    if (!prefix || *prefix < 1 || *prefix > 32)
        return std::nullopt;
    return static_cast<std::uint32_t>(0xFFFFFFFFull << (32 - *prefix));
}

// ADDRESS or ADDRESS/MASK; without a mask, the address's class mask (none
// for an address that is no host's, which the profile's checks then name).
std::optional<VexaIPAndMask> ParseAddressAndMask(const std::string& text)
{
    // With no slash, find gives npos and substr(0, npos) is the whole text.
    const std::size_t slash = text.find('/');
    const std::optional<std::uint32_t> address = ParseAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    // Without /MASK the mask comes from DefaultMaskFor.
    if (slash == std::string::npos)
        return VexaIPAndMask{*address, DefaultMaskFor(*address)};
    const std::optional<std::uint32_t> netmask = ParseMask(text.substr(slash + 1));
    if (!netmask)
        return std::nullopt;
    return VexaIPAndMask{*address, *netmask};
}

// Runs work on the adapter's profiles inside one registry write group:
// committed when the work succeeds and changes the store; rolled back for a
// view, since the manager writes its list back when it is destroyed.
int WithProfiles(const std::string& adapter, bool changesStore, const std::function<int(CNICProfileManager&)>& work)
{
    // The group opens before the manager exists, so the writes the manager makes when destroyed at
    // the end of the inner block fall inside it. The inner block ensures that write-back has
    // happened before Commit.
    RegistryTransaction group;
    int result = 0;
    {
        CNICProfileManager manager;
        manager.Initialize(ProfileStorePath(kApplicationName, adapter));
        result = work(manager);
    }
    // Only a successful change is committed. A failed work function, or any view, ends without
    // Commit. A commit failure turns a success into kError with its own message.
    if (changesStore && result == cli::kSuccess && !group.Commit())
        return Fail("could not write the profile store");
    return result;
}

// ---- show ----

std::string Shown(const ListedValue& value, bool showSecrets)
{
    // Empty secrets print as empty rather than as the mask, so an unset key is not mistaken for a
    // set one.
    return showSecrets || !value.secret || value.text.empty() ? value.text : kHiddenSecret;
}

// ---- add ----

// The code of a wireless mode named in an option's value.
std::optional<std::int32_t> WirelessModeNamed(const char* option, const std::string& name, std::string& error)
{
    // Exact, case-sensitive match against kWirelessModes: "g" gives 0x04, but "G" is refused.
    for (const auto& [modeName, code] : kWirelessModes)
        if (name == modeName)
            return code;
    error = std::string(option) + ": '" + name + "' is not b, g, a, turbo-a or turbo-g";
    return std::nullopt;
}

// A comma-separated list of mode names as the union of their codes.
bool ApplyWirelessModes(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    if (!args.Has("--modes"))
        return true;
    const std::string list = args.Value("--modes");
    // The loop runs while start <= size so that an empty item is still parsed and refused: "",
    // "b," and "b,,g" all fail. For "b,g", "b" ORs in 0x02, "g" ORs in 0x04, start becomes 4 and
    // the loop ends with 0x06 added to whatever Reset left.
    for (std::size_t start = 0; start <= list.size();) {
        // For the last item, find returns npos; min clamps it to the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const std::optional<std::int32_t> code = WirelessModeNamed("--modes", name, error);
        if (!code)
            return false;
        profile.NetworkTypesDesired |= *code;
        start = comma + 1;
    }
    return true;
}

// The band an ad-hoc cell starts in: the one given, or else the one the
// channel lies in among the modes allowed (none when there is no such band,
// which the profile's checks then name).
bool ApplyAdHocBand(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    if (args.Has("--adhoc-band")) {
        const std::optional<std::int32_t> code = WirelessModeNamed("--adhoc-band", args.Value("--adhoc-band"), error);
        if (!code)
            return false;
        // An explicit --adhoc-band wins, and the channel is not consulted.
        profile.StartAdhocNetworkType = *code;
        return true;
    }
    // With neither a band nor a channel, StartAdhocNetworkType keeps the value Reset gave it.
    if (profile.DSChannel != 0)
        profile.StartAdhocNetworkType = AdHocModeForChannel(profile.DSChannel, profile.NetworkTypesDesired);
    return true;
}

bool ApplyNetwork(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    profile.ProfileName = args.Value("--name");
    profile.SSID = args.Value("--ssid");
    if (!ApplyWirelessModes(args, profile, error))
        return false;
    // Channel and band are read only for ad hoc profiles, and their options need --adhoc.
    if (!args.Has("--adhoc"))
        return true;
    profile.NetworkMode = CNICProfile::kAdHoc;
    if (args.Has("--channel")) {
        const std::optional<int> channel = ParseDecimal(args.Value("--channel"));
        // The 1 to 255 range guarantees the value fits the uint8_t DSChannel.
        if (!channel || *channel < 1 || *channel > 255) {
            error = "--channel: '" + args.Value("--channel") + "' is not a channel number";
            return false;
        }
        profile.DSChannel = static_cast<std::uint8_t>(*channel);
    }
    return ApplyAdHocBand(args, profile, error);
}

bool ApplyWepKey(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    const std::string key = args.Value("--wep-key");
    // Key 1 is the default. The 1 to 4 the user types maps to key slots 0 to 3.
    const std::optional<int> keyIndex = args.Has("--key-index") ? ParseDecimal(args.Value("--key-index")) : 1;
    if (!keyIndex || *keyIndex < 1 || *keyIndex > 4) {
        error = "--key-index: '" + args.Value("--key-index") + "' is not a key number from 1 to 4";
        return false;
    }
    // The hex check, the key store and the default-key choice fail under one message. The default
    // index is set only once the key text was accepted.
    if (!IsHexText(key) || !profile.SetKeyText(*keyIndex - 1, kKeyTypeHex, key)
        || !profile.SetDefaultKeyIndex(*keyIndex - 1)) {
        error = "--wep-key: a key has 10, 26, 32 or 58 hexadecimal digits";
        return false;
    }
    profile.UsePrivacy = 1;
    return true;
}

bool ApplyWepPassphrase(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    // Without --bits, kDefaultWepKeyBits is parsed like a typed value.
    const std::string bits = args.Has("--bits") ? args.Value("--bits") : kDefaultWepKeyBits;
    const std::optional<int> keyBits = WepKeyBitsFromText(bits);
    if (!keyBits) {
        error = "--bits: '" + bits + "' is not 40 or 104";
        return false;
    }
    std::string passphrase;
    // A zero from GetPassphrase right after setting it is taken to mean the passphrase is empty.
    if (!profile.SetPassphrase(args.Value("--wep-passphrase"), *keyBits)
        || profile.GetPassphrase(passphrase) == 0) {
        error = "--wep-passphrase: the passphrase is empty";
        return false;
    }
    profile.UsePrivacy = 1;
    return true;
}

// As the Settings page sets up WPA-PSK.
bool ApplyWpaPsk(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    // TKIP unless --cipher says aes.
    const std::string cipher = args.Has("--cipher") ? args.Value("--cipher") : "tkip";
    if (cipher != "tkip" && cipher != "aes") {
        error = "--cipher: '" + cipher + "' is not tkip or aes";
        return false;
    }
    profile.UsePrivacy = 1;
    profile.IsWPAEnabled = 1;
    profile.SetWpaAuthenticationMode(CNICProfileWPA::kAuthWpaPsk);
    profile.Is8021XEnabled = 1;
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetWpaEncryptionStatus(cipher == "aes" ? CNICProfileWPA::kEncryptionAes : CNICProfileWPA::kEncryptionTkip);
    // The WPA flags are already set when the passphrase is refused, but the caller then fails
    // without storing the profile.
    if (!profile.SetPskPassphrase(args.Value("--wpa-psk"))) {
        error = "--wpa-psk: " + PskPassphraseRefusal(args.Value("--wpa-psk"));
        return false;
    }
    return true;
}

bool ApplySecurity(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    // Only the first security option present, in this order, is applied; the options share the cli
    // group "security".
    if (args.Has("--wep-key"))
        return ApplyWepKey(args, profile, error);
    if (args.Has("--wep-passphrase"))
        return ApplyWepPassphrase(args, profile, error);
    if (args.Has("--wpa-psk"))
        return ApplyWpaPsk(args, profile, error);
    return true;
}

bool ApplyAddressList(const ParsedArgs& args, const char* option, std::vector<std::uint32_t>& list, std::string& error)
{
    // Each repeated value in the order given; the first bad one stops the list and names itself in
    // error.
    for (const std::string& text : args.Values(option)) {
        const std::optional<std::uint32_t> address = ParseAddress(text);
        if (!address) {
            error = std::string(option) + ": '" + text + "' is not an address";
            return false;
        }
        list.push_back(*address);
    }
    return true;
}

// Any address, gateway or DNS server means static IP settings.
bool ApplyIp(const ParsedArgs& args, CNICProfile& profile, std::string& error)
{
    // Without any of these options the profile keeps the IP settings Reset gave it.
    if (!args.Has("--ip") && !args.Has("--gateway") && !args.Has("--dns"))
        return true;
    profile.Enabled = 1;
    // Giving any IP option switches DHCP off and stores the settings as static.
    profile.DHCP = 0;
    for (const std::string& text : args.Values("--ip")) {
        const std::optional<VexaIPAndMask> entry = ParseAddressAndMask(text);
        if (!entry) {
            error = "--ip: '" + text + "' is not ADDRESS/MASK";
            return false;
        }
        profile.Addresses.push_back(*entry);
    }
    // Gateways are parsed before DNS servers, and && stops at the first failure so error names
    // that option.
    return ApplyAddressList(args, "--gateway", profile.Gateways, error)
        && ApplyAddressList(args, "--dns", profile.DnsServers, error);
}

// A message of several lines as one, its lines joined by blanks.
std::string OnOneLine(std::string message)
{
    // Verify's reasons may span several lines; each newline becomes a blank so the message stays
    // on one stderr line.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

// The option through which a field of the profile was given.
std::string OptionOf(const ProfileFault& fault, const ParsedArgs& args)
{
    using Field = ProfileFault::Field;
    // Maps the field Verify faulted to the option the user gave it through. Fields with no option
    // of their own fall through to "profile".
    switch (fault.field) {
    case Field::ProfileName: return "--name";
    case Field::Ssid: return "--ssid";
    case Field::NetworkTypesDesired: return "--modes";
    // When no band was given, the band came from the channel, so the channel is the option blamed.
    case Field::AdHocBand: return args.Has("--adhoc-band") ? "--adhoc-band" : "--channel";
    case Field::AdHocChannel: return "--channel";
    case Field::WepPassphrase: return "--wep-passphrase";
    case Field::WepKey: return "--wep-key";
    case Field::PskPassphrase: return "--wpa-psk";
    case Field::Addresses: return "--ip";
    case Field::Gateways: return "--gateway";
    case Field::DnsServers: return "--dns";
    case Field::UserName:
    case Field::WpaPassword:
    case Field::UniqueKey: break;
    }
    return "profile";
}

// Replaces each secret given as "-" by a line of standard input.
bool ReadSecretsFromInput(ParsedArgs& args, std::string& error)
{
    for (const char* option : kSecretOptions) {
        if (!args.Has(option))
            continue;
        // option + 2 skips the leading "--", so the prompt reads, for example, "wep-key: ".
        // Whatever SecretArgument returns replaces the option's value.
        const std::optional<std::string> secret = SecretArgument(args.Value(option), std::string(option + 2) + ": ");
        if (!secret) {
            error = std::string(option) + ": nothing to read on standard input";
            return false;
        }
        args.SetValue(option, *secret);
    }
    return true;
}

// ---- subcommands ----

int RunList(const ParsedArgs& args)
{
    // A view: changesStore is false, so nothing is committed.
    return WithProfiles(args.Value("--adapter"), false, [](CNICProfileManager& manager) {
        for (int i = 0; i < manager.Count(); ++i) {
            const CNICProfile& profile = manager.GetProfile(i);
            // Index, name and SSID separated by tabs; the index is what ResolveProfile accepts as
            // PROFILE.
            std::cout << i << '\t' << profile.ProfileName << '\t' << profile.SSID << '\n';
        }
        return cli::kSuccess;
    });
}

int RunShow(const ParsedArgs& args)
{
    const bool showSecrets = args.Has("--show-secrets");
    return WithProfiles(args.Value("--adapter"), false, [&](CNICProfileManager& manager) {
        const int index = ResolveProfile(manager, args.Positional().front());
        if (index < 0)
            return Fail("no profile '" + args.Positional().front() + "'");
        const CNICProfile& profile = manager.GetProfile(index);
        // A profile with an unreadable secret is refused as a whole rather than printed in part.
        if (const std::optional<std::string> unreadable = UnreadableSecretText(profile))
            return Fail(*unreadable);
        for (const ListedValue& value : profile.ListValues())
            std::cout << value.name << '=' << Shown(value, showSecrets) << '\n';
        return cli::kSuccess;
    });
}

int RunAdd(const ParsedArgs& given)
{
    // A copy, because ReadSecretsFromInput rewrites secret values and given is const.
    ParsedArgs args = given;
    CNICProfile profile;
    profile.NICType = kModelMx10;
    // Reset runs after NICType is set, so it runs with the model code already in place.
    profile.Reset();
    std::string error;
    // Secrets are read first so the Apply steps see the real text. The chain stops at the first
    // failure, whose message is in error.
    if (!ReadSecretsFromInput(args, error) || !ApplyNetwork(args, profile, error) || !ApplySecurity(args, profile, error)
        || !ApplyIp(args, profile, error))
        return Fail(error);
    // Verify runs before the store is opened, so a faulty profile never starts a registry write
    // group.
    if (const std::optional<ProfileFault> fault = profile.Verify())
        return Fail(OptionOf(*fault, args) + ": " + OnOneLine(fault->reason));
    return WithProfiles(args.Value("--adapter"), true, [&](CNICProfileManager& manager) {
        manager.AddOrReplace(profile, -1);
        return cli::kSuccess;
    });
}

int RunDelete(const ParsedArgs& args)
{
    return WithProfiles(args.Value("--adapter"), true, [&](CNICProfileManager& manager) {
        const int index = ResolveProfile(manager, args.Positional().front());
        if (index < 0)
            return Fail("no profile '" + args.Positional().front() + "'");
        // A copy of the entry, because Delete and Find both take the profile by value rather than
        // by index. For example, if entries 0 and 3 compare equal, Find returns 0 for the copy of
        // 3 and the delete is refused.
        const CNICProfile deleted = manager.GetProfile(index);
        // The manager deletes the first entry that matches; refuse rather than remove another one.
        if (manager.Find(deleted) != index)
            return Fail("profile " + std::to_string(index) + " cannot be told apart from an earlier one; delete that first");
        manager.Delete(deleted);
        return cli::kSuccess;
    });
}

// For every profile subcommand --adapter is required and must not be empty; no adapter is picked
// for the user here.
constexpr cli::Option kAdapter{.name = "--adapter", .value = "NAME", .required = true, .nonEmpty = true};
constexpr cli::Option kAdapterOnly[] = {kAdapter};
constexpr cli::Option kShowOptions[] = {kAdapter, {"--show-secrets"}};
constexpr cli::Option kAddOptions[] = {
    kAdapter,
    {.name = "--name", .value = "N", .required = true},
    {"--ssid", "S"},
    {"--modes", "MODE[,MODE]..."},
    {"--adhoc"},
    {.name = "--adhoc-band", .value = "MODE", .needs = "--adhoc"},
    {.name = "--channel", .value = "C", .needs = "--adhoc"},
    {.name = "--wep-key", .value = "HEX", .group = "security"},
    {.name = "--key-index", .value = "1-4", .needs = "--wep-key"},
    {.name = "--wep-passphrase", .value = "P", .group = "security"},
    {.name = "--bits", .value = "40|104", .needs = "--wep-passphrase"},
    {.name = "--wpa-psk", .value = "PASSPHRASE", .group = "security"},
    {.name = "--cipher", .value = "tkip|aes", .needs = "--wpa-psk"},
    {.name = "--ip", .value = "ADDRESS[/MASK]", .repeatable = true},
    {.name = "--gateway", .value = "G", .repeatable = true},
    {.name = "--dns", .value = "D", .repeatable = true},
};

// list takes no positional word; show and delete take exactly one PROFILE.
const cli::Command kSubcommands[] = {
    {"list", "--adapter NAME", {kAdapterOnly}, RunList},
    {"show", "--adapter NAME PROFILE [--show-secrets]", {kShowOptions, 1, 1}, RunShow},
    {"add",
     "--adapter NAME --name N [--ssid S] [--modes MODE[,MODE]...]\n"
     "      [--adhoc [--adhoc-band MODE] [--channel C]]\n"
     "      [--wep-key HEX [--key-index 1-4] | --wep-passphrase P [--bits 40|104]\n"
     "       | --wpa-psk PASSPHRASE [--cipher tkip|aes]]\n"
     "      [--ip ADDRESS[/MASK]]... [--gateway G]... [--dns D]...",
     {kAddOptions},
     RunAdd},
    {"delete", "--adapter NAME PROFILE", {kAdapterOnly, 1, 1}, RunDelete},
};

const cli::CommandSet kProfile{"rx40ctl profile", kSubcommands, kNotes};

} // namespace

// Dispatches to the subcommand named by the first word.
int RunProfileCommand(const std::vector<std::string>& args) { return cli::Run(kProfile, args); }
