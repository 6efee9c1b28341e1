// The rx40ctl commands. Each takes the words after the command name and
// returns its cli::ExitCode; --help prints its usage on standard output.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The program's name as usage texts and messages give it.
inline constexpr std::string_view kRx40ctl = "rx40ctl";

// The whole program: the command name, then its words.
int RunRx40ctl(const std::vector<std::string>& args);

int RunWepKeyCommand(const std::vector<std::string>& args);
int RunProtectCommand(const std::vector<std::string>& args);
int RunUnprotectCommand(const std::vector<std::string>& args);
int RunRegCommand(const std::vector<std::string>& args);
int RunProfileCommand(const std::vector<std::string>& args);
int RunChannelsCommand(const std::vector<std::string>& args);
int RunStatusCommand(const std::vector<std::string>& args);
int RunScanCommand(const std::vector<std::string>& args);
int RunConnectCommand(const std::vector<std::string>& args);
int RunRadioCommand(const std::vector<std::string>& args);
