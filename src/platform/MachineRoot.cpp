/*
 * Decides and creates the process-wide machine root folder. Path computes it from the environment
 * on first call, and Use replaces it explicitly. Both build the folder layout and bump a
 * generation counter under one mutex, so Generation lets dependents see that the root changed.
 * Path returns a reference to the shared rootPath, whose contents a later Use overwrites.
 */
#include "platform/MachineRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// 0700 lets only the owner in; 0755 lets others read and traverse.
constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t SharedFolderMode = 0755;

// The folders of a machine root and their modes: what holds the registry,
// certificates and sockets is the owner's alone.
struct Folder {
    const char* path;
    mode_t mode;
};
// Parents come before children because MakeFolder calls plain mkdir; "" stands for the root
// itself.
constexpr Folder Layout[] = {
    {"", PrivateFolderMode},           {"system32", SharedFolderMode},    {"system32/drivers", SharedFolderMode},
    {"certs", PrivateFolderMode},      {"certs/MY", PrivateFolderMode},   {"certs/ROOT", PrivateFolderMode},
    {"run", PrivateFolderMode},
};

std::mutex rootMutex;
std::filesystem::path rootPath;
// Starts at 0, so the first Path or Use makes it 1.
unsigned rootGeneration = 0;

std::filesystem::path RootFromEnvironment()
{
    // An empty variable counts as unset.
    if (const char* root = std::getenv("RX40_ROOT"); root && *root)
        return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "rx40";
    const char* home = std::getenv("HOME");
    // Without HOME the root is relative to the working directory: ./.local/share/rx40.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "rx40";
}

// Makes a folder with exactly the given mode whatever the umask; a folder that
// exists and belongs to this user loses the permissions the mode does not give.
bool MakeFolder(const std::filesystem::path& folder, mode_t mode)
{
    // chmod follows mkdir because the umask may have removed bits from the requested mode.
    if (mkdir(folder.c_str(), mode) == 0)
        return chmod(folder.c_str(), mode) == 0;
    struct stat status {};
    // Fails for any mkdir error other than "exists", or when what exists is not a directory.
    if (errno != EEXIST || stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const mode_t current = status.st_mode & 0777;
    // Only narrows, never widens: an existing 0755 with mode 0700 has 0055 extra and becomes 0700,
    // while an existing 0500 stays 0500. Folders of other users are left as they are yet still
    // count as success.
    if (status.st_uid == geteuid() && (current & ~mode))
        chmod(folder.c_str(), current & mode);
    return true;
}

void CreateLayout(const std::filesystem::path& root)
{
    std::error_code ignored;
    // The root's ancestors get default modes; their errors surface when the root's own mkdir
    // fails.
    std::filesystem::create_directories(root.parent_path(), ignored);
    for (const Folder& folder : Layout) {
        const std::filesystem::path path = *folder.path ? root / folder.path : root;
        // Failures are reported and the remaining folders are still attempted.
        if (!MakeFolder(path, folder.mode))
            std::fprintf(stderr, "rx40: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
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
    // The layout runs even when the root exists, so existing folders get tightened.
    CreateLayout(rootPath);
    ++rootGeneration;
}

unsigned MachineRoot::Generation()
{
    std::lock_guard lock(rootMutex);
    return rootGeneration;
}
