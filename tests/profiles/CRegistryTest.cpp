// CRegistry: path rules, typed reads and writes, numbers as text, recursive
// deletion and enumeration.
#include "RegistryFixtures.h"
#include "SmallStack.h"
#include "TempMachineRoot.h"

#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

namespace {

// root is declared before registry, so it is built before and destroyed after the CRegistry that
// uses it; the constructor body then points the registry at HKEY_CURRENT_USER.
class CRegistryTest : public ::testing::Test {
protected:
    CRegistryTest() { registry.SetRoot(HKEY_CURRENT_USER); }
    TempMachineRoot root;
    CRegistry registry;
};

// A path that starts with a backslash is taken from the root; any other path is taken from the
// current key.
TEST_F(CRegistryTest, AbsolutePathsIgnoreTheCurrentKeyAndRelativeOnesGrowIt)
{
    ASSERT_TRUE(registry.Open("\\Software\\A", true));
    EXPECT_EQ("\\Software\\A", registry.CurrentPath());
    ASSERT_TRUE(registry.Open("Sub", true));
    EXPECT_EQ("\\Software\\A\\Sub", registry.CurrentPath());
    ASSERT_TRUE(registry.WriteText("where", "sub"));

    ASSERT_TRUE(registry.Open("\\Software\\B", true));
    EXPECT_EQ("\\Software\\B", registry.CurrentPath());
    EXPECT_TRUE(registry.KeyExists("\\Software\\A\\Sub"));
    // Now relative to \Software\B, where no Sub exists.
    EXPECT_FALSE(registry.KeyExists("Sub"));

    CRegistry fresh;
    fresh.SetRoot(HKEY_CURRENT_USER);
    // With no key open, a relative path starts at the root.
    ASSERT_TRUE(fresh.OpenForRead("Software\\A\\Sub"));
    EXPECT_EQ("sub", fresh.ReadText("where"));
}

// A failed open leaves the earlier key open and writable.
TEST_F(CRegistryTest, AFailedOpenKeepsThePreviousKey)
{
    ASSERT_TRUE(registry.Open("\\Keep", true));
    EXPECT_FALSE(registry.OpenForRead("\\Missing"));
    EXPECT_EQ("\\Keep", registry.CurrentPath());
    EXPECT_TRUE(registry.WriteNumber("still", 1));
}

// Opening with create beneath a key opened for reading still reaches the existing child, but only
// for reading, so writes fail and leave nothing behind.
TEST_F(CRegistryTest, CreatingUnderAReadOnlyKeyFallsBackToReadingAndRefusesWrites)
{
    ASSERT_TRUE(registry.Open("\\Parent\\Child", true));
    ASSERT_TRUE(registry.OpenForRead("\\Parent"));
    ASSERT_TRUE(registry.Open("Child", true));
    EXPECT_EQ("\\Parent\\Child", registry.CurrentPath());
    EXPECT_FALSE(registry.WriteText("v", "x"));
    EXPECT_FALSE(registry.ValueExists("v"));
}

TEST_F(CRegistryTest, TypedValuesReadBackByKind)
{
    ASSERT_TRUE(registry.Open("\\Typed", true));
    const unsigned char bytes[] = {'a', 0, 'b', 0xFF};
    ASSERT_TRUE(registry.WriteBytes("bin", bytes, sizeof bytes));
    ASSERT_TRUE(registry.WriteText("text", "hello"));
    ASSERT_TRUE(registry.WriteTextList("list", std::string("one\0two\0", 8)));
    ASSERT_TRUE(registry.WriteNumber("number", -5));
    ASSERT_TRUE(registry.WriteBool("flag", 7));

    // Binary values read as text keep every byte, including the zero and the 0xFF.
    EXPECT_EQ(std::string("a\0b\xFF", 4), registry.ReadText("bin")); // not cut at the zero byte
    EXPECT_EQ("hello", registry.ReadText("text"));
    // Five characters plus the terminating zero; a missing value reports -1.
    EXPECT_EQ(6, registry.ValueSize("text"));
    EXPECT_EQ(-1, registry.ValueSize("missing"));
    std::string list;
    // Eight bytes were written, but the list reads back as 9 with one more terminating zero;
    // reading a plain text value as a list gives -1.
    EXPECT_EQ(9, registry.ReadTextList("list", list));
    EXPECT_EQ(std::string("one\0two\0\0", 9), list);
    EXPECT_EQ(-1, registry.ReadTextList("text", list));
    EXPECT_EQ(-5, registry.ReadNumber("number"));
    // Any non-zero flag is written and read back as 1.
    EXPECT_EQ(1, registry.ReadBool("flag"));
    EXPECT_EQ(CRegistry::KindNumber, registry.ValueKind("number"));
    EXPECT_EQ(CRegistry::KindTextList, registry.ValueKind("list"));
    EXPECT_EQ("", registry.ReadText("missing"));
    EXPECT_EQ(0, registry.ReadNumber("missing"));

    unsigned char out[8] = {};
    EXPECT_EQ(4, registry.ReadBytes("bin", out, sizeof out));
    EXPECT_EQ(0xFF, out[3]);
    unsigned char tooSmall[2] = {9, 9};
    // A buffer that is too small gets the needed size, 4, and is left untouched.
    EXPECT_EQ(4, registry.ReadBytes("bin", tooSmall, sizeof tooSmall));
    EXPECT_EQ(9, tooSmall[0]);
    unsigned char notBytes[8] = {};
    // A text value reports its size, 6, but copies nothing into the byte buffer.
    EXPECT_EQ(6, registry.ReadBytes("text", notBytes, sizeof notBytes));
    EXPECT_EQ(0, notBytes[0]);
}

// With numbers as text, WriteNumber stores decimal text. ReadNumber skips leading spaces, takes an
// optional sign, stops at the first non-digit, and gives 0 when no digits come first; INT32_MIN
// reads back exactly.
TEST_F(CRegistryTest, NumbersAsTextStoreDecimalTextAndReadLikeAtol)
{
    ASSERT_TRUE(registry.Open("\\Driver", true));
    registry.SetNumbersAsText(true);
    ASSERT_TRUE(registry.WriteNumber("minus", -1));
    EXPECT_EQ(CRegistry::KindText, registry.ValueKind("minus"));
    EXPECT_EQ("-1", registry.ReadText("minus"));
    EXPECT_EQ(-1, registry.ReadNumber("minus"));
    for (const auto& [text, number] : {std::pair{"  42abc", 42}, {"+7", 7}, {"abc", 0}, {"", 0}, {"-2147483648", INT32_MIN}}) {
        registry.WriteText("t", text);
        EXPECT_EQ(number, registry.ReadNumber("t")) << text;
    }
}

// DeleteKey removes every subkey below the path, leaves the current key open, and fails on a path
// that is already gone.
TEST_F(CRegistryTest, DeleteKeyRemovesTheWholeTreeAndKeepsTheCurrentKey)
{
    for (const char* path : {"\\Tree\\A\\A1", "\\Tree\\A\\A2\\Deep", "\\Tree\\B"})
        ASSERT_TRUE(registry.Open(path, true));
    ASSERT_TRUE(registry.Open("\\Other", true));
    EXPECT_TRUE(registry.DeleteKey("\\Tree"));
    EXPECT_FALSE(registry.KeyExists("\\Tree"));
    EXPECT_EQ("\\Other", registry.CurrentPath());
    EXPECT_FALSE(registry.DeleteKey("\\Tree"));

    ASSERT_TRUE(registry.Open("Child\\Grandchild", true));
    ASSERT_TRUE(registry.Open("\\Other", true));
    EXPECT_TRUE(registry.DeleteKey("Child")); // relative to the current key
    EXPECT_FALSE(registry.KeyExists("\\Other\\Child"));
}

// A store made before keys had a depth limit may hold a tree of any depth;
// deleting it visits every level without one call per level on the stack.
TEST_F(CRegistryTest, DeleteKeyRemovesATreeOfAnyDepth)
{
    ASSERT_TRUE(registry.Open("\\Deep\\Side", true));
    registry.Close();
    // Adds a chain of 10000 nested keys below Deep, next to the Side key made above.
    registry_fixtures::AddKeyChain(root, "Deep", 10000);
    bool deleted = false;
    RunOnSmallStack([&] { deleted = registry.DeleteKey("\\Deep"); });
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(registry.KeyExists("\\Deep"));
    EXPECT_EQ(2, registry_fixtures::KeyCount(root)); // the two roots alone
}

// Runs the deletion under EndsAtWrite with the count 3; afterwards both leaves must still exist,
// so a deletion cut short leaves the tree whole.
TEST_F(CRegistryTest, AProcessKilledWhileDeletingATreeLeavesItWhole)
{
    for (const char* path : {"\\Tree\\A\\A1", "\\Tree\\B"})
        ASSERT_TRUE(registry.Open(path, true));
    registry.Close();
    ASSERT_TRUE(registry_fixtures::EndsAtWrite(root, 3, [] {
        CRegistry doomed;
        doomed.SetRoot(HKEY_CURRENT_USER);
        doomed.DeleteKey("\\Tree");
    }));
    for (const char* path : {"\\Tree\\A\\A1", "\\Tree\\B"})
        EXPECT_TRUE(registry.KeyExists(path)) << path;
}

TEST_F(CRegistryTest, ListsSubkeysAndValuesInEnumerationOrder)
{
    ASSERT_TRUE(registry.Open("\\List\\b", true));
    ASSERT_TRUE(registry.Open("\\List\\A", true));
    ASSERT_TRUE(registry.Open("\\List", true));
    registry.WriteNumber("second", 2);
    registry.WriteNumber("first", 1);
    // Each list call replaces the vector's contents, so "stale" must be gone.
    std::vector<std::string> names{"stale"};
    registry.ListSubkeys(names);
    // Subkeys "A" and "b" come back in that order, though "b" was created first; values come back
    // in write order.
    EXPECT_EQ((std::vector<std::string>{"A", "b"}), names);
    registry.ListValues(names);
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), names);
}

// Setting the same root again keeps the key; a different root closes it, so later path checks and
// writes fail.
TEST_F(CRegistryTest, SetRootClosesTheCurrentKeyOnlyWhenTheRootChanges)
{
    ASSERT_TRUE(registry.Open("\\Somewhere", true));
    registry.SetRoot(HKEY_CURRENT_USER);
    EXPECT_EQ("\\Somewhere", registry.CurrentPath());
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    EXPECT_EQ("", registry.CurrentPath());
    EXPECT_EQ(nullptr, registry.CurrentKey());
    EXPECT_FALSE(registry.KeyExists("\\Somewhere"));
    EXPECT_FALSE(registry.WriteText("v", "no key open"));
}

} // namespace
