// rx40ctl protect TEXT and rx40ctl unprotect STORED: a profile secret to its
// stored form and back; "-" reads the word from standard input.
#include <iostream>
#include <optional>

#include "ctl/Commands.h"
#include "ctl/SecretInput.h"
#include "profiles/SecretProtection.h"

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

using Transform = std::optional<std::string> (*)(const std::string&, SecretFault&);

// Both commands take exactly one word and print one line made from it.
int RunTextTransform(const std::vector<std::string>& args, const char* command, const char* usage,
                     Transform transform)
{
    if (args.size() != 1) {
        std::cerr << usage;
        return kExitUsage;
    }
    const std::optional<std::string> word = SecretArgument(args.front(), std::string(command) + ": ");
    if (!word) {
        std::cerr << "rx40ctl " << command << ": nothing to read on standard input\n";
        return kExitError;
    }
    SecretFault fault = SecretFault::None;
    const std::optional<std::string> result = transform(*word, fault);
    if (!result) {
        std::cerr << "rx40ctl " << command << ": " << DescribeSecretFault(fault) << '\n';
        return kExitError;
    }
    std::cout << *result << '\n';
    return 0;
}

} // namespace

int RunProtectCommand(const std::vector<std::string>& args)
{
    return RunTextTransform(args, "protect", "usage: rx40ctl protect TEXT|-\n", ProtectSecret);
}

int RunUnprotectCommand(const std::vector<std::string>& args)
{
    return RunTextTransform(args, "unprotect", "usage: rx40ctl unprotect STORED|-\n", UnprotectSecret);
}
