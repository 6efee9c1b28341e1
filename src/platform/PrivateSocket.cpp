/*
 * Makes listening Unix sockets that only their owner can reach, and checks who is connecting.
 * ListenPrivately checks the path length, makes a non-blocking socket, removes whatever file sits
 * at the path, binds under a narrowed umask and listens. PeerUser reads the peer's credentials
 * from the kernel, and IsPeerOfThisUser compares that user with the effective user through
 * IsPeerAllowed.
 */
#include "platform/PrivateSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 0777 & ~0177 = 0600: read and write for the owner only.
constexpr mode_t kOwnerOnlyMask = 0177; // leaves 0600 for the socket file

std::string SystemError(const std::string& what, const std::filesystem::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// bind() makes the socket file with the process's umask applied; it is
// narrowed for that one call so the file never exists with wider rights.
bool BindOwnerOnly(int fd, const sockaddr_un& address)
{
    const mode_t previous = umask(kOwnerOnlyMask);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // bind's errno is kept across the umask restore, so SystemError reports the bind failure.
    const int bindError = errno;
    umask(previous);
    errno = bindError;
    return bound;
}

} // namespace

int ListenPrivately(const std::filesystem::path& path, int backlog, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path)) {
        error = "socket path too long for a Unix socket: " + text;
        return -1;
    }
    std::copy(text.begin(), text.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemError("cannot make a socket for", path);
        return -1;
    }
    // Removes a leftover socket file so bind can make a new one; the result is ignored because a
    // missing file is the usual case.
    unlink(text.c_str());
    if (!BindOwnerOnly(fd, address) || listen(fd, backlog) != 0) {
        error = SystemError("cannot listen on", path);
        close(fd);
        return -1;
    }
    return fd;
}

// Root (uid 0) is admitted as well as the same user.
bool IsPeerAllowed(uid_t peer, uid_t self) { return peer == self || peer == 0; }

std::optional<uid_t> PeerUser(int connection)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A size that differs from the struct means the credentials were not fully filled, so the peer
    // counts as unknown.
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

bool IsPeerOfThisUser(int connection)
{
    const std::optional<uid_t> peer = PeerUser(connection);
    // An unknown peer is refused.
    return peer && IsPeerAllowed(*peer, geteuid());
}
