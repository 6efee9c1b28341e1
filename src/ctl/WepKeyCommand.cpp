// rx40ctl wepkey [--bits 40|104] PASSPHRASE: the four WEP keys a profile
// makes from the passphrase, one per line; "-" reads the passphrase from
// standard input.
#include <iostream>
#include <optional>

#include "cli/Cli.h"
#include "ctl/Commands.h"
#include "ctl/SecretInput.h"
#include "ctl/WepKeyBits.h"
#include "profiles/CNICProfilePrivacy.h"
#include "profiles/NdisKeyRecord.h"

namespace {

// WEP keys 1 to 4; the profile's fifth entry is the unique key.
constexpr int kWepKeyCount = 4;

constexpr cli::Option kOptions[] = {{"--bits", "40|104"}};

// The keys as a profile stores them once the passphrase made them.
void PrintKeys(const CNICProfilePrivacy& privacy)
{
    for (int index = 0; index < kWepKeyCount; ++index) {
        std::int32_t keyType = kKeyTypeHex;
        std::string digits;
        privacy.GetKeyText(index, keyType, digits);
        std::cout << digits << '\n';
    }
}

int WepKey(const cli::Arguments& args)
{
    const std::string bits = args.Has("--bits") ? args.Value("--bits") : kDefaultWepKeyBits;
    const std::optional<int> keyBits = WepKeyBitsFromText(bits);
    if (!keyBits) {
        std::cerr << "rx40ctl wepkey: unsupported key size '" << bits << "' (use 40 or 104)\n";
        return cli::kError;
    }
    const std::optional<std::string> passphrase = SecretArgument(args.Positional().front(), "Passphrase: ");
    if (!passphrase) {
        std::cerr << "rx40ctl wepkey: nothing to read on standard input\n";
        return cli::kError;
    }
    CNICProfilePrivacy privacy;
    std::string kept;
    if (!privacy.SetPassphrase(*passphrase, *keyBits) || privacy.GetPassphrase(kept) == 0) {
        std::cerr << "rx40ctl wepkey: the passphrase is empty\n";
        return cli::kError;
    }
    PrintKeys(privacy);
    return cli::kSuccess;
}

const cli::Command kWepKey{"wepkey", "[--bits 40|104] PASSPHRASE|-", {kOptions, 1, 1}, WepKey};

} // namespace

int RunWepKeyCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kWepKey, args); }
