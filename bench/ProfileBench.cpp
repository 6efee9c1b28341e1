// The profile store: a full save of 100 profiles, loading them into a fresh
// manager, as the window does when an adapter attaches, and adding one
// profile to a store of 1000, by a loaded manager and as rx40ctl does.
#include "Mx10Profile.h"
#include "TempMachineRoot.h"

#include "platform/RegistryTransaction.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/IPAddress.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kProfileCount = 100;
constexpr int kLargeStoreCount = 1000;
const std::string kStore = ProfileStorePath("RX40", "Bench Adapter");

// A fresh machine root for the benchmark run.
TempMachineRoot& Root()
{
    static TempMachineRoot root;
    return root;
}

// A mix of open, WEP, WPA-PSK and static-IP profiles.
CNICProfile SampleProfile(int i)
{
    CNICProfile profile = Mx10Profile("Profile " + std::to_string(i), "network-" + std::to_string(i));
    switch (i % 4) {
    case 1:
        profile.UsePrivacy = 1;
        profile.SetPassphrase("passphrase " + std::to_string(i), 104);
        break;
    case 2:
        UseWpaPsk(profile, "pre-shared key " + std::to_string(i));
        break;
    case 3:
        profile.Enabled = 1;
        profile.DHCP = 0;
        profile.Addresses = {{ParseDottedAddress("192.168.1.10"), ParseDottedAddress("255.255.255.0")}};
        profile.Gateways = {ParseDottedAddress("192.168.1.1")};
        profile.DnsServers = {ParseDottedAddress("192.168.1.2")};
        break;
    default:
        break;
    }
    return profile;
}

// A manager on the store holding count profiles.
std::unique_ptr<CNICProfileManager> FilledManager(int count = kProfileCount)
{
    auto manager = std::make_unique<CNICProfileManager>();
    manager->Initialize(kStore);
    while (manager->Count() < count)
        manager->InsertDefault(-1) = SampleProfile(manager->Count());
    manager->SaveAll(false);
    return manager;
}

void BM_ProfileSaveAll100(benchmark::State& state)
{
    Root();
    const std::unique_ptr<CNICProfileManager> manager = FilledManager();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->SaveAll(false));
    state.SetItemsProcessed(state.iterations() * kProfileCount);
}
BENCHMARK(BM_ProfileSaveAll100)->Unit(benchmark::kMillisecond);

void BM_ProfileLoadAll100(benchmark::State& state)
{
    Root();
    FilledManager();
    for (auto _ : state) {
        auto manager = std::make_unique<CNICProfileManager>();
        manager->Initialize(kStore);
        benchmark::DoNotOptimize(manager->Count());
        state.PauseTiming();
        manager.reset(); // its closing full save is not part of loading
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProfileCount);
}
BENCHMARK(BM_ProfileLoadAll100)->Unit(benchmark::kMillisecond);

// The profile each iteration adds and then deletes again, untimed.
const CNICProfile& AddedProfile()
{
    static const CNICProfile added = SampleProfile(kLargeStoreCount);
    return added;
}

void BM_ProfileAddTo1000Loaded(benchmark::State& state)
{
    Root();
    const std::unique_ptr<CNICProfileManager> manager = FilledManager(kLargeStoreCount);
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->AddOrReplace(AddedProfile(), -1));
        state.PauseTiming();
        manager->Delete(AddedProfile());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProfileAddTo1000Loaded)->Unit(benchmark::kMillisecond);

// The profile in the middle of the list replaced, by turns with two settings.
void BM_ProfileReplaceIn1000Loaded(benchmark::State& state)
{
    Root();
    const std::unique_ptr<CNICProfileManager> manager = FilledManager(kLargeStoreCount);
    constexpr int kMiddle = kLargeStoreCount / 2;
    CNICProfile replacement = manager->GetProfile(kMiddle);
    for (auto _ : state) {
        replacement.IsChecked = replacement.IsChecked == 0 ? 1 : 0;
        benchmark::DoNotOptimize(manager->AddOrReplace(replacement, kMiddle));
    }
}
BENCHMARK(BM_ProfileReplaceIn1000Loaded)->Unit(benchmark::kMillisecond);

// What `rx40ctl profile add` does: load the store, add, commit.
void BM_ProfileAddTo1000Command(benchmark::State& state)
{
    Root();
    FilledManager(kLargeStoreCount);
    for (auto _ : state) {
        {
            RegistryTransaction group;
            {
                CNICProfileManager manager;
                manager.Initialize(kStore);
                manager.AddOrReplace(AddedProfile(), -1);
            }
            benchmark::DoNotOptimize(group.Commit());
        }
        state.PauseTiming();
        {
            CNICProfileManager manager;
            manager.Initialize(kStore);
            manager.Delete(AddedProfile());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProfileAddTo1000Command)->Unit(benchmark::kMillisecond);

} // namespace
