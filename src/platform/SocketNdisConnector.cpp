#include "platform/NdisTransport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

class SocketEndpoint : public NdisEndpoint {
public:
    explicit SocketEndpoint(int fd) : fd_(fd) {}
    ~SocketEndpoint() override { close(fd_); }
    SocketEndpoint(const SocketEndpoint&) = delete;
    SocketEndpoint& operator=(const SocketEndpoint&) = delete;

    bool Exchange(const ndiswire::Request& request, ndiswire::Reply& reply) override
    {
        if (broken_)
            return false;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(SocketNdisConnector::ReplyTimeoutMs);
        if (!SendAll(ndiswire::Encode(request), deadline) || !ReceiveReply(reply, deadline)) {
            // A reply that comes late would answer the wrong request: drop the connection.
            broken_ = true;
            return false;
        }
        return true;
    }

private:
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

    bool SendAll(const std::vector<std::uint8_t>& frame, SteadyClock::time_point deadline)
    {
        std::size_t sent = 0;
        while (sent < frame.size()) {
            if (!WaitFor(POLLOUT, deadline))
                return false;
            const ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool ReceiveReply(ndiswire::Reply& reply, SteadyClock::time_point deadline)
    {
        std::vector<std::uint8_t> received;
        std::uint8_t chunk[4096];
        for (;;) {
            std::size_t consumed = 0;
            switch (ndiswire::DecodeReply(received.data(), received.size(), reply, consumed)) {
            case ndiswire::Decode::Complete: return consumed == received.size();
            case ndiswire::Decode::Invalid: return false;
            case ndiswire::Decode::NeedMore: break;
            }
            if (!WaitFor(POLLIN, deadline))
                return false;
            const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return false;
            if (n > 0)
                received.insert(received.end(), chunk, chunk + n);
        }
    }

    int fd_;
    bool broken_ = false;
};

SocketNdisConnector socketConnector;
NdisConnector* installed = nullptr;

} // namespace

NdisConnector& NdisConnector::Current() { return installed ? *installed : socketConnector; }

void NdisConnector::Install(NdisConnector* connector) { installed = connector; }

std::unique_ptr<NdisEndpoint> SocketNdisConnector::Connect(const std::string& adapterName)
{
    const std::string path = ndiswire::AdapterSocketPath(adapterName).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<SocketEndpoint>(fd);
}
