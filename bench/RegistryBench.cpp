// Registry throughput: value reads and writes, and the open / read 20 values /
// close pattern every caller of CRegistry follows.
#include "TempMachineRoot.h"

#include "profiles/CRegistry.h"

#include <benchmark/benchmark.h>

namespace {

// A fresh machine root for the benchmark run, with 20 numbers and a text under the bench key.
struct BenchRoot {
    BenchRoot()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        registry.Open("\\Software\\Bench\\Key", true);
        for (int i = 0; i < 20; ++i)
            registry.WriteNumber("Value" + std::to_string(i), i);
        registry.WriteText("Text", "some text value");
    }
    TempMachineRoot root;
};

BenchRoot& Root()
{
    static BenchRoot root;
    return root;
}

void BM_RegistryReadNumber(benchmark::State& state)
{
    Root();
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    registry.OpenForRead("\\Software\\Bench\\Key");
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.ReadNumber("Value7"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryReadNumber);

void BM_RegistryReadText(benchmark::State& state)
{
    Root();
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    registry.OpenForRead("\\Software\\Bench\\Key");
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.ReadText("Text"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryReadText);

void BM_RegistryWriteNumber(benchmark::State& state)
{
    Root();
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    registry.Open("\\Software\\Bench\\Key", true);
    std::int32_t value = 0;
    for (auto _ : state)
        registry.WriteNumber("Written", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryWriteNumber);

void BM_RegistryOpenRead20Close(benchmark::State& state)
{
    Root();
    std::string names[20];
    for (int i = 0; i < 20; ++i)
        names[i] = "Value" + std::to_string(i);
    for (auto _ : state) {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        registry.OpenForRead("\\Software\\Bench\\Key");
        for (const std::string& name : names)
            if (registry.ValueExists(name))
                benchmark::DoNotOptimize(registry.ReadNumber(name));
        registry.Close();
    }
}
BENCHMARK(BM_RegistryOpenRead20Close);

} // namespace
