/*
 * Carries out one request and its answer over a Unix stream socket within a single deadline.
 * ExchangeLine fixes the deadline once, Connect opens a non-blocking connected socket, and
 * Descriptor closes it on every return path. SendAll writes the line plus "\n", then ReceiveLine
 * reads up to the first "\n". Both wait through WaitFor against the same deadline, so the bound
 * covers the whole exchange rather than each step. A failed connect yields NoServer with detail
 * filled in; a failed or late send or receive yields NoAnswer.
 */
#include "platform/LineSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Closes the descriptor when the exchange ends, however it ends.
class Descriptor {
public:
    // Takes ownership of fd; a negative value means nothing is owned.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // Copying is deleted so the descriptor is closed exactly once.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int Connect(const std::filesystem::path& socketPath, std::string& detail)
{
    const std::string path = socketPath.string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence >= rather than >.
    if (path.size() >= sizeof(address.sun_path)) {
        detail = "socket path too long";
        return -1;
    }
    // address was value-initialized, so the bytes after the copied path stay zero and terminate
    // it.
    std::copy(path.begin(), path.end(), address.sun_path);
    // Non-blocking: a server whose queue is full refuses at once instead of stalling us.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    // errno is read before close, which could overwrite it, so detail names the socket or connect
    // failure.
    detail = std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return -1;
}

// Waits for the event until the deadline; false when it passed first.
bool WaitFor(int fd, short event, SteadyClock::time_point deadline)
{
    // Remaining time truncated to whole milliseconds: 1.7 ms left polls for 1 ms, while 0.9 ms
    // left gives 0 and returns false without polling.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    pollfd waiting{fd, event, 0};
    // poll also returns ready on error or hang-up, so the following send or recv is what reports
    // the failure.
    return left > 0 && poll(&waiting, 1, static_cast<int>(left)) > 0;
}

bool SendAll(int fd, const std::string& text, SteadyClock::time_point deadline)
{
    for (std::size_t done = 0; done < text.size();) {
        // MSG_NOSIGNAL makes a peer that has closed produce an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        // A partial send advances done and the loop sends the rest; a return of 0 falls to the
        // else branch and fails.
        if (sent > 0)
            done += static_cast<std::size_t>(sent);
        else if (sent < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

bool ReceiveLine(int fd, std::string& line, SteadyClock::time_point deadline)
{
    // On failure, line may still hold a partial answer.
    line.clear();
    while (WaitFor(fd, POLLIN, deadline)) {
        char buffer[4096];
        const ssize_t count = recv(fd, buffer, sizeof(buffer), 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A count of 0 means the peer closed before sending "\n".
        if (count <= 0)
            return false;
        line.append(buffer, static_cast<std::size_t>(count));
        // Everything after the first "\n" is dropped: "ok\nmore" becomes "ok".
        if (const std::size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return true;
        }
    }
    return false;
}

} // namespace

LineExchange ExchangeLine(const std::filesystem::path& socketPath, const std::string& line, int timeoutMs,
                          std::string& answer, std::string& detail)
{
    // Example: timeoutMs 2000 gives one 2 s budget, shared by sending and receiving.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const Descriptor socket(Connect(socketPath, detail));
    if (socket.get() < 0)
        return LineExchange::NoServer;
    // Short-circuit: nothing is read when sending failed.
    const bool answered = SendAll(socket.get(), line + "\n", deadline) && ReceiveLine(socket.get(), answer, deadline);
    return answered ? LineExchange::Answered : LineExchange::NoAnswer;
}
