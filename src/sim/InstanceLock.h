// One simulator per machine root: an exclusive flock on a file, held for the
// life of the process, so a crashed simulator never leaves it taken.
#pragma once
#include <filesystem>
#include <string>

namespace sim {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False, with the reason, when another process holds it or the file cannot be opened.
    bool Acquire(const std::filesystem::path& file, std::string& error);

private:
    int fd_ = -1;
};

} // namespace sim
