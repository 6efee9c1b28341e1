// `rx40-sim ctl COMMAND...`: sends one command to the running simulator's
// control socket and prints its answer. Exit codes: 0 ok, 1 error (message
// on stderr), 2 wrong usage.
#pragma once
#include <string>
#include <vector>

namespace sim {

int RunControlClient(const std::vector<std::string>& words);

} // namespace sim
