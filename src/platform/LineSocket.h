// One line to a local (Unix) stream socket and the one line that answers it,
// within a time bound: a missing or silent server is a failure, never a hang.
#pragma once
#include <filesystem>
#include <string>

enum class LineExchange { Answered, NoServer, NoAnswer };

// Sends the line with a "\n" added and reads the answer up to its "\n" (not
// kept). With NoServer, detail says why the connection failed.
LineExchange ExchangeLine(const std::filesystem::path& socketPath, const std::string& line, int timeoutMs,
                          std::string& answer, std::string& detail);
