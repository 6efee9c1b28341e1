/*
 * Runs the simulator's single-threaded event loop: two private Unix-socket listeners, one for
 * adapter clients and one for control clients, plus a wake pipe and the parent's descriptor, all
 * watched by one poll. Adapter connections carry ndiswire requests that go to the RequestHandler,
 * and control connections carry newline-ended text lines that go to the ControlHandler. A reply
 * with a delay is parked in held_, and its connection is not read again until the reply is
 * released, so replies leave in request order. Start must succeed before Run, and Stop ends Run
 * through the wake pipe.
 */
#include "sim/SimServer.h"

#include "platform/PrivateSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// A client that does not read its replies is not read from until it does.
constexpr std::size_t kMaxUnsentBytes = 1 << 20;
constexpr int kBacklog = 16;

std::vector<std::uint8_t> BytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Also removes the socket file so the path can be bound again. A listener that is already closed
// (-1) is left alone.
void CloseListener(int& fd, const std::filesystem::path& path)
{
    if (fd < 0)
        return;
    close(fd);
    fd = -1;
    unlink(path.c_str());
}

} // namespace

// Peers are judged by IsPeerAllowed against the process's effective user id. If the pipe cannot be
// made, its ends stay -1 and Start reports the failure, since a constructor has no error result.
SimServer::SimServer(RequestHandler& requests, ControlHandler& control)
    : requests_(requests), control_(control), acceptsPeer_([](uid_t peer) { return IsPeerAllowed(peer, geteuid()); })
{
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0)
        wake_[0] = wake_[1] = -1;
}

// Closing a listener also unlinks its socket path.
SimServer::~SimServer()
{
    for (auto& [id, connection] : connections_)
        close(connection.fd);
    CloseListener(adapterListener_, adapterPath_);
    CloseListener(controlListener_, controlPath_);
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

// The control listener is opened before the adapter one. If the adapter listener fails, the
// control listener stays open until the destructor closes it.
bool SimServer::Start(const std::filesystem::path& adapterSocket, const std::filesystem::path& controlSocket, std::string& error)
{
    if (wake_[0] < 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    adapterPath_ = adapterSocket;
    controlPath_ = controlSocket;
    controlListener_ = ListenPrivately(controlPath_, kBacklog, error);
    return controlListener_ >= 0 && OpenAdapter(error);
}

// Does nothing when the adapter listener is already open, so it can be called again after
// CloseAdapter.
bool SimServer::OpenAdapter(std::string& error)
{
    if (adapterListener_ < 0)
        adapterListener_ = ListenPrivately(adapterPath_, kBacklog, error);
    return adapterListener_ >= 0;
}

// Removes the adapter socket and drops only adapter clients; control clients stay connected. Ids
// are collected first because Close erases from connections_, which would invalidate the loop's
// iterator.
void SimServer::CloseAdapter()
{
    CloseListener(adapterListener_, adapterPath_);
    std::vector<std::uint64_t> adapterClients;
    for (const auto& [id, connection] : connections_)
        if (!connection.control)
            adapterClients.push_back(id);
    for (std::uint64_t id : adapterClients)
        Close(id);
}

// The byte makes poll return at once. The pipe is nonblocking, and a write that fails because the
// pipe is full loses nothing, since the unread bytes already wake poll.
void SimServer::Stop()
{
    stopping_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

// -1 means wait forever when nothing is held. Otherwise poll waits for the earliest due reply,
// rounded up so it does not wake a moment early and spin: a reply due in 2.3 ms gives 3. An
// overdue reply gives 0, and waits are capped at 60 s.
int SimServer::PollTimeout() const
{
    if (held_.empty())
        return -1;
    const auto next = std::min_element(held_.begin(), held_.end(), [](const HeldReply& a, const HeldReply& b) { return a.due < b.due; });
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next->due - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 60000));
}

void SimServer::Run()
{
    while (!stopping_) {
        // Slots 0 and 1 are fixed and the listeners follow them. ids runs parallel to the
        // connection slots, from firstConnection on.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {parent_, POLLIN, 0}};
        if (adapterListener_ >= 0)
            fds.push_back({adapterListener_, POLLIN, 0});
        if (controlListener_ >= 0)
            fds.push_back({controlListener_, POLLIN, 0});
        const std::size_t firstConnection = fds.size();
        std::vector<std::uint64_t> ids;
        for (const auto& [id, connection] : connections_) {
            // A connection is not read while a reply is held, while it is closing, or while its
            // unsent output is at the cap, so further input stays buffered in the kernel.
            const bool reading = !connection.awaitingReply && !connection.closeAfterFlush && connection.out.size() < kMaxUnsentBytes;
            fds.push_back({connection.fd, static_cast<short>((reading ? POLLIN : 0) | (connection.out.empty() ? 0 : POLLOUT)), 0});
            ids.push_back(id);
        }
        // An interrupted poll falls through with no revents set; any other failure ends Run.
        if (poll(fds.data(), fds.size(), PollTimeout()) < 0 && errno != EINTR)
            return;
        char drained[64];
        // The pipe is drained until empty so that one Stop does not keep waking poll.
        while (read(wake_[0], drained, sizeof(drained)) > 0) {
        }
        // Any event on the parent descriptor, hang-up included, leads to a read that tells data
        // apart from end-of-file.
        if (stopping_ || (fds[1].revents && !ParentAlive()))
            return;
        // Runs before serving. Serve looks connections up by id, so a connection closed while a
        // reply was being released is skipped.
        ReleaseDueReplies();
        for (std::size_t i = 2; i < firstConnection; ++i)
            if (fds[i].revents & POLLIN)
                Accept(fds[i].fd, fds[i].fd == controlListener_);
        for (std::size_t i = firstConnection; i < fds.size(); ++i)
            if (fds[i].revents)
                Serve(ids[i - firstConnection], fds[i].revents);
    }
}

// Whatever the parent writes is ignored; its end closing ends the simulator.
bool SimServer::ParentAlive() const
{
    char ignored[64];
    const ssize_t count = read(parent_, ignored, sizeof(ignored));
    // Data, or no data yet, counts as alive. End-of-file (0) or any other error counts as gone.
    return count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR));
}

void SimServer::Accept(int listener, bool control)
{
    // The listener may have gone (unplug) while its events were pending.
    if (listener != adapterListener_ && listener != controlListener_)
        return;
    // Accepts until accept4 fails, normally with EAGAIN, so one event empties the backlog.
    // Rejected peers are closed without a reply. Ids come from an increasing counter and are not
    // reused, so a held reply for a closed connection never reaches a new one.
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const std::optional<uid_t> peer = PeerUser(fd);
        if (!peer || !acceptsPeer_(*peer)) {
            close(fd);
            continue;
        }
        Connection connection;
        connection.fd = fd;
        connection.control = control;
        connections_.emplace(nextId_++, std::move(connection));
    }
}

void SimServer::Serve(std::uint64_t id, short events)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    // POLLNVAL means the descriptor is no longer valid, so the connection is dropped without I/O.
    // Output is flushed before reading, which makes room before new replies are queued. Hang-up
    // and error go through Receive, whose recv then reports end-of-file or failure and closes the
    // connection.
    bool open = (events & POLLNVAL) == 0;
    if (open && (events & POLLOUT))
        open = Flush(connection);
    if (open && (events & (POLLIN | POLLHUP | POLLERR)))
        open = Receive(connection) && Process(id, connection);
    if (!open)
        Close(id);
}

bool SimServer::Receive(Connection& connection)
{
    // One recv per poll event; data still pending raises the next poll. Zero bytes means the peer
    // closed, and false is returned.
    std::uint8_t buffer[64 * 1024];
    const ssize_t count = recv(connection.fd, buffer, sizeof(buffer), 0);
    if (count < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.in.insert(connection.in.end(), buffer, buffer + count);
    return count > 0;
}

bool SimServer::Flush(Connection& connection)
{
    while (!connection.out.empty()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error result instead of SIGPIPE. A
        // partial send keeps the rest for the next POLLOUT.
        const ssize_t sent = send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
    }
    // With closeAfterFlush set, false comes only after the last byte is sent, so a final error
    // line is delivered before the connection closes.
    return !connection.closeAfterFlush;
}

void SimServer::Queue(Connection& connection, const std::vector<std::uint8_t>& bytes)
{
    connection.out.insert(connection.out.end(), bytes.begin(), bytes.end());
}

bool SimServer::Process(std::uint64_t id, Connection& connection)
{
    // Output is flushed right away instead of waiting for the next POLLOUT.
    const bool open = connection.control ? ProcessControlLines(id, connection) : ProcessRequests(id, connection);
    return open && Flush(connection);
}

bool SimServer::ProcessRequests(std::uint64_t id, Connection& connection)
{
    while (!connection.awaitingReply && connection.out.size() < kMaxUnsentBytes) {
        ndiswire::Request request;
        std::size_t consumed = 0;
        // Bytes are removed only after a complete request decodes. NeedMore keeps the partial
        // request for the next read, and Invalid closes the connection.
        const ndiswire::Decode decoded = ndiswire::DecodeRequest(connection.in.data(), connection.in.size(), request, consumed);
        if (decoded == ndiswire::Decode::Invalid)
            return false;
        if (decoded == ndiswire::Decode::NeedMore)
            return true;
        connection.in.erase(connection.in.begin(), connection.in.begin() + static_cast<std::ptrdiff_t>(consumed));
        const RequestHandler::Outcome outcome = requests_.Handle(request);
        std::vector<std::uint8_t> reply = ndiswire::Encode(outcome.reply);
        // The reply is encoded now and delivered later. Hold sets awaitingReply, which ends this
        // loop, so later requests wait behind it.
        if (outcome.delay.count() > 0)
            Hold(id, connection, outcome.delay, [reply = std::move(reply)] { return reply; });
        else
            Queue(connection, reply);
    }
    return true;
}

bool SimServer::ProcessControlLines(std::uint64_t id, Connection& connection)
{
    while (!connection.awaitingReply) {
        const auto newline = std::find(connection.in.begin(), connection.in.end(), '\n');
        if (newline == connection.in.end())
            break;
        std::string line(connection.in.begin(), newline);
        connection.in.erase(connection.in.begin(), newline + 1);
        // Accepts both LF and CRLF line endings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ControlAnswer answer = control_.Execute(line);
        // A deferred answer's text is made by calling later when the reply is released, not now.
        if (answer.later)
            Hold(id, connection, answer.delay, [later = std::move(answer.later)] { return BytesOf(later() + "\n"); });
        else
            Queue(connection, BytesOf(answer.line + "\n"));
    }
    // Checked only after the complete lines are taken, so it catches a partial line already over
    // kMaxControlLine. The error is sent, and the connection closes once it is flushed.
    if (connection.in.size() > kMaxControlLine) {
        Queue(connection, BytesOf("error: command line longer than " + std::to_string(kMaxControlLine) + " bytes\n"));
        connection.in.clear();
        connection.closeAfterFlush = true;
    }
    return true;
}

void SimServer::Hold(std::uint64_t id, Connection& connection, std::chrono::milliseconds delay,
                     std::function<std::vector<std::uint8_t>()> bytes)
{
    held_.push_back({Clock::now() + delay, id, std::move(bytes)});
    connection.awaitingReply = true;
}

// Due replies are moved out first because Process below can call Hold and append to held_ while
// the list is being walked. Releasing a reply clears awaitingReply and then processes input that
// arrived while it was held.
void SimServer::ReleaseDueReplies()
{
    const Clock::time_point now = Clock::now();
    std::vector<HeldReply> due;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (HeldReply& reply : due) {
        const std::vector<std::uint8_t> bytes = reply.bytes(); // even for a client that has gone
        const auto found = connections_.find(reply.connection);
        if (found == connections_.end())
            continue;
        Connection& connection = found->second;
        Queue(connection, bytes);
        connection.awaitingReply = false;
        if (!Process(reply.connection, connection))
            Close(reply.connection);
    }
}

// An unknown id is ignored, so closing a connection that is already gone has no effect.
void SimServer::Close(std::uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    close(found->second.fd);
    connections_.erase(found);
}

} // namespace sim
