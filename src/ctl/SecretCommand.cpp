// rx40ctl protect TEXT and rx40ctl unprotect STORED: a profile secret to its
// stored form and back.
#include <iostream>
#include <optional>

#include "ctl/Commands.h"
#include "profiles/SecretProtection.h"

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Both commands take exactly one word and print one line made from it.
int RunTextTransform(const std::vector<std::string>& args, const char* usage,
                     std::optional<std::string> (*transform)(const std::string&))
{
    if (args.size() != 1) {
        std::cerr << usage;
        return kExitUsage;
    }
    const std::optional<std::string> result = transform(args.front());
    if (!result) {
        std::cerr << "rx40ctl: the key phrase setting cannot be read from the registry\n";
        return kExitError;
    }
    std::cout << *result << '\n';
    return 0;
}

} // namespace

int RunProtectCommand(const std::vector<std::string>& args)
{
    return RunTextTransform(args, "usage: rx40ctl protect TEXT\n", ProtectSecret);
}

int RunUnprotectCommand(const std::vector<std::string>& args)
{
    return RunTextTransform(args, "usage: rx40ctl unprotect STORED\n", UnprotectSecret);
}
