/*
 * Tests for CNICProfile::Verify. Verify returns nothing for a usable profile, or a ProfileFault
 * naming the first bad field, an entry index or -1, and a reason. UsableProfile is the passing
 * base that each case spoils in one place, and WithPsk turns it into an infrastructure WPA-PSK
 * profile. Further tests pin the exact reason texts, the free functions PskPassphraseRefusal and
 * AdHocModeForChannel, and the rule that settings not in use go unchecked.
 */
#include "profiles/CNICProfile.h"

#include "Mx10Profile.h"
#include "profiles/IPAddress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Field = ProfileFault::Field;

// An ad-hoc WEP profile with static IP settings that passes every check.
CNICProfile UsableProfile()
{
    CNICProfile profile = Mx10Profile("Office", "corp-net");
    profile.NetworkMode = CNICProfile::kAdHoc;
    profile.NetworkTypesDesired = 0x06;
    profile.StartAdhocNetworkType = 0x04;
    profile.DSChannel = 11;
    profile.UsePrivacy = 1;
    profile.SetKeyText(0, kKeyTypeCharacters, "thirteen char");
    profile.Enabled = 1;
    profile.DHCP = 0;
    profile.Addresses = {{ParseDottedAddress("192.168.1.5"), ParseDottedAddress("255.255.255.0")},
                         {ParseDottedAddress("10.1.1.0"), ParseDottedAddress("255.255.254.0")}};
    profile.Gateways = {ParseDottedAddress("192.168.1.1")};
    // A loopback DNS server passes, while a loopback gateway fails in the cases below.
    profile.DnsServers = {ParseDottedAddress("127.0.0.53")};
    return profile;
}

CNICProfile WithPsk(const std::string& passphrase)
{
    CNICProfile profile = UsableProfile();
    profile.NetworkMode = CNICProfile::kInfrastructure;
    // WPA and 802.1X are both switched on so that Verify examines the PSK passphrase; with WPA off
    // the passphrase is skipped.
    profile.IsWPAEnabled = 1;
    profile.Is8021XEnabled = 1;
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetPskPassphrase(passphrase);
    return profile;
}

TEST(CNICProfileVerifyTest, AUsableProfilePasses)
{
    EXPECT_EQ(UsableProfile().Verify(), std::nullopt);
    // A 64-character passphrase passes here because every character is a hex digit. "correct horse
    // ~!" passes with 16 printable characters.
    EXPECT_EQ(WithPsk(std::string(64, 'a')).Verify(), std::nullopt);
    EXPECT_EQ(WithPsk("correct horse ~!").Verify(), std::nullopt);
    CNICProfile automaticChannel = UsableProfile();
    // Band 0x10 with no allowed modes and channel 0 passes, so channel 0 is not matched against a
    // band.
    automaticChannel.StartAdhocNetworkType = 0x10;
    automaticChannel.NetworkTypesDesired = 0;
    automaticChannel.DSChannel = 0;
    EXPECT_EQ(automaticChannel.Verify(), std::nullopt);
    CNICProfile infrastructure = UsableProfile();
    infrastructure.NetworkMode = CNICProfile::kInfrastructure;
    // Infrastructure mode accepts an empty SSID, unlike ad hoc.
    infrastructure.SSID.clear();
    infrastructure.StartAdhocNetworkType = 0x7F; // not used outside ad hoc
    EXPECT_EQ(infrastructure.Verify(), std::nullopt);
}

// Each change spoils one field; the fault names it and, for list and key
// entries, which one.
TEST(CNICProfileVerifyTest, NamesTheFirstUnusableField)
{
    struct Case {
        const char* what;
        std::function<void(CNICProfile&)> spoil;
        Field field;
        // The index is the list or key entry the fault names, or -1 when the fault concerns the
        // field as a whole, such as the length of a list.
        int index;
    };
    const Case kCases[] = {
        {"no name", [](CNICProfile& p) { p.ProfileName.clear(); }, Field::ProfileName, -1},
        {"name of 65", [](CNICProfile& p) { p.ProfileName = std::string(65, 'n'); }, Field::ProfileName, -1},
        {"name line break", [](CNICProfile& p) { p.ProfileName = "a\nb"; }, Field::ProfileName, -1},
        {"SSID of 33", [](CNICProfile& p) { p.SSID = std::string(33, 's'); }, Field::Ssid, -1},
        {"ad hoc without SSID", [](CNICProfile& p) { p.SSID.clear(); }, Field::Ssid, -1},
        {"SSID control", [](CNICProfile& p) { p.SSID = "a\x1B"; }, Field::Ssid, -1},
        {"unknown mode", [](CNICProfile& p) { p.NetworkTypesDesired = 0x20; }, Field::NetworkTypesDesired, -1},
        {"two band modes", [](CNICProfile& p) { p.StartAdhocNetworkType = 0x06; }, Field::AdHocBand, -1},
        {"band not allowed", [](CNICProfile& p) { p.StartAdhocNetworkType = 0x08; }, Field::AdHocBand, -1},
        {"channel without band", [](CNICProfile& p) { p.StartAdhocNetworkType = 0; }, Field::AdHocChannel, -1},
        {"5 GHz channel in g", [](CNICProfile& p) { p.DSChannel = 36; }, Field::AdHocChannel, -1},
        {"2.4 GHz channel in a", [](CNICProfile& p) { p.NetworkTypesDesired = 0; p.StartAdhocNetworkType = 0x08; },
         Field::AdHocChannel, -1},
        {"turbo with channel", [](CNICProfile& p) { p.NetworkTypesDesired = 0; p.StartAdhocNetworkType = 0x40; },
         Field::AdHocChannel, -1},
        {"WEP passphrase control", [](CNICProfile& p) { p.SetPassphrase("pass\tphrase", 104); }, Field::WepPassphrase, -1},
        {"WEP passphrase of 65", [](CNICProfile& p) { p.SetPassphrase(std::string(65, 'p'), 40); }, Field::WepPassphrase, -1},
        {"WEP key characters", [](CNICProfile& p) { p.SetKeyText(2, kKeyTypeCharacters, "ab\x01\x02z"); }, Field::WepKey, 2},
        {"PSK control", [](CNICProfile& p) { p = WithPsk("correct\thorse"); }, Field::PskPassphrase, -1},
        {"PSK not ASCII", [](CNICProfile& p) { p = WithPsk("caf\xC3\xA9 au lait"); }, Field::PskPassphrase, -1},
        {"PSK lost its length", [](CNICProfile& p) { p = WithPsk("correct horse"); p.SetWpaType(CNICProfileWPA::kWpaTypeNone); p.SetWpaType(CNICProfileWPA::kWpaTypePsk); },
         Field::PskPassphrase, -1},
        {"user name", [](CNICProfile& p) { p.UserName = "me\n"; }, Field::UserName, -1},
        {"password", [](CNICProfile& p) { p.WPAPassword = "\xFF"; }, Field::WpaPassword, -1},
        {"unique key", [](CNICProfile& p) { p.SetUniqueKey(kKeyTypeCharacters, "\x7F" "abcd"); }, Field::UniqueKey, -1},
        {"no address", [](CNICProfile& p) { p.Addresses.clear(); }, Field::Addresses, -1},
        {"9 addresses", [](CNICProfile& p) { p.Addresses.resize(9, p.Addresses[0]); }, Field::Addresses, -1},
        {"mask", [](CNICProfile& p) { p.Addresses[1].netmask = ParseDottedAddress("255.0.255.0"); }, Field::Addresses, 1},
        {"no mask", [](CNICProfile& p) { p.Addresses[1].netmask = 0; }, Field::Addresses, 1},
        {"subnet broadcast", [](CNICProfile& p) { p.Addresses[1].address = ParseDottedAddress("10.1.1.255"); },
         Field::Addresses, 1},
        {"multicast", [](CNICProfile& p) { p.Addresses[0].address = ParseDottedAddress("224.0.0.9"); }, Field::Addresses, 0},
        {"loopback gateway", [](CNICProfile& p) { p.Gateways.push_back(ParseDottedAddress("127.0.0.1")); },
         Field::Gateways, 1},
        {"9 gateways", [](CNICProfile& p) { p.Gateways.resize(9, p.Gateways[0]); }, Field::Gateways, -1},
        {"DNS 0.0.0.1", [](CNICProfile& p) { p.DnsServers.push_back(1); }, Field::DnsServers, 1},
        {"name before IP", [](CNICProfile& p) { p.Addresses.clear(); p.ProfileName.clear(); }, Field::ProfileName, -1},
    };
    for (const Case& c : kCases) {
        CNICProfile profile = UsableProfile();
        c.spoil(profile);
        // Verify reports only the first fault, so each case must leave every other field usable.
        const std::optional<ProfileFault> fault = profile.Verify();
        ASSERT_TRUE(fault) << c.what;
        EXPECT_EQ(fault->field, c.field) << c.what << ": " << fault->reason;
        EXPECT_EQ(fault->index, c.index) << c.what << ": " << fault->reason;
        EXPECT_FALSE(fault->reason.empty()) << c.what;
    }
}

// The faults the Settings page also finds carry its messages word for word.
TEST(CNICProfileVerifyTest, SettingsPageFaultsCarryItsMessages)
{
    struct Case {
        std::function<void(CNICProfile&)> spoil;
        Field field;
        const char* message;
    };
    // An empty SSID is refused in ad hoc mode, and so is the text "Any (First available network)".
    // The check after the loop shows that infrastructure mode accepts that text.
    const Case kCases[] = {
        {[](CNICProfile& p) { p.ProfileName.clear(); }, Field::ProfileName,
         "Please enter at least 1 character in profilename field!"},
        {[](CNICProfile& p) { p.SSID.clear(); }, Field::Ssid,
         "Invalid SSID length.\nPlease type at least 1character in Ad Hoc Mode."},
        {[](CNICProfile& p) { p.SSID = "Any (First available network)"; }, Field::Ssid,
         "Invalid SSID!\nYou can not name SSID to \"Any (First available network)\"!"},
        {[](CNICProfile& p) { p = WithPsk("correct horse"); p.SetWpaType(CNICProfileWPA::kWpaTypeNone); p.SetWpaType(CNICProfileWPA::kWpaTypePsk); },
         Field::PskPassphrase, "Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters."},
    };
    for (const Case& c : kCases) {
        CNICProfile profile = UsableProfile();
        c.spoil(profile);
        const std::optional<ProfileFault> fault = profile.Verify();
        ASSERT_TRUE(fault) << c.message;
        EXPECT_EQ(fault->field, c.field) << c.message;
        EXPECT_EQ(fault->reason, c.message);
    }
    CNICProfile anyInfrastructure = UsableProfile();
    anyInfrastructure.NetworkMode = CNICProfile::kInfrastructure;
    anyInfrastructure.SSID = "Any (First available network)";
    EXPECT_EQ(anyInfrastructure.Verify(), std::nullopt);
}

// A passphrase the WPA part refuses, in the Settings page's words: a text of
// 64 characters must be hexadecimal digits, any other the right length.
TEST(CNICProfileVerifyTest, RefusedPskPassphraseInTheSettingsPagesWords)
{
    const char* const kLength = "Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters.";
    const char* const kHex = "Please input WPA-PSK key in HEX format when its length is 64!";
    // Empty, 7-character and 65-character texts fail on length, even when all 65 are hex digits.
    // 64 'g' characters have the right length but are not hex, so the hex message applies.
    const std::pair<std::string, std::string> kCases[] = {
        {"", kLength}, {"7chars!", kLength}, {std::string(65, 'a'), kLength}, {std::string(64, 'g'), kHex},
    };
    for (const auto& [text, message] : kCases) {
        // SetPskPassphrase refuses each text on a fresh WPA part, and PskPassphraseRefusal gives
        // the matching message, the same length text Verify reported above.
        EXPECT_FALSE(CNICProfileWPA().SetPskPassphrase(text)) << text;
        EXPECT_EQ(PskPassphraseRefusal(text), message) << text;
    }
}

// A channel without a band says why none fits it.
TEST(CNICProfileVerifyTest, ChannelWithoutBandSaysWhy)
{
    struct Case {
        int channel;
        std::int32_t allowed;
        const char* reason;
    };
    // 200 lies outside both ranges. Channel 11 with only 0x08 allowed has no band. Channel 11 with
    // 0x04 allowed fits a band, yet the reason asks for an ad-hoc band because none is set.
    const Case kCases[] = {
        {200, 0, "channel 200 is not a 2.4 GHz (1-14) or 5 GHz (34-165) channel"},
        {11, 0x08, "channel 11 lies in no band among the wireless modes allowed"},
        {11, 0x04, "channel 11 needs an ad-hoc band"},
    };
    for (const Case& c : kCases) {
        CNICProfile profile = UsableProfile();
        profile.NetworkTypesDesired = c.allowed;
        // With no ad-hoc band set, Verify judges the channel alone. DSChannel is cast to a byte,
        // and 200 still fits in one.
        profile.StartAdhocNetworkType = 0;
        profile.DSChannel = static_cast<std::uint8_t>(c.channel);
        const std::optional<ProfileFault> fault = profile.Verify();
        ASSERT_TRUE(fault) << c.reason;
        EXPECT_EQ(fault->field, Field::AdHocChannel);
        EXPECT_EQ(fault->reason, c.reason);
    }
}

// Settings that are not used are not checked: IP lists with DHCP, a PSK
// passphrase without WPA.
TEST(CNICProfileVerifyTest, UnusedSettingsAreNotChecked)
{
    CNICProfile dhcp = UsableProfile();
    dhcp.DHCP = 1;
    dhcp.Addresses.clear();
    // With DHCP on, an empty address list and a multicast gateway both pass, so the IP lists go
    // unchecked.
    dhcp.Gateways = {ParseDottedAddress("224.0.0.1")};
    EXPECT_EQ(dhcp.Verify(), std::nullopt);
    CNICProfile wpaOff = WithPsk("correct\thorse");
    wpaOff.IsWPAEnabled = 0;
    EXPECT_EQ(wpaOff.Verify(), std::nullopt);
}

TEST(CNICProfileVerifyTest, AdHocModeForChannel)
{
    struct Case {
        int channel;
        std::int32_t allowed, mode;
    };
    // Traced: channel 1 or 14 with nothing allowed gives 0x02, and 15 gives 0. Channel 36 gives
    // 0x08, while 33 and 166 give 0. Channel 11 gives 0x04 when only 0x04 is allowed, 0x02 when
    // 0x06 is allowed, and 0 when only 0x08 is allowed. With 0x50 allowed, even channel 6 gives 0.
    const Case kCases[] = {
        {1, 0, 0x02},     {14, 0, 0x02},    {11, 0x04, 0x04}, {11, 0x06, 0x02}, {11, 0x08, 0},
        {36, 0, 0x08},    {165, 0x0E, 0x08}, {36, 0x06, 0},   {15, 0, 0},       {33, 0, 0},
        {166, 0, 0},      {0, 0, 0},        {6, 0x50, 0},
    };
    for (const auto& [channel, allowed, mode] : kCases)
        EXPECT_EQ(AdHocModeForChannel(channel, allowed), mode) << channel << " in " << allowed;
}

} // namespace
