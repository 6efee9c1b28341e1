/*
 * Keeps one instance per machine root with an flock on a lock file that stays held until the
 * descriptor closes. The holder listens on a Unix socket next to the lock file. A later process
 * calls RequestShow, and a connection from the same user becomes ShowRequested. Acquire must
 * succeed before Listen, because Listen treats any socket left at the path as stale.
 */
#include "ui/InstanceMutex.h"

#include "platform/MachineRoot.h"
#include "platform/PrivateSocket.h"

#include <QSocketNotifier>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool SocketAddress(sockaddr_un& address)
{
    const std::string path = InstanceMutex::ShowSocketPath().string();
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, so a path of sun_path's full size or
    // longer is refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

InstanceMutex::InstanceMutex() = default;

InstanceMutex::~InstanceMutex()
{
    // The socket is removed while the lock is still held, so a process that gets the lock next
    // will not find a live socket from this one.
    StopListening();
    if (lock_ >= 0)
        close(lock_);
}

void InstanceMutex::StopListening()
{
    // The notifier goes first so it never watches a descriptor that has already been closed.
    notifier_.reset();
    if (listener_ < 0)
        return;
    close(listener_);
    listener_ = -1;
    std::error_code ignored;
    std::filesystem::remove(ShowSocketPath(), ignored);
}

std::filesystem::path InstanceMutex::LockPath() { return MachineRoot::RunDirectory() / Name; }

std::filesystem::path InstanceMutex::ShowSocketPath() { return MachineRoot::RunDirectory() / (std::string(Name) + ".show"); }

bool InstanceMutex::Acquire()
{
    std::error_code ignored;
    std::filesystem::create_directories(MachineRoot::RunDirectory(), ignored);
    // The lock file is created if missing and kept afterwards; only the flock marks it as taken.
    // When Acquire fails, lock_ is left at -1.
    lock_ = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (lock_ >= 0)
            close(lock_);
        lock_ = -1;
        return false;
    }
    return true;
}

// Holding the mutex, any socket left at the path is stale. The socket is the
// user's own (0600).
void InstanceMutex::Listen()
{
    std::string error;
    // Backlog of 4 pending connections. On failure there is no notifier, and show requests are not
    // heard.
    listener_ = ListenPrivately(ShowSocketPath(), 4, error);
    if (listener_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &InstanceMutex::AcceptRequest);
}

void InstanceMutex::AcceptRequest()
{
    // The connection itself is the request; nothing is read from it. Peers of another user are
    // closed without a signal.
    const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        return;
    const bool allowed = IsPeerOfThisUser(peer);
    close(peer);
    if (allowed)
        emit ShowRequested();
}

bool InstanceMutex::RequestShow()
{
    sockaddr_un address;
    if (!SocketAddress(address))
        return false;
    const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0)
        return false;
    // A successful connect counts as delivered, and no data is written.
    const bool sent = ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(peer);
    return sent;
}
