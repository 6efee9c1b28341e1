// Merging a busy scan: 500 extended records with WPA elements, into a list
// that already holds those networks (the steady state while scanning) and
// into an empty list (the first read); and the steady-state cost per network
// at 50 and 2000 networks, which a merge linear in the list keeps level.
#include "AcceptingScanList.h"
#include "ScanRecordBuilder.h"

#include "platform/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kNetworks = 500;

// One record per network on channels 1 to 13; every tenth is an ad-hoc cell.
std::vector<std::uint8_t> BusyScan(int networks = kNetworks)
{
    std::vector<std::uint8_t> buffer;
    for (int i = 0; i < networks; ++i) {
        const std::string name = "network-" + std::to_string(i);
        ScanRecordBuilder record;
        record.Bssid({0x00, 0x16, 0x01, 0x00, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)})
            .Ssid(name)
            .Privacy(1)
            .Rssi(-40 - i % 50)
            .FrequencyKHz(2412000 + 5000 * static_cast<std::uint32_t>(i % 13))
            .Rates({0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24})
            .Element(0, std::vector<std::uint8_t>(name.begin(), name.end()))
            .Element(1, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24})
            .Element(3, {static_cast<std::uint8_t>(i % 13 + 1)})
            .Element(kVendorElementId, WpaElementBody(2, {2, 4}, {2}));
        if (i % 10 == 0)
            record.AdHoc();
        const std::vector<std::uint8_t> bytes = record.Bytes();
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    }
    return buffer;
}

void BM_ScanMergeIntoFullList(benchmark::State& state)
{
    ScopedVirtualClock clock;
    const std::vector<std::uint8_t> scan = BusyScan();
    AcceptingScanList list;
    list.MergeExtended(kNetworks, scan.data(), scan.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(list.MergeExtended(kNetworks, scan.data(), scan.size()));
    state.SetItemsProcessed(state.iterations() * kNetworks);
}
BENCHMARK(BM_ScanMergeIntoFullList)->Unit(benchmark::kMicrosecond);

void BM_ScanMergeIntoEmptyList(benchmark::State& state)
{
    ScopedVirtualClock clock;
    const std::vector<std::uint8_t> scan = BusyScan();
    AcceptingScanList list;
    for (auto _ : state) {
        list.Clear();
        benchmark::DoNotOptimize(list.MergeExtended(kNetworks, scan.data(), scan.size()));
    }
    state.SetItemsProcessed(state.iterations() * kNetworks);
}
BENCHMARK(BM_ScanMergeIntoEmptyList)->Unit(benchmark::kMicrosecond);

void BM_ScanMergePerNetwork(benchmark::State& state)
{
    ScopedVirtualClock clock;
    const auto networks = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t> scan = BusyScan(static_cast<int>(networks));
    AcceptingScanList list;
    list.MergeExtended(networks, scan.data(), scan.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(list.MergeExtended(networks, scan.data(), scan.size()));
    state.counters["per_network"] =
        benchmark::Counter(networks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanMergePerNetwork)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
