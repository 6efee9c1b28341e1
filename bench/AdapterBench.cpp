// The adapter over the simulator's socket: one request round trip, one
// monitor tick of the base adapter object and of the MX-10 (CPU time and
// requests per tick), the floor of an MX-10 tick (its number of round trips on
// a bare socket pair), and how long a tick holds the caller when the driver
// process is stopped (wall time; the longest tick as a counter).
#include "SimulatorBench.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CNIC.h"
#include "models/CNICMX10.h"
#include "platform/NdisOids.h"
#include "platform/NdisTransport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts the requests that go to the driver.
class CountingConnector : public NdisConnector {
public:
    CountingConnector() { NdisConnector::Install(this); }
    ~CountingConnector() override { NdisConnector::Install(nullptr); }
    std::unique_ptr<NdisEndpoint> Connect(const std::string& adapterName) override
    {
        auto endpoint = sockets_.Connect(adapterName);
        return endpoint ? std::make_unique<Counting>(std::move(endpoint), requests) : nullptr;
    }
    long requests = 0;

private:
    struct Counting : NdisEndpoint {
        Counting(std::unique_ptr<NdisEndpoint> inner, long& count) : inner(std::move(inner)), count(count) {}
        bool Exchange(const ndiswire::Request& request, ndiswire::Reply& reply) override
        {
            ++count;
            return inner->Exchange(request, reply);
        }
        std::unique_ptr<NdisEndpoint> inner;
        long& count;
    };
    SocketNdisConnector sockets_;
};

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

// The adapter object without a model: presence, counters, link reset, selection.
struct BaseNic : CNIC {
    bool RefreshStatic() override { return true; }
};

void BM_RequestRoundTrip(benchmark::State& state)
{
    const std::string key = BenchSimulator::Instance().AdapterKey();
    CNICIOControl channel;
    channel.SetAdapterName(AdapterKeys::AdapterName(key));
    if (!channel.OpenAdapter()) {
        state.SkipWithError("no simulator");
        return;
    }
    std::uint8_t address[6];
    std::uint32_t count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(channel.MakeRequest(OID_802_3_CURRENT_ADDRESS, address, 6, count, true));
}
BENCHMARK(BM_RequestRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

template <typename Nic>
void MonitorTick(benchmark::State& state)
{
    const std::string key = BenchSimulator::Instance().AdapterKey();
    CountingConnector connector;
    NullSink sink;
    Nic nic;
    if (key.empty() || !nic.Attach(&sink, key) || !nic.IsPresent()) {
        state.SkipWithError("adapter not present");
        return;
    }
    connector.requests = 0;
    for (auto _ : state)
        nic.Monitor();
    state.counters["requests_per_tick"] = static_cast<double>(connector.requests) / static_cast<double>(state.iterations());
}

// How many requests one monitor tick of an attached MX-10 sends; 0 when it cannot attach.
long RequestsPerMx10Tick()
{
    constexpr int Ticks = 10;
    const std::string key = BenchSimulator::Instance().AdapterKey();
    CountingConnector connector;
    NullSink sink;
    CNICMX10 nic;
    if (key.empty() || !nic.Attach(&sink, key) || !nic.IsPresent())
        return 0;
    nic.Monitor();
    connector.requests = 0;
    for (int i = 0; i < Ticks; ++i)
        nic.Monitor();
    return (connector.requests + Ticks / 2) / Ticks;
}

// A socket pair whose far end answers each request of RequestBytes with a
// reply of as many bytes, from a thread of its own.
class EchoPair {
public:
    static constexpr std::size_t RequestBytes = 64;

    EchoPair()
    {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_.data());
        echo_ = std::thread([fd = fds_[1]] {
            std::array<char, RequestBytes> buffer{};
            while (ReadWhole(fd, buffer.data()) && write(fd, buffer.data(), buffer.size()) == RequestBytes) {
            }
        });
    }
    ~EchoPair()
    {
        shutdown(fds_[0], SHUT_RDWR);
        echo_.join();
        close(fds_[0]);
        close(fds_[1]);
    }
    EchoPair(const EchoPair&) = delete;
    EchoPair& operator=(const EchoPair&) = delete;

    bool RoundTrip()
    {
        std::array<char, RequestBytes> buffer{};
        return write(fds_[0], buffer.data(), buffer.size()) == RequestBytes && ReadWhole(fds_[0], buffer.data());
    }

private:
    static bool ReadWhole(int fd, char* buffer)
    {
        for (std::size_t got = 0; got < RequestBytes;) {
            const ssize_t n = read(fd, buffer + got, RequestBytes - got);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::array<int, 2> fds_{-1, -1};
    std::thread echo_;
};

// The floor under an MX-10 tick: as many round trips as the tick sends, with
// nothing around them.
void BM_MonitorTickMx10SocketFloor(benchmark::State& state)
{
    const long requests = RequestsPerMx10Tick();
    if (requests == 0) {
        state.SkipWithError("adapter not present");
        return;
    }
    EchoPair pair;
    for (auto _ : state)
        for (long i = 0; i < requests; ++i)
            benchmark::DoNotOptimize(pair.RoundTrip());
    state.counters["requests_per_tick"] = static_cast<double>(requests);
}
BENCHMARK(BM_MonitorTickMx10SocketFloor)->Unit(benchmark::kMicrosecond);

void BM_MonitorTickBase(benchmark::State& state) { MonitorTick<BaseNic>(state); }
BENCHMARK(BM_MonitorTickBase)->Unit(benchmark::kMicrosecond);

void BM_MonitorTickMx10(benchmark::State& state) { MonitorTick<CNICMX10>(state); }
BENCHMARK(BM_MonitorTickMx10)->Unit(benchmark::kMicrosecond);

// The simulator stopped under an attached MX-10: each tick waits for its
// probe's reply up to the bound and sends nothing more.
void BM_MonitorTickStoppedDriver(benchmark::State& state)
{
    const BenchSimulator& simulator = BenchSimulator::Instance();
    CountingConnector connector;
    NullSink sink;
    CNICMX10 nic;
    if (simulator.AdapterKey().empty() || !nic.Attach(&sink, simulator.AdapterKey()) || !nic.IsPresent()) {
        state.SkipWithError("adapter not present");
        return;
    }
    simulator.Pause();
    connector.requests = 0;
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        nic.Monitor();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        longest = std::max(longest, took.count());
    }
    simulator.Resume();
    state.counters["longest_tick_ms"] = longest * 1000;
    state.counters["requests_per_tick"] = static_cast<double>(connector.requests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonitorTickStoppedDriver)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
