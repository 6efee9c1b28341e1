#include "platform/NdisTransport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A connection to the driver's socket, or -1. Non-blocking, so that a driver
// that takes no connections (a stopped process whose queue is full) refuses
// at once instead of stalling the caller; a local socket never answers
// "in progress": it is connected or refused.
int ConnectTo(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class SocketEndpoint : public NdisEndpoint {
public:
    SocketEndpoint(std::string path, int fd, int replyTimeoutMs)
        : path_(std::move(path)), fd_(fd), replyTimeout_(replyTimeoutMs)
    {
    }
    ~SocketEndpoint() override { Disconnect(); }
    SocketEndpoint(const SocketEndpoint&) = delete;
    SocketEndpoint& operator=(const SocketEndpoint&) = delete;

    bool Exchange(const ndiswire::Request& request, ndiswire::Reply& reply) override
    {
        if (gone_ || !EnsureConnected())
            return false;
        const auto deadline = SteadyClock::now() + replyTimeout_;
        Outcome outcome = SendAll(ndiswire::Encode(request), deadline);
        if (outcome == Outcome::Done)
            outcome = ReceiveReply(reply, deadline);
        if (outcome == Outcome::Done)
            return true;
        // A reply that comes late would answer the wrong request: this
        // connection goes, and the next request makes a fresh one. A driver
        // that closed the connection went with its device (unplugged or
        // restarted): this endpoint stays dead, as a handle to a removed
        // device does, until the adapter is opened again.
        Disconnect();
        gone_ = outcome == Outcome::Closed;
        return false;
    }

private:
    enum class Outcome { Done, Late, Closed };

    static Outcome Failure() { return errno == EAGAIN || errno == EINTR ? Outcome::Late : Outcome::Closed; }

    // After a failed request the connection is made afresh.
    bool EnsureConnected()
    {
        if (fd_ < 0)
            fd_ = ConnectTo(path_);
        return fd_ >= 0;
    }

    void Disconnect()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    bool WaitFor(short events, SteadyClock::time_point deadline)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fd_, events, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    Outcome SendAll(const std::vector<std::uint8_t>& frame, SteadyClock::time_point deadline)
    {
        std::size_t sent = 0;
        while (sent < frame.size()) {
            if (!WaitFor(POLLOUT, deadline))
                return Outcome::Late;
            const ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && Failure() == Outcome::Closed)
                return Outcome::Closed;
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        return Outcome::Done;
    }

    // A reply that does not decode, or with bytes after it, counts as a
    // closed connection: nothing more on it can be trusted.
    Outcome ReceiveReply(ndiswire::Reply& reply, SteadyClock::time_point deadline)
    {
        std::vector<std::uint8_t> received;
        std::uint8_t chunk[4096];
        for (;;) {
            std::size_t consumed = 0;
            switch (ndiswire::DecodeReply(received.data(), received.size(), reply, consumed)) {
            case ndiswire::Decode::Complete: return consumed == received.size() ? Outcome::Done : Outcome::Closed;
            case ndiswire::Decode::Invalid: return Outcome::Closed;
            case ndiswire::Decode::NeedMore: break;
            }
            if (!WaitFor(POLLIN, deadline))
                return Outcome::Late;
            const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && Failure() == Outcome::Closed))
                return Outcome::Closed;
            if (n > 0)
                received.insert(received.end(), chunk, chunk + n);
        }
    }

    std::string path_;
    int fd_;
    std::chrono::milliseconds replyTimeout_;
    bool gone_ = false;
};

SocketNdisConnector socketConnector;
NdisConnector* installed = nullptr;

} // namespace

NdisConnector& NdisConnector::Current() { return installed ? *installed : socketConnector; }

void NdisConnector::Install(NdisConnector* connector) { installed = connector; }

std::unique_ptr<NdisEndpoint> SocketNdisConnector::Connect(const std::string& adapterName)
{
    std::string path = ndiswire::AdapterSocketPath(adapterName).string();
    const int fd = ConnectTo(path);
    if (fd < 0)
        return nullptr;
    return std::make_unique<SocketEndpoint>(std::move(path), fd, replyTimeoutMs_);
}
