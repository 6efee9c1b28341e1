// A fresh, empty machine root for one test, removed afterwards.
#pragma once
#include "platform/MachineRoot.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempMachineRoot {
public:
    TempMachineRoot()
    {
        // Shared by every instance and atomic, so roots made in one process get distinct names
        // even across threads: process 4242 makes rx40-test-4242-0, then rx40-test-4242-1.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path()
            / ("rx40-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Clears anything an earlier process with the same id left at that path, so the root
        // starts empty.
        std::filesystem::remove_all(path_);
        MachineRoot::Use(path_);
    }
    ~TempMachineRoot() { std::filesystem::remove_all(path_); }
    TempMachineRoot(const TempMachineRoot&) = delete;
    TempMachineRoot& operator=(const TempMachineRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
