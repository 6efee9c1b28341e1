// The rx40ctl commands. Each takes the words after the command name and
// returns the process exit code: 0 success, 1 error (one line on stderr),
// 2 wrong usage (the usage text on stderr).
#pragma once
#include <string>
#include <vector>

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
