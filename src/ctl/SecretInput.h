// Secrets given to rx40ctl as "-" are read from standard input instead of the
// command line, where every user of the machine could see them while the
// command runs.
#pragma once
#include <optional>
#include <string>

// The argument that stands for "read it from standard input".
inline constexpr const char* kSecretFromInput = "-";

// One line from the file descriptor, without its line end (a carriage return
// before it goes too). When the descriptor is a terminal, the prompt goes to
// promptFd, the line is typed without echo (restored also when a signal ends
// the program meanwhile) and a line end follows the prompt afterwards.
// Nothing at the end of input before any character, or on a read error.
std::optional<std::string> ReadSecretLine(int fd, int promptFd, const std::string& prompt);

// The secret an argument gives: the argument itself, or for "-" one line of
// standard input, prompted on standard error. Nothing when that cannot be read.
std::optional<std::string> SecretArgument(const std::string& argument, const std::string& prompt);
