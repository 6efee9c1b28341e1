/*
 * Drives rx40ctl profile list, show, add and delete in-process and checks their exit codes, their
 * output and what reaches the profile store. Google Test builds a new fixture, and with it a new
 * TempMachineRoot, for every test, and the refusal tests expect an empty list afterwards. Add,
 * Show and List prepend the subcommand and adapter wlan0, RunCaptured collects the streams, and
 * ShownValue picks single Name=value lines out of show output. Some tests open the store directly
 * with CNICProfileManager or CRegistry to check what the tool wrote or to prepare entries it then
 * reads. StandardInputFeed supplies standard input for secrets given as "-". Refused values are
 * expected to exit 1 with one error line, and usage mistakes to exit 2.
 */
#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"
#include "ctl/StandardInputFeed.h"

#include "TempMachineRoot.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/CRegistry.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Arguments go straight to RunProfileCommand, so args[0] is the subcommand word, not "profile".
CommandResult RunProfile(const Args& args) { return RunCaptured(RunProfileCommand, args); }

// front is taken by value, extended and returned. For example, Joined({"add"}, {"--name", "A"})
// gives {"add", "--name", "A"}.
Args Joined(Args front, const Args& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// True only for non-empty text whose first newline is its last character. "x\n" passes, while "",
// "x" and "a\nb\n" fail.
bool IsOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The value of one Name=value line of `profile show`.
std::string ShownValue(const std::string& shown, const std::string& name)
{
    // Compares the first name.size()+1 characters of each line with name + "=", so "Key1" does not
    // match a "Key10=" line. The first match wins, and "(missing)" lets tests assert that a field
    // is absent.
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return line.substr(name.size() + 1);
    return "(missing)";
}

class ProfileCommandTest : public testing::Test {
protected:
    // The profile, by name or index, comes right after the adapter, and extra options such as
    // --show-secrets follow it.
    CommandResult Add(const Args& options) { return RunProfile(Joined({"add", "--adapter", "wlan0"}, options)); }
    CommandResult Show(const std::string& profile, const Args& options = {})
    {
        return RunProfile(Joined({"show", "--adapter", "wlan0", profile}, options));
    }
    CommandResult List() { return RunProfile({"list", "--adapter", "wlan0"}); }
    // The machine's key phrase setting, as an administrator would change it.
    static void SetKeyPhrase(const std::string& phrase)
    {
        // Changing SecretKeyPhrase changes the phrase secrets are protected under. Tests use it to
        // make stored secrets undecipherable for show.
        CRegistry settings;
        settings.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(settings.Open("\\SOFTWARE\\TRELVO\\RX40", true));
        ASSERT_TRUE(settings.WriteText("SecretKeyPhrase", phrase));
    }

    // A fresh root exists for each test because Google Test constructs the fixture anew per
    // TEST_F.
    TempMachineRoot root;
};

TEST_F(ProfileCommandTest, AddedProfilesAreListedNewestFirst)
{
    // Rows are index, tab, name, tab, SSID. Cafe, added last, is listed at index 0.
    ASSERT_EQ(Add({"--name", "Home", "--ssid", "home-net"}).code, 0);
    ASSERT_EQ(Add({"--name", "Cafe", "--ssid", "cafe"}).code, 0);
    EXPECT_EQ(List().out, "0\tCafe\tcafe\n1\tHome\thome-net\n");
    // Profiles are kept per adapter, so another adapter lists nothing.
    EXPECT_EQ(RunProfile({"list", "--adapter", "other"}).out, "");
}

TEST_F(ProfileCommandTest, ToolAndWindowShareTheStore)
{
    ASSERT_EQ(Add({"--name", "Home", "--ssid", "home-net", "--adhoc", "--channel", "11"}).code, 0);
    CNICProfileManager manager;
    // Opening the same ProfileStorePath the tool writes to proves both read one store.
    manager.Initialize(ProfileStorePath("RX40", "wlan0"));
    ASSERT_EQ(manager.Count(), 1);
    const CNICProfile& profile = manager.GetProfile(0);
    EXPECT_EQ(profile.NICType, 6);
    EXPECT_EQ(profile.NetworkMode, CNICProfile::kAdHoc);
    EXPECT_EQ(profile.DSChannel, 11);
    EXPECT_EQ(profile.Preamble, 1); // the defaults of NIC type 6
}

TEST_F(ProfileCommandTest, ShowHidesSecretsUnlessAsked)
{
    // Key index 2 on the command line lands in Key1 and gives DefaultKeyID 1. The lowercase hex
    // key is shown uppercase with --show-secrets.
    ASSERT_EQ(Add({"--name", "Office", "--ssid", "corp", "--wep-key", "a1b2c3d4e5", "--key-index", "2"}).code, 0);
    ASSERT_EQ(Add({"--name", "Psk", "--wpa-psk", "correct horse", "--cipher", "aes"}).code, 0);

    const CommandResult office = Show("Office");
    ASSERT_EQ(office.code, 0);
    EXPECT_EQ(ShownValue(office.out, "Key1"), "********");
    EXPECT_EQ(ShownValue(office.out, "Key0"), "(missing)");
    EXPECT_EQ(ShownValue(office.out, "DefaultKeyID"), "1");
    EXPECT_EQ(ShownValue(office.out, "UsePrivacy"), "1");
    // The name here ends in a space, so only a line starting "Compression =" matches.
    EXPECT_EQ(ShownValue(office.out, "Compression "), "1");
    // Index 1 is Office, because Psk was added after it.
    EXPECT_EQ(ShownValue(Show("1", {"--show-secrets"}).out, "Key1"), "A1B2C3D4E5");

    // Index 0 is Psk, the newest profile.
    const CommandResult psk = Show("0");
    EXPECT_EQ(ShownValue(psk.out, "ProfileName"), "Psk");
    EXPECT_EQ(ShownValue(psk.out, "WPAPSKPassphrase"), "********");
    EXPECT_EQ(ShownValue(psk.out, "WPAType"), "7");
    EXPECT_EQ(ShownValue(psk.out, "WPAEncryptionStatus"), "6");
    EXPECT_EQ(ShownValue(psk.out, "WPAAuthenticationMode"), "4");
    EXPECT_EQ(ShownValue(Show("Psk", {"--show-secrets"}).out, "WPAPSKPassphrase"), "correct horse");
}

TEST_F(ProfileCommandTest, WepPassphraseMakesTheKeys)
{
    ASSERT_EQ(Add({"--name", "P", "--wep-passphrase", "MyWirelessPassphrase", "--bits", "40"}).code, 0);
    const std::string shown = Show("P", {"--show-secrets"}).out;
    EXPECT_EQ(ShownValue(shown, "PassPhrass"), "MyWirelessPassphrase");
    EXPECT_EQ(ShownValue(shown, "PassPhrassKeyBitSize"), "40");
    // A 40-bit key is 10 hex digits, so Key3 is the fourth 10-digit slice of the generated digits,
    // starting at offset 30.
    EXPECT_EQ(ShownValue(shown, "Key3"), GenerateWepKeyDigits("MyWirelessPassphrase", 40).substr(30, 10));
}

TEST_F(ProfileCommandTest, IpOptionsMakeStaticSettings)
{
    ASSERT_EQ(Add({"--name", "Lab", "--ip", "192.168.7.10/16", "--ip", "10.0.0.2", "--gateway", "192.168.7.1", "--dns",
                   "192.168.7.2", "--dns", "8.8.8.8"})
                  .code,
              0);
    const std::string shown = Show("Lab").out;
    EXPECT_EQ(ShownValue(shown, "IPSettingEnabled"), "1");
    EXPECT_EQ(ShownValue(shown, "DHCP"), "0");
    EXPECT_EQ(ShownValue(shown, "IPAddress0"), "192.168.7.10");
    EXPECT_EQ(ShownValue(shown, "IPMask0"), "255.255.0.0");
    EXPECT_EQ(ShownValue(shown, "IPMask1"), "255.0.0.0");
    EXPECT_EQ(ShownValue(shown, "Geteway0"), "192.168.7.1");
    EXPECT_EQ(ShownValue(shown, "DNS1"), "8.8.8.8");
}

TEST_F(ProfileCommandTest, RefusedValuesNameTheirOptionAndStoreNothing)
{
    // Each case pairs the rejected options with the option the error must name.
    const std::pair<Args, std::string> cases[] = {
        {{"--wpa-psk", "7chars!"}, "--wpa-psk"},
        {{"--wep-key", "012345678"}, "--wep-key"},
        {{"--wep-key", "0123456789", "--key-index", "5"}, "--key-index"},
        {{"--wep-key", "zz23456789"}, "--wep-key"},
        {{"--wep-passphrase", "secret", "--bits", "128"}, "--bits"},
        {{"--wpa-psk", "long enough", "--cipher", "wep"}, "--cipher"},
        {{"--ip", "192.168.1"}, "--ip"},
        {{"--ip", "192.168.1.5/33"}, "--ip"},
        {{"--ip", "224.0.0.1"}, "--ip"}, // no class mask to take
        {{"--gateway", "10.0.0.256"}, "--gateway"},
        {{"--dns", "dns.example"}, "--dns"},
        {{"--adhoc", "--channel", "six"}, "--channel"},
        {{"--ssid", std::string(33, 's')}, "--ssid"},
    };
    for (const auto& [options, option] : cases) {
        const CommandResult result = Add(Joined({"--name", "Bad"}, options));
        EXPECT_EQ(result.code, 1) << option;
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(option), std::string::npos) << result.err;
    }
    // The empty list proves no refused add stored a profile.
    EXPECT_EQ(List().out, "");
}

// Returns the option/value pair repeated times times. For example, ("--ip", "x", 2) gives {"--ip",
// "x", "--ip", "x"}, and times of 0 or less gives an empty list.
Args RepeatedOption(const std::string& option, const std::string& value, int times)
{
    Args args;
    for (int i = 0; i < times; ++i) {
        args.push_back(option);
        args.push_back(value);
    }
    return args;
}

// Values that would store a profile the window or the list cannot use: each
// refused with one line naming the option and what is wrong.
TEST_F(ProfileCommandTest, UnusableValuesAreRefusedWithTheirReason)
{
    struct Case {
        Args options;
        std::string option;
        std::string reason;
    };
    // A valid address, so the gateway and DNS cases fail for their own value rather than for a
    // missing address.
    const Args ip = {"--ip", "10.1.2.3/24"};
    const Case cases[] = {
        {{"--ip", "10.1.2.3/255.0.255.0"}, "--ip", "255.0.255.0 is not a contiguous netmask"},
        {{"--ip", "224.0.0.1/24"}, "--ip", "multicast"},
        {{"--ip", "224.0.0.1"}, "--ip", "multicast"},
        {{"--ip", "240.0.0.1/8"}, "--ip", "reserved"},
        {{"--ip", "127.0.0.5/8"}, "--ip", "loopback"},
        {{"--ip", "0.1.2.3/8"}, "--ip", "not a host address"},
        {{"--ip", "10.1.2.0/24"}, "--ip", "network address"},
        {{"--ip", "10.1.2.255/24"}, "--ip", "broadcast address"},
        {{"--ip", "10.0.0.0"}, "--ip", "needs a netmask"},
        {RepeatedOption("--ip", "10.1.2.3/24", 9), "--ip", "at most 8"},
        {RepeatedOption("--ip", "10.1.2.3/24", 500), "--ip", "at most 8"},
        {Joined(ip, {"--gateway", "239.1.1.1"}), "--gateway", "multicast"},
        {Joined(ip, RepeatedOption("--dns", "10.1.2.1", 9)), "--dns", "at most 8"},
        {Joined(ip, {"--dns", "255.255.255.255"}), "--dns", "broadcast"},
        {{"--gateway", "10.1.2.1"}, "--ip", "need an address"},
        {{"--wpa-psk", "7chars!"}, "--wpa-psk", "must be between 8 and 64 characters"},
        {{"--wpa-psk", std::string(64, 'g')}, "--wpa-psk", "in HEX format when its length is 64"},
        {{"--wpa-psk", "pass\tword1"}, "--wpa-psk", "printable ASCII"},
        {{"--wpa-psk", "p\xC3\xA4sswort1"}, "--wpa-psk", "printable ASCII"},
        {{"--wep-passphrase", "line\nbreak"}, "--wep-passphrase", "control characters"},
        {{"--wep-passphrase", std::string(65, 'p')}, "--wep-passphrase", "at most 64"},
        {{"--ssid", "tab\there"}, "--ssid", "control characters"},
        {{"--ssid", "\xFF\xFE"}, "--ssid", "control characters"},
        {{"--adhoc"}, "--ssid", "Invalid SSID length. Please type at least 1character in Ad Hoc Mode."},
        {{"--adhoc", "--ssid", "Any (First available network)"}, "--ssid", "You can not name SSID to"},
        {{"--modes", "a,x"}, "--modes", "'x'"},
        {{"--modes", ""}, "--modes", "''"},
        {{"--ssid", "c", "--adhoc", "--adhoc-band", "n"}, "--adhoc-band", "'n'"},
        {{"--ssid", "c", "--adhoc", "--channel", "200"}, "--channel", "not a 2.4 GHz (1-14) or 5 GHz (34-165) channel"},
        {{"--ssid", "c", "--modes", "a", "--adhoc", "--channel", "11"}, "--channel", "lies in no band among the wireless modes allowed"},
        {{"--ssid", "c", "--adhoc", "--adhoc-band", "g", "--channel", "36"}, "--channel", "not a 2.4 GHz channel"},
        {{"--ssid", "c", "--adhoc", "--adhoc-band", "a", "--channel", "11"}, "--channel", "not a 5 GHz channel"},
        {{"--ssid", "c", "--adhoc", "--adhoc-band", "turbo-g", "--channel", "6"}, "--channel", "turbo"},
        {{"--ssid", "c", "--modes", "b", "--adhoc", "--adhoc-band", "a"}, "--adhoc-band", "not among the wireless modes"},
    };
    for (const auto& [options, option, reason] : cases) {
        const CommandResult result = Add(Joined({"--name", "Bad"}, options));
        // Truncated to 200 characters because a case with 500 repeated options would flood the
        // failure message.
        const std::string shown = testing::PrintToString(options).substr(0, 200);
        EXPECT_EQ(result.code, 1) << shown;
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        // The error must begin "rx40ctl profile: OPTION: " and then contain the reason text.
        EXPECT_EQ(result.err.rfind("rx40ctl profile: " + option + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }
    EXPECT_EQ(List().out, "");
}

// A name with a line break and a tab would forge a row of the list.
TEST_F(ProfileCommandTest, NamesThatCannotBeListedAreRefused)
{
    // Refused names include ones holding a line break with tabs, DEL, and the two-byte control
    // character C2 85. Names over 64 characters and the empty name are refused too.
    const std::pair<std::string, std::string> cases[] = {
        {"Home\n1\tForged\tnet", "control characters"},
        {"del\x7F", "control characters"},
        {"next\xC2\x85line", "control characters"},
        {std::string(100 * 1024, 'n'), "at most 64 characters"},
        {std::string(65, 'n'), "at most 64 characters"},
        {"", "Please enter at least 1 character in profilename field!"},
    };
    for (const auto& [name, reason] : cases) {
        const CommandResult result = Add({"--name", name});
        EXPECT_EQ(result.code, 1) << reason;
        EXPECT_TRUE(IsOneLine(result.err)) << result.err.substr(0, 200);
        EXPECT_NE(result.err.find("--name: "), std::string::npos) << result.err.substr(0, 200);
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err.substr(0, 200);
    }
    // Thirty-two 0xC3 lead bytes followed by 'x' are not valid UTF-8 and are refused.
    ASSERT_EQ(Add({"--name", std::string(32, '\xC3') + "x"}).code, 1); // not UTF-8
    // Length is counted in characters, not bytes. "Café ☕ " is 7 characters, and 7 + 57 = 64,
    // though it takes more bytes.
    ASSERT_EQ(Add({"--name", "Caf\xC3\xA9 \xE2\x98\x95 " + std::string(57, 'n')}).code, 0); // 64 characters
    // The name comes back byte for byte, and the empty SSID leaves nothing after the second tab.
    EXPECT_EQ(List().out, "0\tCaf\xC3\xA9 \xE2\x98\x95 " + std::string(57, 'n') + "\t\n");
}

// The ad-hoc cell starts in the band of its channel, within the modes
// allowed, unless a band is given.
TEST_F(ProfileCommandTest, AdHocBandFollowsTheChannelOrTheOption)
{
    struct Case {
        Args options;
        std::string modes, band, channel;
    };
    // Each case expects NetworkTypesDesired, StartAdhocNetworkType and DSChannel. A channel with
    // no band option picks the band (11 and 14 give 2, 36 gives 8). No channel leaves channel 0,
    // and without --adhoc the band stays 0 even when modes are set.
    const Case cases[] = {
        {{"--adhoc", "--channel", "11"}, "0", "2", "11"},
        {{"--adhoc", "--channel", "14"}, "0", "2", "14"},
        {{"--adhoc", "--modes", "g,a", "--channel", "3"}, "12", "4", "3"},
        {{"--adhoc", "--channel", "36"}, "0", "8", "36"},
        {{"--adhoc", "--modes", "b,g", "--channel", "1"}, "6", "2", "1"},
        {{"--adhoc", "--adhoc-band", "g", "--channel", "6"}, "0", "4", "6"},
        {{"--adhoc", "--adhoc-band", "a"}, "0", "8", "0"},
        {{"--adhoc", "--adhoc-band", "turbo-a"}, "0", "16", "0"},
        {{"--adhoc"}, "0", "0", "0"},
        {{"--modes", "b,g,a,turbo-a,turbo-g"}, "94", "0", "0"},
    };
    // A counter gives each case its own profile name, so Show finds the one just added.
    int number = 0;
    for (const auto& [options, modes, band, channel] : cases) {
        const std::string name = "Cell" + std::to_string(number++);
        ASSERT_EQ(Add(Joined({"--name", name, "--ssid", "cell"}, options)).code, 0) << name;
        const std::string shown = Show(name).out;
        EXPECT_EQ(ShownValue(shown, "NetworkTypesDesired"), modes) << name;
        EXPECT_EQ(ShownValue(shown, "StartAdhocNetworkType"), band) << name;
        EXPECT_EQ(ShownValue(shown, "DSChannel"), channel) << name;
    }
}

// "-" reads the secret from standard input, so that it never stands on the
// command line; the line end is not part of it.
TEST_F(ProfileCommandTest, SecretsGivenAsDashComeFromStandardInput)
{
    struct Case {
        Args options;
        std::string input, field, shown;
    };
    const Case cases[] = {
        {{"--wep-key", "-"}, "a1b2c3d4e5\n", "Key0", "A1B2C3D4E5"},
        {{"--wep-key", "-", "--key-index", "3"}, "0102030405060708090A0B0C0D\r\n", "Key2", "0102030405060708090A0B0C0D"},
        {{"--wep-passphrase", "-", "--bits", "40"}, "MyWirelessPassphrase\n", "PassPhrass", "MyWirelessPassphrase"},
        {{"--wpa-psk", "-"}, "correct horse battery", "WPAPSKPassphrase", "correct horse battery"},
    };
    int number = 0;
    for (const auto& [options, input, field, shown] : cases) {
        const std::string name = "Secret" + std::to_string(number++);
        {
            // The feed lives only for the Add call inside this block; Show runs after it is gone.
            const StandardInputFeed feed(input);
            ASSERT_EQ(Add(Joined({"--name", name}, options)).code, 0) << field;
        }
        EXPECT_EQ(ShownValue(Show(name, {"--show-secrets"}).out, field), shown);
    }
}

TEST_F(ProfileCommandTest, ASecretFromStandardInputIsCheckedButNotRepeated)
{
    {
        // Empty input is refused with this exact message rather than stored as an empty secret.
        const StandardInputFeed feed("");
        const CommandResult nothing = Add({"--name", "Empty", "--wpa-psk", "-"});
        EXPECT_EQ(nothing.code, 1);
        EXPECT_EQ(nothing.err, "rx40ctl profile: --wpa-psk: nothing to read on standard input\n");
    }
    const std::pair<Args, std::string> refused[] = {
        {{"--wpa-psk", "-"}, "short12\n"},
        {{"--wep-key", "-"}, "0123456789AB\n"},
    };
    for (const auto& [options, input] : refused) {
        const StandardInputFeed feed(input);
        const CommandResult result = Add(Joined({"--name", "Refused"}, options));
        EXPECT_EQ(result.code, 1);
        // The refused secret, minus its line end, must not appear in the error text.
        EXPECT_EQ(result.err.find(input.substr(0, input.size() - 1)), std::string::npos) << result.err;
    }
    EXPECT_EQ(List().out, "");
}

// Another key phrase than the one the secrets were stored under: show says
// so instead of showing them empty, and saving other profiles keeps them.
TEST_F(ProfileCommandTest, SecretsUnderAnotherKeyPhraseAreReportedAndKept)
{
    ASSERT_EQ(Add({"--name", "Psk", "--wpa-psk", "correct horse"}).code, 0);
    ASSERT_EQ(Add({"--name", "Wep", "--wep-key", "A1B2C3D4E5"}).code, 0);
    // From here on, the secrets stored under the earlier phrase no longer decipher.
    SetKeyPhrase("a different phrase");

    const std::pair<std::string, std::string> kUnreadable[] = {{"Psk", "WPAPSKPassphrase"}, {"Wep", "Key0"}};
    for (const auto& [profile, value] : kUnreadable) {
        for (const Args& options : {Args{}, Args{"--show-secrets"}}) {
            // With or without --show-secrets, show exits 1 with no output. Its single error line
            // names the quoted profile, the field and "does not decipher".
            const CommandResult shown = Show(profile, options);
            EXPECT_EQ(shown.code, 1);
            EXPECT_EQ(shown.out, "");
            EXPECT_TRUE(IsOneLine(shown.err)) << shown.err;
            EXPECT_NE(shown.err.find("'" + profile + "'"), std::string::npos) << shown.err;
            EXPECT_NE(shown.err.find(value), std::string::npos) << shown.err;
            EXPECT_NE(shown.err.find("does not decipher"), std::string::npos) << shown.err;
        }
    }
    // The list does not need the secrets, so it still works.
    EXPECT_EQ(List().out, "0\tWep\t\n1\tPsk\t\n");
    // Adding and deleting Open rewrites the store. The last two checks prove the undecipherable
    // secrets survived it unchanged.
    ASSERT_EQ(Add({"--name", "Open", "--ssid", "open"}).code, 0);
    ASSERT_EQ(RunProfile({"delete", "--adapter", "wlan0", "Open"}).code, 0);

    SetKeyPhrase("");
    EXPECT_EQ(ShownValue(Show("Psk", {"--show-secrets"}).out, "WPAPSKPassphrase"), "correct horse");
    EXPECT_EQ(ShownValue(Show("Wep", {"--show-secrets"}).out, "Key0"), "A1B2C3D4E5");
}

TEST_F(ProfileCommandTest, WrongUsagePrintsTheUsage)
{
    // Covered mistakes include an unknown subcommand, a missing or dangling --adapter, extra
    // words, and a missing profile or name. Also covered are a WEP key together with a WPA PSK,
    // --channel or --adhoc-band without --adhoc, a repeated --name and an unknown option.
    const Args cases[] = {
        {},
        {"rename"},
        {"list"},
        {"list", "--adapter"},
        {"list", "--adapter", "wlan0", "extra"},
        {"show", "--adapter", "wlan0"},
        {"add", "--adapter", "wlan0"},
        {"add", "--adapter", "wlan0", "--name", "A", "--wep-key", "0123456789", "--wpa-psk", "long enough"},
        {"add", "--adapter", "wlan0", "--name", "A", "--channel", "6"},
        {"add", "--adapter", "wlan0", "--name", "A", "--adhoc-band", "b"},
        {"add", "--adapter", "wlan0", "--name", "A", "--name", "B"},
        {"add", "--adapter", "wlan0", "--name", "A", "--bogus"},
        {"delete", "--adapter", "wlan0"},
    };
    for (const Args& args : cases) {
        const CommandResult result = RunProfile(args);
        EXPECT_EQ(result.code, 2) << testing::PrintToString(args);
        EXPECT_EQ(result.err.rfind("usage: rx40ctl profile", 0), 0u) << testing::PrintToString(args);
    }
    EXPECT_EQ(List().out, "");
}

TEST_F(ProfileCommandTest, DeleteRemovesTheNamedProfile)
{
    ASSERT_EQ(Add({"--name", "A"}).code, 0);
    ASSERT_EQ(Add({"--name", "B"}).code, 0);
    ASSERT_EQ(Add({"--name", "C"}).code, 0);
    // The list is C, B, A. Deleting B by name and then index 0, which is C, leaves only A.
    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "B"}).code, 0);
    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "0"}).code, 0);
    EXPECT_EQ(List().out, "0\tA\t\n");

    const CommandResult missing = RunProfile({"delete", "--adapter", "wlan0", "B"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(IsOneLine(missing.err));
    // Index 7 does not exist, so show exits 1.
    EXPECT_EQ(Show("7").code, 1);
}

TEST_F(ProfileCommandTest, DeleteByIndexNeverRemovesAnotherEntry)
{
    {
        CNICProfileManager manager;
        manager.Initialize(ProfileStorePath("RX40", "wlan0"));
        // Two of the three entries are identical in name, mode and SSID. The manager is destroyed
        // at the end of this block, after SaveAll, before the tool runs.
        manager.InsertDefault(-1).SSID = "first";
        manager.InsertDefault(-1); // same empty name, mode and SSID as the next one
        manager.InsertDefault(-1);
        manager.SaveAll(false);
    }
    // Index 2 is refused with one error line, and all three entries stay.
    const CommandResult refused = RunProfile({"delete", "--adapter", "wlan0", "2"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(IsOneLine(refused.err));
    EXPECT_EQ(List().out, "0\t\tfirst\n1\t\t\n2\t\t\n");

    // Index 1 is removed, and the entry with SSID "first" remains at index 0.
    EXPECT_EQ(RunProfile({"delete", "--adapter", "wlan0", "1"}).code, 0);
    EXPECT_EQ(List().out, "0\t\tfirst\n1\t\t\n");
}

TEST_F(ProfileCommandTest, ViewingLeavesTheStoreAsItWas)
{
    ASSERT_EQ(Add({"--name", "A", "--wep-key", "0123456789"}).code, 0);
    // A value the profile code would not write back.
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.Open(ProfileStorePath("RX40", "wlan0") + "\\Profiles\\0000", true));
    // IsChecked is written straight into the stored profile key.
    ASSERT_TRUE(registry.WriteNumber("IsChecked", 1));
    ASSERT_EQ(List().code, 0);
    ASSERT_EQ(Show("A").code, 0);
    // After list and show, IsChecked is still present and Key0 is still in protected form, so
    // viewing rewrote nothing.
    EXPECT_TRUE(registry.ValueExists("IsChecked"));
    EXPECT_TRUE(IsProtectedForm(registry.ReadText("Key0")));
}

} // namespace
