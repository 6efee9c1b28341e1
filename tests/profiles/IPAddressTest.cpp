/*
 * Checks the dotted-address helpers: ParseDottedAddress returns 0 for any text it refuses,
 * FormatDottedAddress and parsing round-trip, and DefaultMaskFor gives the class mask for host
 * addresses and 0 otherwise, agreeing with IsHostAddress.
 */
#include "profiles/IPAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(IPAddressTest, ParsesDottedText)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"192.168.1.5", 0xC0A80105u},
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFFu},
        {" 10. 0.0.1", 0x0A000001u}, // white space before a number, as "%d" reads
        {"", 0},
        {"1.2.3", 0},
        {"1.2.3.256", 0},
        {"1.2.3.-1", 0},
        {"1.2.3.99999999999999999999", 0},
        {"1..2.3", 0},
        {"a.b.c.d", 0},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(ParseDottedAddress(text), address) << text;
}

TEST(IPAddressTest, FormatsAndParsesBack)
{
    for (const std::uint32_t address : {0u, 0x0A000001u, 0xC0A80105u, 0xFFFFFFFFu})
        EXPECT_EQ(ParseDottedAddress(FormatDottedAddress(address)), address);
    EXPECT_EQ(FormatDottedAddress(0xAC10FE01u), "172.16.254.1");
}

TEST(IPAddressTest, DefaultMaskFollowsTheAddressClass)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.0.1", "255.0.0.0"},
        {"10.20.30.40", "255.0.0.0"},
        {"128.0.0.1", "255.255.0.0"},
        {"191.255.255.254", "255.255.0.0"},
        {"192.168.1.5", "255.255.255.0"},
        {"223.255.255.254", "255.255.255.0"},
        // Not host addresses.
        {"0.255.255.254", "0.0.0.0"},
        {"127.0.0.1", "0.0.0.0"},
        {"224.0.0.1", "0.0.0.0"},
        {"192.168.1.0", "0.0.0.0"},
        {"192.168.1.255", "0.0.0.0"},
    };
    for (const auto& [address, mask] : cases) {
        const std::uint32_t parsed = ParseDottedAddress(address);
        EXPECT_EQ(FormatDottedAddress(DefaultMaskFor(parsed)), mask) << address;
        // For every case, IsHostAddress is true exactly when the mask is non-zero.
        EXPECT_EQ(IsHostAddress(parsed), DefaultMaskFor(parsed) != 0) << address;
    }
}

} // namespace
