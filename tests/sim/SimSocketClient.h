// A test's side of the simulator's sockets: connect, send a request frame or
// a control line, and wait for the answer with a deadline (never forever).
#pragma once
#include "platform/NdisWire.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace simtest {

constexpr std::chrono::milliseconds kAnswerDeadline{5000};

// A connected socket, closed with the object; fd() is -1 when connect failed.
class Socket {
public:
    explicit Socket(const std::filesystem::path& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        std::copy(text.begin(), text.end(), address.sun_path);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool SendBytes(const std::vector<std::uint8_t>& bytes) const
    {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    bool SendRequest(const ndiswire::Request& request) const { return SendBytes(ndiswire::Encode(request)); }
    bool SendLine(const std::string& line) const
    {
        const std::string text = line + "\n";
        return SendBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Whether something (data or end of stream) is there to read within the wait.
    bool Readable(std::chrono::milliseconds wait) const
    {
        pollfd waiting{fd_, POLLIN, 0};
        return poll(&waiting, 1, static_cast<int>(wait.count())) == 1;
    }

    // One reply frame; none when the deadline passes or the peer closes first.
    std::optional<ndiswire::Reply> ReceiveReply(std::chrono::milliseconds deadline = kAnswerDeadline)
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            ndiswire::Reply reply;
            std::size_t consumed = 0;
            const auto decoded = ndiswire::DecodeReply(buffer_.data(), buffer_.size(), reply, consumed);
            if (decoded == ndiswire::Decode::Complete) {
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
                return reply;
            }
            if (decoded == ndiswire::Decode::Invalid || !ReadMore(until))
                return std::nullopt;
        }
    }

    // One line without its newline; none on deadline or end of stream.
    std::optional<std::string> ReceiveLine(std::chrono::milliseconds deadline = kAnswerDeadline)
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            const auto newline = std::find(buffer_.begin(), buffer_.end(), '\n');
            if (newline != buffer_.end()) {
                std::string line(buffer_.begin(), newline);
                buffer_.erase(buffer_.begin(), newline + 1);
                return line;
            }
            if (!ReadMore(until))
                return std::nullopt;
        }
    }

    // True when the peer closes the connection before the deadline.
    bool ClosedByPeer(std::chrono::milliseconds deadline = kAnswerDeadline)
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (ReadMore(until)) {
        }
        return eof_;
    }

private:
    bool ReadMore(std::chrono::steady_clock::time_point until)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable(left))
            return false;
        std::uint8_t chunk[4096];
        const ssize_t count = recv(fd_, chunk, sizeof(chunk), 0);
        eof_ = count <= 0;
        if (count > 0)
            buffer_.insert(buffer_.end(), chunk, chunk + count);
        return count > 0;
    }

    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    bool eof_ = false;
};

inline ndiswire::Request QueryRequest(std::uint32_t oid, std::size_t capacity)
{
    ndiswire::Request request;
    request.type = ndiswire::QueryInformation;
    request.oid = oid;
    request.buffer.assign(capacity, 0);
    return request;
}

} // namespace simtest
