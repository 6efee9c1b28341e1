// Registry throughput: value reads and writes, the open / read 20 values /
// close pattern every caller of CRegistry follows, and `rx40ctl reg query` of
// one key with 10,000 values.
#include "TempMachineRoot.h"

#include "ctl/Commands.h"
#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A fresh machine root for the benchmark run, with 20 numbers and a text under the bench key.
struct BenchRoot {
    // The root member is constructed before this body runs, so every value below is written under
    // the temporary machine root it sets up.
    BenchRoot()
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        registry.Open("\\Software\\Bench\\Key", true);
        for (int i = 0; i < 20; ++i)
            registry.WriteNumber("Value" + std::to_string(i), i);
        registry.WriteText("Text", "some text value");
        // The large key is filled after the small one, so the 20 numbers and the text exist even
        // if this step runs long.
        FillLargeKey();
    }
    static void FillLargeKey()
    {
        // All 10,000 writes fall under one transaction and are committed together at the end.
        RegistryTransaction group;
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        registry.Open("\\Software\\Bench\\Large", true);
        for (int i = 0; i < LargeKeyValues; ++i)
            registry.WriteNumber("Value" + std::to_string(i), i);
        group.Commit();
    }
    // Also scales the items processed by BM_RegQueryLargeKey, so its rate counts values listed per
    // second.
    static constexpr int LargeKeyValues = 10000;
    TempMachineRoot root;
};

BenchRoot& Root()
{
    // Built once, on the first call from any benchmark, so every benchmark shares one root and one
    // set of values until the program exits.
    static BenchRoot root;
    return root;
}

void BM_RegistryReadNumber(benchmark::State& state)
{
    // Called only so the store exists before the key is opened for reading.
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
    // The pre-increment stores a different number on each write, and the name "Written" keeps it
    // apart from the Value0 to Value19 read elsewhere.
    for (auto _ : state)
        registry.WriteNumber("Written", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryWriteNumber);

void BM_RegistryOpenRead20Close(benchmark::State& state)
{
    Root();
    // The names are built before timing starts, so string formatting is not part of the measured
    // pattern.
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

// Sends the process's standard output to /dev/null while it lives.
class SilencedOutput {
public:
    // A duplicate of the real standard output is kept so the destructor can put it back.
    SilencedOutput() : saved_(dup(STDOUT_FILENO))
    {
        // Text already buffered before the redirect is flushed to the real output, not lost to
        // /dev/null.
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~SilencedOutput()
    {
        // The command's buffered output is flushed into /dev/null before the real descriptor
        // returns.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    int saved_;
};

void BM_RegQueryLargeKey(benchmark::State& state)
{
    Root();
    const std::vector<std::string> command = {"query", "HKCU\\Software\\Bench\\Large"};
    // Standard output stays silenced across all iterations; formatting the 10,000 values is still
    // timed, only the writes go to /dev/null.
    SilencedOutput silenced;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunRegCommand(command));
    state.SetItemsProcessed(state.iterations() * BenchRoot::LargeKeyValues);
}
BENCHMARK(BM_RegQueryLargeKey)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
