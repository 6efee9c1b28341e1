// The request library's socket transport against drivers that misbehave: one
// that takes no connections (a stopped process), one that answers late, and
// one whose device went away under an open connection.
// The transport runs with a short reply bound; that bound is what is tested.
#include "TempMachineRoot.h"
#include "sim/InProcessSimulator.h"

#include "adapter/CNICIOControl.h"
#include "platform/NdisOids.h"
#include "platform/NdisTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int ReplyBoundMs = 50;

sockaddr_un AddressOf(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    std::copy(text.begin(), text.end(), address.sun_path);
    return address;
}

// A driver socket that listens and never accepts, as a stopped driver process does.
class SilentDriver {
public:
    SilentDriver(const std::filesystem::path& path, int backlog) : address_(AddressOf(path))
    {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listening = listener_ >= 0 && bind(listener_, Address(), sizeof address_) == 0 && listen(listener_, backlog) == 0;
        EXPECT_TRUE(listening) << "cannot listen on " << path;
    }
    ~SilentDriver()
    {
        for (int fd : queued_)
            close(fd);
        close(listener_);
    }
    SilentDriver(const SilentDriver&) = delete;
    SilentDriver& operator=(const SilentDriver&) = delete;

    // Connects until the queue of connections not taken refuses more.
    void FillQueue()
    {
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (connect(fd, Address(), sizeof address_) != 0) {
                close(fd);
                return;
            }
            queued_.push_back(fd);
        }
    }

private:
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }

    sockaddr_un address_;
    int listener_ = -1;
    std::vector<int> queued_;
};

// The transport every request goes through, for the life of a scope.
class ShortBoundTransport : public SocketNdisConnector {
public:
    ShortBoundTransport() : SocketNdisConnector(ReplyBoundMs) { NdisConnector::Install(this); }
    ~ShortBoundTransport() override { NdisConnector::Install(nullptr); }
};

class SocketNdisConnectorTest : public ::testing::Test {
protected:
    SocketNdisConnectorTest() { channel.SetAdapterName(simtest::kDemoAdapterName); }

    bool Probe() { return channel.QueryCurrentAddress(address); }
    static std::filesystem::path DriverSocket() { return ndiswire::AdapterSocketPath(simtest::kDemoAdapterName); }

    TempMachineRoot root;
    ShortBoundTransport transport;
    CNICIOControl channel;
    std::array<std::uint8_t, 6> address{};
};

TEST_F(SocketNdisConnectorTest, ADriverWhoseQueueIsFullIsRefusedAtOnce)
{
    SilentDriver driver(DriverSocket(), 16);
    driver.FillQueue();
    EXPECT_EQ(nullptr, transport.Connect(simtest::kDemoAdapterName));
    EXPECT_FALSE(channel.OpenAdapter());
}

// Every tick probes again and leaves one more connection waiting; once the
// driver's queue is full the probes go on failing instead of hanging.
TEST_F(SocketNdisConnectorTest, AStoppedDriverFailsEveryProbeAndNeverHangs)
{
    SilentDriver driver(DriverSocket(), 1);
    for (int tick = 0; tick < 8; ++tick)
        EXPECT_FALSE(Probe()) << "tick " << tick;
    EXPECT_FALSE(channel.IsOpen());
}

// A late reply fails its own request only: the next tick's probe is answered
// and the adapter does not look unplugged.
TEST_F(SocketNdisConnectorTest, OnlyTheLateRequestFailsAndTheNextOneIsAnswered)
{
    simtest::InProcessSimulator simulator;
    ASSERT_EQ("ok", simtest::InProcessSimulator::Control("delay-oid 0x0D010217 60000"));
    ASSERT_TRUE(Probe());
    std::uint8_t list[64] = {};
    std::uint32_t count = 0;
    EXPECT_FALSE(channel.MakeRequest(OID_802_11_BSSID_LIST, list, sizeof list, count, true));

    EXPECT_TRUE(Probe());
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ((std::array<std::uint8_t, 6>{0x02, 0x52, 0x58, 0x34, 0x30, 0x0A}), address);
}

// The driver closing the connection means its device went (unplugged, or
// restarted and back at once): every request on it fails, the probe included,
// so the adapter is seen to leave and come back; the probe after reopens.
TEST_F(SocketNdisConnectorTest, AConnectionTheDriverClosedStaysDeadUntilReopened)
{
    simtest::InProcessSimulator simulator;
    ASSERT_TRUE(Probe());
    ASSERT_EQ("ok", simtest::InProcessSimulator::Control("unplug"));
    ASSERT_EQ("ok", simtest::InProcessSimulator::Control("plug"));
    std::uint8_t status[4] = {};
    std::uint32_t count = 0;
    EXPECT_FALSE(channel.MakeRequest(OID_802_11_WEP_STATUS, status, sizeof status, count, true));
    EXPECT_FALSE(Probe());
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_TRUE(Probe());
}

} // namespace
