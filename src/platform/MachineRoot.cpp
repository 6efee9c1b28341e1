#include "platform/MachineRoot.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace {

std::mutex rootMutex;
std::filesystem::path rootPath;
unsigned rootGeneration = 0;

std::filesystem::path RootFromEnvironment()
{
    if (const char* root = std::getenv("RX40_ROOT"); root && *root)
        return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "rx40";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "rx40";
}

void CreateLayout(const std::filesystem::path& root)
{
    for (const char* sub : {"system32/drivers", "certs/MY", "certs/ROOT", "run"}) {
        std::error_code error;
        std::filesystem::create_directories(root / sub, error);
        if (error)
            std::fprintf(stderr, "rx40: cannot create %s: %s\n", (root / sub).c_str(),
                         error.message().c_str());
    }
}

} // namespace

const std::filesystem::path& MachineRoot::Path()
{
    std::lock_guard lock(rootMutex);
    if (rootPath.empty()) {
        rootPath = RootFromEnvironment();
        CreateLayout(rootPath);
        ++rootGeneration;
    }
    return rootPath;
}

void MachineRoot::Use(const std::filesystem::path& root)
{
    std::lock_guard lock(rootMutex);
    rootPath = root;
    CreateLayout(rootPath);
    ++rootGeneration;
}

unsigned MachineRoot::Generation()
{
    std::lock_guard lock(rootMutex);
    return rootGeneration;
}
