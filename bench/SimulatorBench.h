// A running rx40-sim on a fresh machine root for the benchmarks that talk to
// the driver over its socket; stopped when the process ends.
#pragma once
#include <filesystem>
#include <string>
#include <sys/types.h>

class BenchSimulator {
public:
    // Starts the simulator with its demo scenario; empty name when it failed.
    static BenchSimulator& Instance();
    const std::string& AdapterKey() const { return adapterKey_; }
    // Stops the simulator process (SIGSTOP) and lets it go on again (SIGCONT).
    void Pause() const;
    void Resume() const;
    ~BenchSimulator();

private:
    BenchSimulator();
    std::filesystem::path root_;
    pid_t pid_ = -1;
    std::string adapterKey_;
};
