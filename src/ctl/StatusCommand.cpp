// rx40ctl status: every adapter found, and its link.
#include "ctl/AdapterReport.h"
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"

#include "cli/Cli.h"

#include <cstdio>

namespace {

int Status(const cli::Arguments&)
{
    AdapterSession session;
    // No adapter counts as an error: the command fails with cli::kError instead of printing
    // nothing.
    if (session.List().Count() == 0) {
        std::fprintf(stderr, "rx40ctl: no supported adapter is installed\n");
        return cli::kError;
    }
    for (int i = 0; i < session.List().Count(); ++i) {
        // A blank line goes between adapters and never before the first one.
        if (i)
            std::printf("\n");
        PrintAdapter(*session.List().AdapterAt(i));
    }
    return cli::kSuccess;
}

const cli::Command kStatus{"status", "", {}, Status};

} // namespace

int RunStatusCommand(const std::vector<std::string>& args) { return cli::RunCommand(kRx40ctl, kStatus, args); }
