// Sockets only their owner reaches: the file's mode whatever the umask, and
// which clients' users a server takes.
#include "TempMachineRoot.h"

#include "platform/PrivateSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests ListenPrivately, IsPeerAllowed and the peer-user helpers: the socket file ends up with
// mode 0600 under any umask, and a peer may connect when its user matches the server's or is root.
TEST(PrivateSocketTest, TheSocketFileIsTheOwnersWhateverTheUmask)
{
    TempMachineRoot root;
    std::filesystem::create_directories(root.path());
    const std::filesystem::path path = root.path() / "private.sock";
    // A wide-open, a typical and a restrictive umask all give 0600, and the call leaves the
    // process umask as it was.
    for (const mode_t mask : {0000, 0022, 0177}) {
        const mode_t previous = umask(mask);
        std::string error;
        const int fd = ListenPrivately(path, 1, error);
        EXPECT_EQ(mask, umask(previous)) << "the umask is given back";
        ASSERT_GE(fd, 0) << error;
        struct stat status{};
        ASSERT_EQ(0, stat(path.c_str(), &status));
        EXPECT_EQ(0600u, status.st_mode & 0777u) << "umask " << mask;
        close(fd);
    }
}

TEST(PrivateSocketTest, TheSameUserOrRootMayConnect)
{
    const struct {
        uid_t peer;
        uid_t self;
        bool allowed;
    } cases[] = {{1000, 1000, true}, {0, 1000, true}, {1001, 1000, false}, {1000, 0, false}, {0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, IsPeerAllowed(c.peer, c.self)) << c.peer << " to " << c.self;
}

TEST(PrivateSocketTest, APeerInThisProcessIsOfThisUser)
{
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
    EXPECT_EQ(geteuid(), PeerUser(pair[0]));
    EXPECT_TRUE(IsPeerOfThisUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    // An invalid descriptor has no peer user.
    EXPECT_EQ(std::nullopt, PeerUser(-1));
}

} // namespace
