// The simulator's sockets in-process: request frames in and reply frames out,
// order per connection, garbage, unplug and plug, a restart that takes the
// adapter away, failed and delayed OIDs, the control socket's answers, who may
// connect, and the parent whose end closing stops the server. The server runs
// on its own thread; every wait is bounded.
#include "InProcessSimulator.h"
#include "TempMachineRoot.h"

#include "platform/ByteOrder.h"
#include "platform/HostIpTable.h"
#include "platform/NdisOids.h"
#include "platform/NdisStatus.h"
#include "platform/SystemClock.h"
#include "sim/DemoScenario.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>

namespace {

using simtest::QueryRequest;
using simtest::Socket;

// Members are built in declaration order: the temporary root first, then the simulator serving on
// it, then the reference to it, which stays valid while the fixture lives.
class SimServerTest : public ::testing::Test {
protected:
    // Sends one line on the control socket and returns the answer line, which begins with "ok" or
    // "error:" in the tests below.
    static std::string Control(const std::string& line) { return simtest::InProcessSimulator::Control(line); }

    TempMachineRoot root;
    simtest::InProcessSimulator running;
    sim::Simulator& simulator = running.Get();
};

TEST_F(SimServerTest, AnswersARequestFrame)
{
    Socket client(simulator.AdapterSocketPath());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.SendRequest(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6)));
    const auto reply = client.ReceiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(NDIS_STATUS_SUCCESS, reply->status);
    EXPECT_EQ(6u, reply->bytesWritten);
    // The address the simulated adapter reports, all six bytes written.
    EXPECT_EQ((std::vector<std::uint8_t>{0x02, 0x52, 0x58, 0x34, 0x30, 0x0A}), reply->data);
}

TEST_F(SimServerTest, RequestsSentTogetherAreAnsweredInOrder)
{
    Socket client(simulator.AdapterSocketPath());
    // Two frames in one write check that the server splits the byte stream into frames; the BSSID
    // list query offers only 1 byte, so it gets BUFFER_TOO_SHORT, and the address query after it
    // still gets its 6 bytes.
    std::vector<std::uint8_t> both = ndiswire::Encode(QueryRequest(OID_802_11_BSSID_LIST, 1));
    const std::vector<std::uint8_t> second = ndiswire::Encode(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6));
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(client.SendBytes(both));
    const auto first = client.ReceiveReply();
    const auto then = client.ReceiveReply();
    ASSERT_TRUE(first && then);
    EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, first->status);
    EXPECT_EQ(6u, then->bytesWritten);
}

TEST_F(SimServerTest, ClientSendingGarbageIsDisconnectedAndOthersCarryOn)
{
    Socket rude(simulator.AdapterSocketPath());
    Socket polite(simulator.AdapterSocketPath());
    // Bytes that are no request frame: the server drops this connection and keeps serving the
    // other one.
    const std::string garbage = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_TRUE(rude.SendBytes(std::vector<std::uint8_t>(garbage.begin(), garbage.end())));
    EXPECT_TRUE(rude.ClosedByPeer());
    polite.SendRequest(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6));
    EXPECT_TRUE(polite.ReceiveReply());
}

TEST_F(SimServerTest, OversizedFrameIsGarbageToo)
{
    Socket rude(simulator.AdapterSocketPath());
    // A 16-byte header with the request magic at offset 0 and a buffer length one above MaxBuffer
    // at offset 12; with no payload sent, the length alone gets the connection closed.
    std::vector<std::uint8_t> header(16);
    WriteLe32(header.data(), ndiswire::RequestMagic);
    WriteLe32(header.data() + 12, ndiswire::MaxBuffer + 1);
    rude.SendBytes(header);
    EXPECT_TRUE(rude.ClosedByPeer());
}

TEST_F(SimServerTest, UnplugRemovesTheAdapterUntilPluggedAgain)
{
    Socket before(simulator.AdapterSocketPath());
    ASSERT_TRUE(before.Connected());
    {
        Socket setter(simulator.AdapterSocketPath());
        // Sets the authentication mode to 1 and waits for the reply, so the change has taken
        // effect before unplug; the query after plug shows whether it survived.
        setter.SendRequest({ndiswire::SetInformation, OID_802_11_AUTHENTICATION_MODE, {1, 0, 0, 0}});
        ASSERT_TRUE(setter.ReceiveReply());
    }
    EXPECT_EQ("ok", Control("unplug"));
    EXPECT_TRUE(before.ClosedByPeer());
    EXPECT_FALSE(std::filesystem::exists(simulator.AdapterSocketPath()));
    EXPECT_FALSE(Socket(simulator.AdapterSocketPath()).Connected());
    // Unplug leaves the air alone: 7 networks, all in range.
    EXPECT_EQ("ok plugged=no networks=7 in-range=7 faults=0", Control("status"));

    EXPECT_EQ("ok", Control("plug"));
    Socket after(simulator.AdapterSocketPath());
    ASSERT_TRUE(after.Connected());
    after.SendRequest(QueryRequest(OID_802_11_AUTHENTICATION_MODE, 4));
    const auto reply = after.ReceiveReply();
    ASSERT_TRUE(reply);
    // Reads 0 after plug, not the 1 set before unplug.
    EXPECT_EQ(0u, ReadLe32(reply->data.data())); // the driver came up afresh
}

TEST_F(SimServerTest, RestartTakesTheAdapterAwayAndAnswersOnceItIsBack)
{
    // Counts host IP table entries named like the demo adapter: 1 while it is there, 0 during the
    // restart.
    const auto listed = [] {
        const auto entries = hostip::ReadAdapters();
        return std::count_if(entries.begin(), entries.end(),
                             [](const hostip::AdapterEntry& entry) { return entry.name == simtest::kDemoAdapterName; });
    };
    Socket before(simulator.AdapterSocketPath());
    ASSERT_TRUE(before.Connected());
    ASSERT_EQ(1, listed());
    // restart-device goes on its own connection, whose answer comes only once the adapter is back,
    // so the checks before ReceiveLine see it gone.
    Socket restart(sim::Simulator::ControlSocketPath());
    ASSERT_TRUE(restart.SendLine("restart-device"));
    EXPECT_TRUE(before.ClosedByPeer());
    EXPECT_FALSE(Socket(simulator.AdapterSocketPath()).Connected());
    EXPECT_EQ(0, listed());
    // A second control connection is answered while the restart one still waits.
    EXPECT_EQ("ok plugged=no networks=7 in-range=7 faults=0", Control("status")); // others are answered meanwhile

    EXPECT_EQ("ok", restart.ReceiveLine().value_or("(no answer)"));
    EXPECT_TRUE(Socket(simulator.AdapterSocketPath()).Connected());
    EXPECT_EQ(1, listed());
}

TEST_F(SimServerTest, DelayedOidDoesNotHoldUpAnotherClient)
{
    // A 60000 ms delay, longer than the test runs, so the slow reply cannot arrive here.
    ASSERT_EQ("ok", Control("delay-oid 0x01010102 60000"));
    Socket slow(simulator.AdapterSocketPath());
    Socket quick(simulator.AdapterSocketPath());
    slow.SendRequest(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6));
    // A status answer after the send shows the server has taken the slow request in before the
    // quick one is sent.
    ASSERT_EQ("ok", Control("status").substr(0, 2)); // the slow request has been taken in meanwhile
    quick.SendRequest(QueryRequest(OID_802_11_WEP_STATUS, 4));
    const auto reply = quick.ReceiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(4u, reply->bytesWritten);
    // A poll with zero timeout: the delayed reply has still not been written.
    EXPECT_FALSE(slow.Readable(std::chrono::milliseconds(0)));
}

TEST_F(SimServerTest, DelayedReplyArrivesAndTheNextRequestWaitsForIt)
{
    // Only 20 ms, so the delayed reply does arrive; the second frame from the same write must wait
    // for it, keeping replies in request order per connection.
    ASSERT_EQ("ok", Control("delay-oid 16842754 20"));
    Socket client(simulator.AdapterSocketPath());
    std::vector<std::uint8_t> both = ndiswire::Encode(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6));
    const std::vector<std::uint8_t> second = ndiswire::Encode(QueryRequest(OID_802_11_WEP_STATUS, 4));
    both.insert(both.end(), second.begin(), second.end());
    client.SendBytes(both);
    const auto first = client.ReceiveReply();
    const auto then = client.ReceiveReply();
    ASSERT_TRUE(first && then);
    EXPECT_EQ(6u, first->bytesWritten);
    EXPECT_EQ(4u, then->bytesWritten);
}

TEST_F(SimServerTest, FailingOidAnswersFailureUntilTurnedOff)
{
    Socket client(simulator.AdapterSocketPath());
    // Sends one address query and returns its status; 0xFFFFFFFF stands for no reply, so a lost
    // reply fails both checks instead of dereferencing an empty optional.
    auto status = [&] {
        client.SendRequest(QueryRequest(OID_802_3_CURRENT_ADDRESS, 6));
        const auto reply = client.ReceiveReply();
        return reply ? reply->status : 0xFFFFFFFFu;
    };
    ASSERT_EQ("ok", Control("fail-oid 0x01010102"));
    EXPECT_EQ(NDIS_STATUS_FAILURE, status());
    // "off" clears the fault, and the same connection succeeds again.
    ASSERT_EQ("ok", Control("fail-oid 0x01010102 off"));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, status());
}

TEST_F(SimServerTest, ControlCommandsChangeTheAir)
{
    // -99 dBm takes one network out of range; one added and one removed keep the count at 7, with
    // 6 in range.
    EXPECT_EQ("ok", Control("set-signal 02:A0:00:00:00:01 -99"));
    EXPECT_EQ("ok", Control(R"(add-network {"ssid": "New Cafe", "bssid": "02:B0:00:00:00:01", "channel": 1})"));
    EXPECT_EQ("ok", Control("remove-network 02:A0:00:00:00:02"));
    EXPECT_EQ("ok plugged=yes networks=7 in-range=6 faults=0", Control("status"));
    Socket client(simulator.AdapterSocketPath());
    // An 8192-byte buffer for the list; its first 4 bytes, little-endian, are the entry count, 6,
    // which matches in-range rather than all 7 networks.
    client.SendRequest(QueryRequest(OID_802_11_BSSID_LIST, 8192));
    const auto reply = client.ReceiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(6u, ReadLe32(reply->data.data()));
}

// A control line and the exact answer expected; PrintTo makes gtest name each case by its line.
struct ControlError {
    const char* line;
    const char* answer;
    friend void PrintTo(const ControlError& c, std::ostream* out) { *out << c.line; }
};

// Derives from the fixture, so each line is sent to a fresh simulator.
class ControlErrorTest : public SimServerTest, public ::testing::WithParamInterface<ControlError> {};

TEST_P(ControlErrorTest, AnswersWithTheReason)
{
    EXPECT_EQ(GetParam().answer, Control(GetParam().line));
}

// An empty line and extra words after a command both get the full usage; the rest name the bad
// token: 4294967296 is 2^32, one past the 32-bit range, and -5 is below the 0..600000 delay range.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlErrorTest,
    ::testing::Values(
        ControlError{"", "error: usage: unplug | plug | restart-device | status | set-signal BSSID DBM | add-network JSON | "
                         "remove-network BSSID | fail-oid OID [off] | delay-oid OID MS | zero-config absent|stopped|running"},
        ControlError{"restart-device now", "error: usage: unplug | plug | restart-device | status | set-signal BSSID DBM | "
                                           "add-network JSON | remove-network BSSID | fail-oid OID [off] | delay-oid OID MS | "
                                           "zero-config absent|stopped|running"},
        ControlError{"set-signal 02:A0:00:00:00:01 loud", "error: \"loud\" is not a signal in dBm from -200 to 0"},
        ControlError{"set-signal 02:A0:00:00:00:99 -50", "error: no network has the BSSID 02:A0:00:00:00:99"},
        ControlError{"remove-network nobody", "error: \"nobody\" is not a BSSID like 00:11:22:33:44:55"},
        ControlError{"add-network {\"ssid\": 5}", "error: network.ssid: must be a text, not an integer"},
        ControlError{"add-network [", "error: parse error at line 1, column 3: syntax error while parsing value - unexpected "
                                      "end of input; expected '[', '{', or a literal"},
        ControlError{"fail-oid 0xZZ", "error: \"0xZZ\" is not an OID (0x hex or decimal)"},
        ControlError{"fail-oid 0x0D010217 on", "error: \"on\" is not \"off\""},
        ControlError{"delay-oid 4294967296 10", "error: \"4294967296\" is not an OID (0x hex or decimal)"},
        ControlError{"delay-oid 0x0D010217 -5", "error: \"-5\" is not a delay in milliseconds from 0 to 600000"},
        ControlError{"zero-config paused", "error: \"paused\" is not one of absent, stopped, running"}));

TEST_F(SimServerTest, OverlongControlLineIsRefusedAndClosed)
{
    Socket control(sim::Simulator::ControlSocketPath());
    // One byte over kMaxControlLine with no newline: the server answers an error line and closes
    // without waiting for a line end.
    control.SendBytes(std::vector<std::uint8_t>(sim::SimServer::kMaxControlLine + 1, 'x'));
    EXPECT_EQ("error: command line longer than 65536 bytes", control.ReceiveLine().value_or("(none)"));
    EXPECT_TRUE(control.ClosedByPeer());
}

TEST(SimServerStopTest, StoppingRemovesTheSocketFiles)
{
    TempMachineRoot root;
    std::filesystem::path adapterSocket;
    {
        // Built and started on this thread rather than through InProcessSimulator, so Stop and Run
        // can be called here in a fixed order.
        sim::Simulator simulator(sim::DemoScenario(), "0007", Clock::Current());
        std::string error;
        ASSERT_TRUE(simulator.Start(error)) << error;
        adapterSocket = simulator.AdapterSocketPath();
        EXPECT_TRUE(std::filesystem::exists(adapterSocket));
        // Stop comes before Run, so Run returns at once; the socket files are checked only after
        // the simulator's scope has ended.
        simulator.Stop();
        simulator.Run(); // returns at once
    }
    EXPECT_FALSE(std::filesystem::exists(adapterSocket));
    EXPECT_FALSE(std::filesystem::exists(sim::Simulator::ControlSocketPath()));
}

TEST(SimServerSocketTest, SocketsAreTheUsersOwnWhateverTheUmask)
{
    TempMachineRoot root;
    // With umask 0 nothing narrows the modes the server asks for, so 0600 must come from the
    // server itself; the previous mask is put back after the simulator is gone.
    const mode_t previous = umask(0);
    {
        simtest::InProcessSimulator running;
        for (const std::filesystem::path& path : {running.Get().AdapterSocketPath(), sim::Simulator::ControlSocketPath()}) {
            struct stat status{};
            ASSERT_EQ(0, stat(path.c_str(), &status)) << path;
            EXPECT_EQ(0600u, status.st_mode & 0777u) << path;
        }
    }
    umask(previous);
}

// A server with handlers that answer anything, on sockets of a fresh root.
class BareServerTest : public ::testing::Test {
protected:
    // Answers every request with a default Outcome, so only the server's socket handling is
    // tested.
    struct AnyRequest : sim::RequestHandler {
        Outcome Handle(const ndiswire::Request&) override { return {}; }
    };
    struct EchoControl : sim::ControlHandler {
        // Echoes the line after "ok ", so the reply shows the whole line arrived.
        sim::ControlAnswer Execute(const std::string& line) override { return "ok " + line; }
    };

    // Creates the run directory and binds both sockets, but Run starts only in Serve, so a test
    // can set a peer filter or a parent pipe first.
    BareServerTest()
    {
        std::filesystem::create_directories(MachineRoot::RunDirectory());
        std::string error;
        EXPECT_TRUE(server.Start(AdapterSocket(), ControlSocket(), error)) << error;
    }
    // Stop makes Run return; the future is waited on only if Serve created it.
    ~BareServerTest() override
    {
        server.Stop();
        if (running.valid())
            running.wait();
    }
    // Run goes on a separate thread; keeping the future in running lets the destructor and the
    // tests wait for it to return.
    void Serve() { running = std::async(std::launch::async, [this] { server.Run(); }); }
    static std::filesystem::path AdapterSocket() { return MachineRoot::RunDirectory() / "bare.sock"; }
    static std::filesystem::path ControlSocket() { return MachineRoot::RunDirectory() / "bare.ctl"; }

    TempMachineRoot root;
    AnyRequest requests;
    EchoControl control;
    // Declared after the two handlers it takes, so they are built before the server and destroyed
    // after it.
    sim::SimServer server{requests, control};
    std::future<void> running;
};

// The decision on a client's user is the filter's; a refused client is closed
// before anything it sends is read.
TEST_F(BareServerTest, ClientsOfRefusedUsersAreClosedAtOnce)
{
    const uid_t self = geteuid();
    // The filter refuses the test's own user, so every client in this test is refused.
    server.FilterPeers([self](uid_t peer) { return peer != self; });
    Serve();
    for (const std::filesystem::path& path : {AdapterSocket(), ControlSocket()}) {
        Socket refused(path);
        ASSERT_TRUE(refused.Connected());
        refused.SendLine("status");
        // The "status" line gets no echo; the peer closes instead.
        EXPECT_TRUE(refused.ClosedByPeer()) << path;
    }
}

TEST_F(BareServerTest, ClientsOfTheSameUserAreServed)
{
    // No filter is set, so a client of the same user is served and its line echoed.
    Serve();
    Socket client(ControlSocket());
    client.SendLine("status");
    EXPECT_EQ("ok status", client.ReceiveLine().value_or("(no answer)"));
}

// The parent holds the pipe's write end; when it goes, so does the server.
TEST_F(BareServerTest, StopsWhenTheParentsEndCloses)
{
    int pipe[2];
    // O_CLOEXEC keeps both pipe ends from being inherited across exec.
    ASSERT_EQ(0, pipe2(pipe, O_CLOEXEC));
    server.WatchParent(pipe[0]);
    Serve();
    // A byte on the read end wakes the watch but must not stop the server, as the control round
    // trip after it shows.
    ASSERT_EQ(1, write(pipe[1], "x", 1)); // what the parent writes is no reason to stop
    Socket client(ControlSocket());
    client.SendLine("status");
    EXPECT_EQ("ok status", client.ReceiveLine().value_or("(no answer)"));
    // Closing the only write end gives the read end end-of-file, and Run must return within
    // kAnswerDeadline.
    close(pipe[1]);
    EXPECT_EQ(std::future_status::ready, running.wait_for(simtest::kAnswerDeadline));
    // The read end is closed only after Run has returned.
    close(pipe[0]);
}

} // namespace
