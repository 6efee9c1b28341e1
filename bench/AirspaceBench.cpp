// An MX-10 in a crowded airspace: the simulator in-process (on a thread of its
// own, outside the measured CPU time) with the demo's 7 networks or 2000, and
// the adapter object living through virtual seconds: a monitor tick each, a
// periodic scan every minute. CPU time per iteration is RX40's CPU per second.
#include "TempMachineRoot.h"

#include "models/CNICMX10.h"
#include "platform/VirtualClock.h"
#include "sim/DemoScenario.h"
#include "sim/ScenarioParser.h"
#include "sim/Simulator.h"
#include "sim/ZeroConfigService.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr std::uint64_t kSecondMs = 1000;
constexpr int kChannels24 = 11;
constexpr int kChannels5[] = {36, 40, 44, 48, 149, 153, 157, 161};

// The network at position i: most on 2.4 GHz, one in five at 5 GHz, every
// tenth an ad-hoc cell, every third protected by WPA.
std::string NetworkJson(int i)
{
    char bssid[18];
    std::snprintf(bssid, sizeof bssid, "02:B0:00:00:%02X:%02X", (i >> 8) & 0xFF, i & 0xFF);
    const int channel = i % 5 == 4 ? kChannels5[i % 8] : 1 + i % kChannels24;
    std::string json = R"({"ssid": "net-)" + std::to_string(i) + R"(", "bssid": ")" + bssid
        + R"(", "channel": )" + std::to_string(channel) + R"(, "signal": )" + std::to_string(-45 - i % 40);
    if (i % 10 == 9)
        json += R"(, "mode": "adhoc")";
    else if (i % 3 == 0)
        json += R"(, "security": "wpa-psk", "passphrase": "crowded-airspace", "cipher": "aes")";
    return json + "}";
}

sim::Scenario Airspace(int networks)
{
    if (networks <= 7)
        return sim::DemoScenario();
    std::string text = R"({"adapter": {"mac": "02:52:58:34:30:0A", "country": "US"}, "networks": [)";
    for (int i = 0; i < networks; ++i)
        text += (i == 0 ? "" : ",") + NetworkJson(i);
    std::string error;
    const std::optional<sim::Scenario> scenario = sim::ScenarioParser::Parse(text + "]}", error);
    if (!scenario)
        std::fprintf(stderr, "rx40_bench: airspace scenario: %s\n", error.c_str());
    return scenario.value_or(sim::DemoScenario());
}

struct NullSink : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

// The simulator installed on the machine root in use and serving on a thread.
class ServingSimulator {
public:
    ServingSimulator(const sim::Scenario& scenario, Clock& clock)
        : installer_(scenario.adapter), simulator_(scenario, installer_.AdapterName(), clock)
    {
        std::string error;
        ok_ = installer_.Install(error) && sim::SetZeroConfigState(scenario.zeroConfig) && simulator_.Start(error);
        if (ok_)
            server_ = std::jthread([this] { simulator_.Run(); });
    }
    // The serving thread joins after the simulator was told to stop.
    ~ServingSimulator() { simulator_.Stop(); }
    bool Ok() const { return ok_; }
    std::string AdapterKey() const { return installer_.AdapterKey(); }

private:
    sim::AdapterInstaller installer_;
    sim::Simulator simulator_;
    bool ok_ = false;
    std::jthread server_;
};

void BM_Mx10SecondInAirspace(benchmark::State& state)
{
    const std::filesystem::path previousRoot = MachineRoot::Path();
    {
        TempMachineRoot root;
        ScopedVirtualClock clock(100000);
        ServingSimulator simulator(Airspace(static_cast<int>(state.range(0))), clock);
        NullSink sink;
        CNICMX10 nic;
        if (!simulator.Ok() || !nic.Attach(&sink, simulator.AdapterKey()) || !nic.IsPresent()) {
            state.SkipWithError("adapter not present");
        } else {
            for (auto _ : state)
                clock.Advance(kSecondMs);
            state.counters["listed"] = static_cast<double>(nic.Entries().size());
        }
    }
    MachineRoot::Use(previousRoot);
}
// Whole minutes, so that each run holds its share of periodic scans.
BENCHMARK(BM_Mx10SecondInAirspace)->Arg(7)->Arg(2000)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
