// rx40ctl status: every adapter found, and its link.
#include "ctl/AdapterReport.h"
#include "ctl/AdapterSession.h"
#include "ctl/Commands.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: rx40ctl status\n";

} // namespace

int RunStatusCommand(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    AdapterSession session;
    if (session.List().Count() == 0) {
        std::fprintf(stderr, "rx40ctl: no supported adapter is installed\n");
        return 1;
    }
    for (int i = 0; i < session.List().Count(); ++i) {
        if (i)
            std::printf("\n");
        PrintAdapter(*session.List().AdapterAt(i));
    }
    return 0;
}
