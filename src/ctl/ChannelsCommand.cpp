// rx40ctl channels COUNTRY MODE: the channels a country allows in a wireless
// mode, ascending, on one line.
#include "ctl/Commands.h"
#include "models/RegulatoryTables.h"

#include "cli/Cli.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>

namespace {


// Two letters or digits, taken in upper case.
std::optional<std::string> CountryFromText(const std::string& text)
{
    // Exactly two characters, each an ASCII letter or digit: "us" becomes "US", "K2" stays, "USA"
    // and "U-" are refused. The unsigned char casts keep isalnum and toupper defined for bytes
    // above 127.
    if (text.size() != 2 || !std::isalnum(static_cast<unsigned char>(text[0]))
        || !std::isalnum(static_cast<unsigned char>(text[1])))
        return std::nullopt;
    std::string country = text;
    for (char& c : country)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return country;
}

std::optional<std::uint32_t> ModeFromText(const std::string& text)
{
    // The 0x prefix counts only with at least one character after it. "0x" alone is not hex and
    // then fails as decimal at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    std::uint32_t mode = 0;
    const auto [end, error] = std::from_chars(first, last, mode, hex ? 16 : 10);
    // Refuses trailing text ("4g"), a sign, values beyond 32 bits and empty digits, so "0x10" and
    // "16" both give 16.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return mode;
}

void PrintChannels(const std::vector<std::uint8_t>& channels)
{
    const char* separator = "";
    for (const std::uint8_t channel : channels) {
        // The cast makes each uint8_t print as a number rather than as a character.
        std::cout << separator << static_cast<unsigned>(channel);
        separator = " ";
    }
    std::cout << '\n';
}

int Channels(const cli::Arguments& args)
{
    // Both positionals exist because kChannels demands exactly two words.
    const std::string& countryText = args.Positional()[0];
    const std::string& modeText = args.Positional()[1];
    const std::optional<std::string> country = CountryFromText(countryText);
    if (!country)
        return args.UsageFault("'" + countryText + "' is not a two-character country code");
    const std::optional<std::uint32_t> mode = ModeFromText(modeText);
    if (!mode)
        return args.UsageFault("'" + modeText + "' is not a mode number");
    std::vector<std::uint8_t> channels;
    // The channels found are printed even when the list is incomplete, so stdout still gets a line
    // (empty when there are none). The failure is then reported on stderr with exit kError.
    const bool complete = BuildChannelList(*country, *mode, channels);
    PrintChannels(channels);
    if (complete)
        return cli::kSuccess;
    std::cerr << "rx40ctl channels: " << (channels.empty() ? "no channel list" : "an incomplete channel list")
              << " for country " << *country << " in mode " << modeText << '\n';
    return cli::kError;
}

// Exactly two positional words: COUNTRY then MODE.
const cli::Command kChannels{"channels", "COUNTRY MODE", {.minPositional = 2, .maxPositional = 2}, Channels};

constexpr std::string_view kNotes = "  COUNTRY  two-character country code (US, JP, K2, ...)\n"
                                    "  MODE     0x02 802.11b, 0x04 802.11g, 0x08 802.11a, 0x10 108 Mbit/s 802.11a\n"
                                    "           (hexadecimal with 0x, or decimal)\n";

} // namespace

int RunChannelsCommand(const std::vector<std::string>& args)
{
    return cli::RunCommand(kRx40ctl, kChannels, args, kNotes);
}
