// The machine root's modes: what holds the registry, certificates and sockets
// is its owner's alone, whatever the umask, and a root made looser before is
// tightened.
#include "TempMachineRoot.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

// The permission bits in octal, "missing" when there is no such file.
std::string ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return "missing";
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", status.st_mode & 07777);
    return octal;
}

const std::pair<const char*, const char*> ExpectedModes[] = {
    {"", "700"},           {"run", "700"},      {"certs", "700"},       {"certs/MY", "700"},
    {"certs/ROOT", "700"}, {"system32", "755"}, {"registry.db", "600"}, {"registry.db-wal", "600"},
    {"registry.db-shm", "600"},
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
        ASSERT_EQ(0, chmod((root.path() / path).c_str(), static_cast<mode_t>(std::stoi(mode, nullptr, 8)) | 0077)) << path;
    MachineRoot::Use(root.path());
    TouchRegistry(); // opens the database afresh
    ExpectModes(root);
}

} // namespace
