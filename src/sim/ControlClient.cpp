#include "sim/ControlClient.h"

#include "sim/ControlCommands.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int kReplyTimeoutMs = 5000;

// The words as one line; a JSON argument may have spanned several lines.
std::string CommandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line + "\n";
}

int Connect(std::string& error)
{
    const std::string path = Simulator::ControlSocketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        error = "socket path too long: " + path;
        return -1;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    error = "no simulator answers on " + path + ": " + std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return -1;
}

bool SendAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t sent = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

// One line, waiting at most kReplyTimeoutMs in all.
bool ReceiveLine(int fd, std::string& line)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = recv(fd, buffer, sizeof(buffer), 0);
        if (count <= 0)
            return false;
        line.append(buffer, static_cast<std::size_t>(count));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return true;
        }
    }
}

} // namespace

int RunControlClient(const std::vector<std::string>& words)
{
    if (!ControlCommands::IsWellFormed(words)) {
        std::fprintf(stderr, "usage: rx40-sim ctl %s\n", ControlCommands::Usage());
        return 2;
    }
    std::string error;
    const int fd = Connect(error);
    std::string reply;
    const bool answered = fd >= 0 && SendAll(fd, CommandLine(words)) && ReceiveLine(fd, reply);
    if (fd >= 0)
        close(fd);
    if (!answered) {
        std::fprintf(stderr, "rx40-sim: %s\n", fd < 0 ? error.c_str() : "the simulator did not answer");
        return 1;
    }
    if (reply == "ok" || reply.rfind("ok ", 0) == 0) {
        if (reply.size() > 3)
            std::printf("%s\n", reply.c_str() + 3);
        return 0;
    }
    std::fprintf(stderr, "rx40-sim: %s\n", reply.rfind("error: ", 0) == 0 ? reply.c_str() + 7 : reply.c_str());
    return 1;
}

} // namespace sim
