// rx40ctl wepkey [--bits 40|104] PASSPHRASE: the four WEP keys a profile
// makes from the passphrase, one per line; "-" reads the passphrase from
// standard input.
#include <iostream>
#include <optional>

#include "ctl/Commands.h"
#include "ctl/SecretInput.h"
#include "profiles/WepKeyGenerator.h"

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kKeyCount = 4;

constexpr const char* kUsage = "usage: rx40ctl wepkey [--bits 40|104] PASSPHRASE|-\n";

struct WepKeyRequest {
    std::string bits = "104";
    std::string passphrase;
};

// Accepts "--bits N" anywhere and exactly one passphrase; "--" ends the
// options so that a passphrase may begin with a dash.
std::optional<WepKeyRequest> ParseArguments(const std::vector<std::string>& args)
{
    WepKeyRequest request;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--bits" && i + 1 < args.size()) {
            request.bits = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (positional.size() != 1) {
        return std::nullopt;
    }
    request.passphrase = positional.front();
    return request;
}

std::optional<int> KeyBitsFromText(const std::string& text)
{
    if (text == "40") {
        return kWepKeyBits40;
    }
    if (text == "104") {
        return kWepKeyBits104;
    }
    return std::nullopt;
}

// Digits of WEP key index (0-3): 40-bit keys take consecutive 5-byte runs of
// the generated digits, 104-bit keys all share the same 13 bytes.
std::string KeyDigits(const std::string& generated, int keyBits, int index)
{
    if (keyBits == kWepKeyBits104) {
        return generated;
    }
    const std::size_t digitsPerKey = generated.size() / kKeyCount;
    return generated.substr(index * digitsPerKey, digitsPerKey);
}

} // namespace

int RunWepKeyCommand(const std::vector<std::string>& args)
{
    const std::optional<WepKeyRequest> request = ParseArguments(args);
    if (!request) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const std::optional<int> keyBits = KeyBitsFromText(request->bits);
    if (!keyBits) {
        std::cerr << "rx40ctl wepkey: unsupported key size '" << request->bits
                  << "' (use 40 or 104)\n";
        return kExitError;
    }
    const std::optional<std::string> passphrase = SecretArgument(request->passphrase, "Passphrase: ");
    if (!passphrase) {
        std::cerr << "rx40ctl wepkey: nothing to read on standard input\n";
        return kExitError;
    }
    if (passphrase->empty()) {
        std::cerr << "rx40ctl wepkey: the passphrase is empty\n";
        return kExitError;
    }
    const std::string generated = GenerateWepKeyDigits(*passphrase, *keyBits);
    for (int index = 0; index < kKeyCount; ++index) {
        std::cout << KeyDigits(generated, *keyBits, index) << '\n';
    }
    return 0;
}
