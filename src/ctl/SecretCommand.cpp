// rx40ctl protect TEXT and rx40ctl unprotect STORED: a profile secret to its
// stored form and back; "-" reads the word from standard input.
#include <iostream>
#include <optional>

#include "cli/Cli.h"
#include "ctl/Commands.h"
#include "ctl/SecretInput.h"
#include "profiles/SecretProtection.h"

namespace {

using Transform = std::optional<std::string> (*)(const std::string&, SecretFault&);

// Both commands print one line made from their one word.
int TransformWord(const cli::Arguments& args, const std::string& command, Transform transform)
{
    const std::optional<std::string> word = SecretArgument(args.Positional().front(), command + ": ");
    if (!word) {
        std::cerr << "rx40ctl " << command << ": nothing to read on standard input\n";
        return cli::kError;
    }
    SecretFault fault = SecretFault::None;
    const std::optional<std::string> result = transform(*word, fault);
    if (!result) {
        std::cerr << "rx40ctl " << command << ": " << DescribeSecretFault(fault) << '\n';
        return cli::kError;
    }
    std::cout << *result << '\n';
    return cli::kSuccess;
}

int Protect(const cli::Arguments& args) { return TransformWord(args, "protect", ProtectSecret); }

int Unprotect(const cli::Arguments& args) { return TransformWord(args, "unprotect", UnprotectSecret); }

constexpr cli::Syntax kOneWord{.minPositional = 1, .maxPositional = 1};
const cli::Command kProtect{"protect", "TEXT|-", kOneWord, Protect};
const cli::Command kUnprotect{"unprotect", "STORED|-", kOneWord, Unprotect};

} // namespace

int RunProtectCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kProtect, args); }

int RunUnprotectCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kUnprotect, args); }
