/*
 * Runs one control command against the simulator from the command line. The words are first
 * checked against the same command table the server uses, so help and usage errors never need a
 * connection. A valid command is sent as a single line to the control socket. The reply is then
 * mapped to output and an exit code.
 */
#include "sim/ControlClient.h"

#include "platform/LineSocket.h"
#include "sim/ControlCommands.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// As long as the driver's requests may take; a restart answers within it.
constexpr int kReplyTimeoutMs = 2000;

// The words as one line; a JSON argument may have spanned several lines.
std::string CommandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    // The exchange is line-based, so a newline left inside a JSON argument would end the command
    // early.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

} // namespace

int RunControlClient(const std::vector<std::string>& words)
{
    // A selection without a command means help was printed or the usage was wrong; its exit code
    // is returned as is.
    const auto selection = cli::Select(ControlCommands::Commands(), words);
    if (!selection.command)
        return selection.invocation.exit;
    std::string reply;
    std::string detail;
    const std::string path = Simulator::ControlSocketPath().string();
    switch (ExchangeLine(path, CommandLine(words), kReplyTimeoutMs, reply, detail)) {
    case LineExchange::NoServer:
        std::fprintf(stderr, "rx40-sim: no simulator answers on %s: %s\n", path.c_str(), detail.c_str());
        return cli::kError;
    case LineExchange::NoAnswer:
        std::fprintf(stderr, "rx40-sim: the simulator on %s did not answer within %d ms (is it stopped?)\n", path.c_str(),
                     kReplyTimeoutMs);
        return cli::kError;
    case LineExchange::Answered: break;
    }
    // "ok" alone prints nothing. "ok plugged=yes networks=2" prints "plugged=yes networks=2", the
    // text after the first three characters.
    if (reply == "ok" || reply.rfind("ok ", 0) == 0) {
        if (reply.size() > 3)
            std::printf("%s\n", reply.c_str() + 3);
        return cli::kSuccess;
    }
    // A leading "error: " is stripped, and any reply that is not "ok" counts as an error.
    std::fprintf(stderr, "rx40-sim: %s\n", reply.rfind("error: ", 0) == 0 ? reply.c_str() + 7 : reply.c_str());
    return cli::kError;
}

} // namespace sim
