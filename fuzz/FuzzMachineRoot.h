// A machine root of the fuzz process's own under the temporary directory,
// made on first use and removed when the process exits normally.
#pragma once
#include "platform/MachineRoot.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline void UseFuzzMachineRoot()
{
    static const std::filesystem::path root = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / ("rx40-fuzz-" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        MachineRoot::Use(path);
        std::atexit([] { std::filesystem::remove_all(MachineRoot::Path()); });
        return path;
    }();
}
