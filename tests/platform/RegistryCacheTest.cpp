// What the registry keeps between calls (key ids, a key's listing, the state a
// read scope sees) follows every change: another process's, its own, and a
// group's undoing; a deleted or re-created key's old id is never used again.
#include "ChildProcess.h"
#include "RegistryFixtures.h"
#include "TempMachineRoot.h"

#include "platform/RegistryKey.h"
#include "platform/RegistryReadScope.h"
#include "platform/RegistryTransaction.h"
#include "platform/RegistryValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace registry_fixtures;

// Tests that the registry's cached key ids, key listings and read-scope state follow changes made
// elsewhere. The changes come from another process through InOtherProcess, from a separate rx40ctl
// program through SetTextElsewhere, from this process, and from a RegistryTransaction undone when
// its scope ends. Each test gets a fresh machine root, so paths such as "A\\B" and "S" start out
// absent.
class RegistryCacheTest : public ::testing::Test {
protected:
    static bool Exists(const std::string& path) { return RegistryKey::Exists(HKEY_CURRENT_USER, path); }
    static std::vector<std::string> ValueNames(const std::string& path)
    {
        HKEY key = nullptr;
        std::vector<std::string> names;
        // A missing key yields an empty list, not an error.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        for (const RegistryValue& value : ReadRegistryValues(key))
            names.push_back(value.name);
        RegCloseKey(key);
        return names;
    }
    // Sets a text value from another program, with nothing shared with this process.
    void SetTextElsewhere(const std::string& path, const std::string& name, const std::string& text)
    {
        // RX40_ROOT points the program at this test's root, so it edits the same database without
        // sharing any cache with this process.
        ChildProcess program({"/usr/bin/env", "RX40_ROOT=" + root.path().string(), RX40CTL_PATH, "reg", "add",
                              "HKCU\\" + path, "/v", name, "/d", text, "/f"});
        ASSERT_EQ(0, program.Wait()) << program.Errors();
    }

    TempMachineRoot root;
};

TEST_F(RegistryCacheTest, AKeyAnotherProcessDeletedNoLongerOpens)
{
    ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "A\\B").IsOpen());
    ASSERT_TRUE(Exists("A\\B"));
    ASSERT_EQ(0, InOtherProcess(root, [] { return RegistryKey::DeleteTree(HKEY_CURRENT_USER, "A\\B") ? 0 : 1; }));
    EXPECT_FALSE(Exists("A\\B"));
    // Only the child was deleted; the parent A is still found.
    EXPECT_TRUE(Exists("A"));
}

TEST_F(RegistryCacheTest, AKeyAnotherProcessRecreatedIsReachedUnderItsNewId)
{
    ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "A\\B").SetText("v", "old"));
    ASSERT_TRUE(Exists("A\\B"));
    ASSERT_EQ(0, InOtherProcess(root, [] {
        const bool deleted = RegistryKey::DeleteTree(HKEY_CURRENT_USER, "A");
        return deleted && RegistryKey::Create(HKEY_CURRENT_USER, "A\\B").SetText("w", "theirs") ? 0 : 1;
    }));
    RegistryKey again = RegistryKey::OpenForWrite(HKEY_CURRENT_USER, "A\\B");
    ASSERT_TRUE(again.IsOpen());
    // The key opened again is the re-created one: the old value v is gone and the other process's
    // w is there, so the old id was not used.
    EXPECT_FALSE(again.HasValue("v"));
    EXPECT_EQ("theirs", again.Text("w"));
    EXPECT_TRUE(again.SetText("v", "new"));
    // Values are listed in the order they were written, w by the other process before v.
    EXPECT_EQ((std::vector<std::string>{"w", "v"}), ValueNames("A\\B"));
}

TEST_F(RegistryCacheTest, KeysMadeInAnUndoneGroupAreGone)
{
    {
        RegistryTransaction group;
        ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "Undone\\Child").IsOpen());
        ASSERT_TRUE(Exists("Undone\\Child"));
    }
    // Leaving the block without committing undoes the group, which removes both the child and the
    // parent it created.
    EXPECT_FALSE(Exists("Undone\\Child"));
    EXPECT_FALSE(Exists("Undone"));
    // Creating the same path again works, so no stale id from the undone keys is reused.
    EXPECT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "Undone\\Child").SetText("v", "1"));
}

TEST_F(RegistryCacheTest, ListingsFollowChangesByAnotherProcess)
{
    RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, "L");
    ASSERT_TRUE(key.SetText("a", "1"));
    ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "L\\x").IsOpen());
    ASSERT_EQ(std::vector<std::string>{"x"}, key.Subkeys());
    ASSERT_EQ(std::vector<std::string>{"a"}, ValueNames("L"));
    ASSERT_EQ(0, InOtherProcess(root, [] {
        RegistryKey theirs = RegistryKey::OpenForWrite(HKEY_CURRENT_USER, "L");
        const bool changed = theirs.SetText("b", "2") && RegistryKey::Create(HKEY_CURRENT_USER, "L\\w").IsOpen()
            && RegistryKey::DeleteTree(HKEY_CURRENT_USER, "L\\x");
        return changed ? 0 : 1;
    }));
    // The listing drops x and gains w without this process reopening the key.
    EXPECT_EQ(std::vector<std::string>{"w"}, key.Subkeys());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ValueNames("L"));
}

TEST_F(RegistryCacheTest, AReadScopeSeesOneStateUntilItWritesItself)
{
    ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "S").SetText("v", "1"));
    const RegistryReadScope scope;
    RegistryKey key = RegistryKey::OpenForWrite(HKEY_CURRENT_USER, "S");
    ASSERT_EQ("1", key.Text("v"));
    SetTextElsewhere("S", "v", "2");
    // Inside the scope the other program's write is not yet seen.
    EXPECT_EQ("1", key.Text("v"));
    ASSERT_TRUE(key.SetText("mine", "x"));
    EXPECT_EQ("x", key.Text("mine"));
    // This process's own write ends the fixed view, so the other program's 2 now shows.
    EXPECT_EQ("2", key.Text("v"));
}

TEST_F(RegistryCacheTest, WithoutAScopeEachReadSeesTheLatestState)
{
    RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, "S");
    ASSERT_TRUE(key.SetText("v", "1"));
    ASSERT_EQ("1", key.Text("v"));
    SetTextElsewhere("S", "v", "2");
    EXPECT_EQ("2", key.Text("v"));
}

} // namespace
