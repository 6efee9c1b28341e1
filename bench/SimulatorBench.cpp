/*
 * Spawns the simulator binary once per process with its demo scenario, on a temporary machine root
 * named after this process's pid and with its standard output sent to /dev/null. It then polls
 * until some adapter's socket file exists, and that adapter's key becomes the ready signal. The
 * function-local static in Instance starts it on first use and the destructor terminates and reaps
 * it at exit.
 */
#include "SimulatorBench.h"

#include "adapter/AdapterKeys.h"
#include "platform/MachineRoot.h"
#include "platform/NdisWire.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

BenchSimulator& BenchSimulator::Instance()
{
    static BenchSimulator simulator;
    return simulator;
}

BenchSimulator::BenchSimulator()
{
    // The root is cleared first, so files left under the same pid cannot count as ready.
    root_ = std::filesystem::temp_directory_path() / ("rx40-bench-sim-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    // This process uses the same root passed to the child as --root, so both see the same adapter
    // keys.
    MachineRoot::Use(root_);
    std::string binary = RX40SIM_PATH, rootArg = "--root", rootPath = root_.string(), demo = "--demo";
    char* argv[] = {binary.data(), rootArg.data(), rootPath.data(), demo.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Ready once the adapter is installed and its socket listens.
    for (int attempt = 0; attempt < 500 && adapterKey_.empty(); ++attempt) {
        for (const std::string& key : AdapterKeys::List())
            if (std::filesystem::exists(ndiswire::AdapterSocketPath(AdapterKeys::AdapterName(key))))
                adapterKey_ = key;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (adapterKey_.empty())
        std::fprintf(stderr, "rx40_bench: the simulator did not start\n");
}

BenchSimulator::~BenchSimulator()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // The child is reaped before its root is removed.
        waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(root_);
}

void BenchSimulator::Pause() const
{
    if (pid_ > 0)
        kill(pid_, SIGSTOP);
}

void BenchSimulator::Resume() const
{
    if (pid_ > 0)
        kill(pid_, SIGCONT);
}
