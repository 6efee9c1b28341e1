// The platform's own registry key: typed values as the stand-ins read and
// write them, missing keys and values, read-only keys, and whole trees.
#include "TempMachineRoot.h"

#include "platform/RegistryKey.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

class RegistryKeyTest : public ::testing::Test {
protected:
    TempMachineRoot root;
};

// The same key is opened first with a leading backslash and then without one, and the reads below
// work. So both spellings name one key.
TEST_F(RegistryKeyTest, ValuesReadBackByKind)
{
    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, "\\Stand\\In");
    ASSERT_TRUE(key.IsOpen());
    ASSERT_TRUE(key.SetText("Text", "abc"));
    ASSERT_TRUE(key.SetNumber("Number", 0x01020304));
    // The length 8 is passed because a string built from a plain literal would stop at the first
    // zero. The list holds "one" and "two", each ending in a zero.
    ASSERT_TRUE(key.SetTextList("List", std::string("one\0two\0", 8)));
    ASSERT_TRUE(key.SetBytes("Bytes", "a\0b", 3));
    ASSERT_TRUE(key.SetBytes("Short", "\x07", 1));

    const RegistryKey read = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, "Stand\\In");
    EXPECT_EQ("abc", read.Text("Text"));
    EXPECT_EQ(REG_SZ, read.TypeOf("Text"));
    // 0x01020304 comes back from Bytes as 4, 3, 2, 1, so the number is stored with its lowest byte
    // first.
    EXPECT_EQ(0x01020304u, read.Number("Number"));
    EXPECT_EQ((std::vector<BYTE>{4, 3, 2, 1}), read.Bytes("Number"));
    EXPECT_EQ(REG_MULTI_SZ, read.TypeOf("List"));
    // Eight bytes go in and nine come back: Text adds a further zero after the stored list.
    EXPECT_EQ(std::string("one\0two\0\0", 9), read.Text("List")); // not cut at the first zero
    EXPECT_EQ(std::string("a\0b", 3), read.Text("Bytes"));
    // A stored single byte 0x07 fills the lowest byte of the number. The three missing bytes count
    // as zero, which gives 7.
    EXPECT_EQ(7u, read.Number("Short")); // zero-filled
}

TEST_F(RegistryKeyTest, MissingKeysAndValuesReadAsEmpty)
{
    // A path that was never created gives a key that is not open, not an error, and every read
    // through it is empty.
    const RegistryKey missing = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, "No\\Such");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(RegistryKey::Exists(HKEY_LOCAL_MACHINE, "No\\Such"));
    EXPECT_TRUE(missing.Subkeys().empty());

    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, "Empty");
    // The same checks run on a key that does not exist and on one that exists but has no values,
    // so both must read alike.
    for (const RegistryKey* each : std::initializer_list<const RegistryKey*>{&missing, &key}) {
        EXPECT_FALSE(each->HasValue("Value"));
        EXPECT_EQ(REG_NONE, each->TypeOf("Value"));
        EXPECT_EQ("", each->Text("Value"));
        EXPECT_EQ(0u, each->Number("Value"));
        // For a missing value, Bytes gives a result that tests false.
        EXPECT_FALSE(each->Bytes("Value"));
    }
    EXPECT_FALSE(key.DeleteValue("Value"));
}

TEST_F(RegistryKeyTest, AKeyOpenedForReadingRefusesWrites)
{
    // The key returned by Create is only used to store 1 before the read-only open below.
    RegistryKey::Create(HKEY_LOCAL_MACHINE, "Guarded").SetNumber("Value", 1);
    RegistryKey read = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, "Guarded");
    EXPECT_FALSE(read.SetNumber("Value", 2));
    EXPECT_FALSE(read.DeleteValue("Value"));
    // The refused write left the stored 1 in place.
    EXPECT_EQ(1u, read.Number("Value"));
    RegistryKey write = RegistryKey::OpenForWrite(HKEY_LOCAL_MACHINE, "Guarded");
    EXPECT_TRUE(write.SetNumber("Value", 2));
    EXPECT_TRUE(write.DeleteValue("Value"));
    // A default-built RegistryKey is not open, so a write through it fails.
    EXPECT_FALSE(RegistryKey().SetText("Value", "x")); // not open
}

TEST_F(RegistryKeyTest, DeleteTreeRemovesEveryKeyBelow)
{
    // Creating the deepest path also creates Tree\B and Tree\B\Deep. The paths are given out of
    // order, so a sorted result is not just creation order.
    for (const char* path : {"Tree\\B\\Deep\\Deeper", "Tree\\A", "Tree\\C"})
        ASSERT_TRUE(RegistryKey::Create(HKEY_LOCAL_MACHINE, path).IsOpen());
    // Only the direct children of Tree are listed, sorted, so Deep and Deeper do not appear.
    const std::vector<std::string> below = RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, "Tree").Subkeys();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), below);

    EXPECT_TRUE(RegistryKey::DeleteTree(HKEY_LOCAL_MACHINE, "Tree"));
    EXPECT_FALSE(RegistryKey::Exists(HKEY_LOCAL_MACHINE, "Tree"));
    // Once the tree is gone, a second DeleteTree reports failure.
    EXPECT_FALSE(RegistryKey::DeleteTree(HKEY_LOCAL_MACHINE, "Tree"));
}

} // namespace
