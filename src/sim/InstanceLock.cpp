/*
 * Takes an exclusive, non-blocking flock on a lock file it opens, creating the file if needed. The
 * descriptor stays in fd_ until destruction, and closing it is what releases the lock.
 */
#include "sim/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sim {

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool InstanceLock::Acquire(const std::filesystem::path& file, std::string& error)
{
    // O_CLOEXEC keeps processes started later from inheriting the descriptor, and with it the
    // lock.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB fails at once instead of waiting. EWOULDBLOCK tells a lock held elsewhere apart from
    // any other failure.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another rx40-sim is already running on this machine root (" + file.string() + " is locked)"
                                     : "cannot lock " + file.string() + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    // A second Acquire swaps descriptors only after the new lock is held.
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
    return true;
}

} // namespace sim
