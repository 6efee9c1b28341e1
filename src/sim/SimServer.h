// The simulator's sockets, served by one poll() loop on one thread: the
// adapter's socket (NDIS request frames, one reply per request, in order per
// connection) and the control socket (one text line in, one line out). Both
// are the user's own (mode 0600) and take clients of the same user or root
// only; others are closed at once.
// A reply may be held back (delay-oid, or a control command that finishes
// later); it is scheduled, so other clients are answered meanwhile, and the
// held connection reads nothing further until its reply has gone. A client
// that sends something that is not a request frame is disconnected.
#pragma once
#include "platform/NdisWire.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim {

class RequestHandler {
public:
    struct Outcome {
        ndiswire::Reply reply;
        std::chrono::milliseconds delay{0};
    };
    virtual ~RequestHandler() = default;
    virtual Outcome Handle(const ndiswire::Request& request) = 0;
};

// The answer to one control line: a reply line at once, or the one that
// later() gives once delay has passed. later() runs then even when the
// client has gone.
struct ControlAnswer {
    ControlAnswer(std::string now) : line(std::move(now)) {}
    ControlAnswer(const char* now) : line(now) {}
    static ControlAnswer After(std::chrono::milliseconds delay, std::function<std::string()> later)
    {
        ControlAnswer answer("");
        answer.delay = delay;
        answer.later = std::move(later);
        return answer;
    }

    std::string line;
    std::chrono::milliseconds delay{0};
    std::function<std::string()> later;
};

class ControlHandler {
public:
    virtual ~ControlHandler() = default;
    // One command line (without its newline) to one reply line.
    virtual ControlAnswer Execute(const std::string& line) = 0;
};

class SimServer {
public:
    static constexpr std::size_t kMaxControlLine = 64 * 1024;

    SimServer(RequestHandler& requests, ControlHandler& control);
    // Closes every socket and removes the socket files.
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Listens on both sockets (stale socket files are replaced).
    bool Start(const std::filesystem::path& adapterSocket, const std::filesystem::path& controlSocket, std::string& error);
    // Serves until Stop, or until the watched parent descriptor ends.
    void Run();
    // Stops serving once fd reaches its end: the parent holding its other end closed it or died.
    void WatchParent(int fd) { parent_ = fd; }
    // Which clients' users are served; by default the server's own user and root.
    using PeerFilter = std::function<bool(uid_t peer)>;
    void FilterPeers(PeerFilter filter) { acceptsPeer_ = std::move(filter); }
    // From any thread or a signal handler.
    void Stop();

    // The adapter socket comes and goes with the adapter; the control socket stays.
    bool OpenAdapter(std::string& error);
    void CloseAdapter();
    bool IsAdapterOpen() const { return adapterListener_ >= 0; }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        bool control = false;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
        bool awaitingReply = false; // a held-back reply is still to go
        bool closeAfterFlush = false;
    };
    struct HeldReply {
        Clock::time_point due;
        std::uint64_t connection;
        std::function<std::vector<std::uint8_t>()> bytes; // made when due
    };

    int PollTimeout() const;
    void Accept(int listener, bool control);
    void Serve(std::uint64_t id, short events);
    bool Receive(Connection& connection);
    bool Flush(Connection& connection);
    // Answers what the connection's input holds; false when it must be closed.
    bool Process(std::uint64_t id, Connection& connection);
    bool ProcessRequests(std::uint64_t id, Connection& connection);
    bool ProcessControlLines(std::uint64_t id, Connection& connection);
    void Hold(std::uint64_t id, Connection& connection, std::chrono::milliseconds delay,
              std::function<std::vector<std::uint8_t>()> bytes);
    // False when the parent's end has closed.
    bool ParentAlive() const;
    void Queue(Connection& connection, const std::vector<std::uint8_t>& bytes);
    void ReleaseDueReplies();
    void Close(std::uint64_t id);

    RequestHandler& requests_;
    ControlHandler& control_;
    std::filesystem::path adapterPath_;
    std::filesystem::path controlPath_;
    int adapterListener_ = -1;
    int controlListener_ = -1;
    int wake_[2] = {-1, -1};
    int parent_ = -1;
    PeerFilter acceptsPeer_;
    std::atomic<bool> stopping_{false};
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t nextId_ = 1;
    std::vector<HeldReply> held_;
};

} // namespace sim
