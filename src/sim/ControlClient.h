// `rx40-sim ctl COMMAND...`: sends one command to the running simulator's
// control socket and prints its answer; returns a cli::ExitCode (help and
// wrong usage are answered without the simulator).
#pragma once
#include <string>
#include <vector>

namespace sim {

int RunControlClient(const std::vector<std::string>& words);

} // namespace sim
