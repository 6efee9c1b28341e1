// The machine root's modes: what holds the registry, certificates and sockets
// is its owner's alone, whatever the umask, and a root made looser before is
// tightened.
#include "TempMachineRoot.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace {

// Sets the umask for the life of the scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : saved_(umask(mask)) {}
    ~UmaskScope() { umask(saved_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t saved_;
};

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

const std::pair<const char*, mode_t> ExpectedModes[] = {
    {"", 0700},           {"run", 0700},         {"certs", 0700},           {"certs/MY", 0700},
    {"certs/ROOT", 0700}, {"system32", 0755},    {"registry.db", 0600},     {"registry.db-wal", 0600},
    {"registry.db-shm", 0600},
};

// Writes a value, so the database and its -wal and -shm files exist.
void TouchRegistry()
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2));
    RegCloseKey(key);
}

void ExpectModes(const TempMachineRoot& root)
{
    for (const auto& [path, mode] : ExpectedModes)
        EXPECT_EQ(mode, ModeOf(root.path() / path)) << path;
}

TEST(MachineRootModesTest, ANewRootIsItsOwnersWhateverTheUmask)
{
    const UmaskScope everythingAllowed(0);
    TempMachineRoot root;
    TouchRegistry();
    ExpectModes(root);
}

TEST(MachineRootModesTest, AnExistingRootLosesOtherUsersPermissions)
{
    const UmaskScope everythingAllowed(0);
    TempMachineRoot root;
    TouchRegistry();
    for (const auto& [path, mode] : ExpectedModes)
        ASSERT_EQ(0, chmod((root.path() / path).c_str(), mode | 0077)) << path;
    MachineRoot::Use(root.path());
    TouchRegistry(); // opens the database afresh
    ExpectModes(root);
}

} // namespace
