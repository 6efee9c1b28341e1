// The registry calls: names, ordering, types, access rights, deletion rules,
// several connections at once, and what a broken database does.
#include "RegistryFixtures.h"
#include "TempMachineRoot.h"

#include "platform/Registry.h"
#include "platform/RegistryDatabase.h"
#include "platform/RegistryReadScope.h"
#include "platform/RegistryTransaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace registry_fixtures;

// Each test uses the raw Reg* calls through these helpers, against the TempMachineRoot member.
class RegistryTest : public ::testing::Test {
protected:
    // The helper uses EXPECT, not ASSERT, so a failed create is recorded and returns nullptr while
    // the test goes on.
    static HKEY Create(HKEY base, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(base, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        return key;
    }
    // The size counts the terminating zero, so "one" is stored as 4 bytes and GetText gets back a
    // terminated string.
    static LONG SetText(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }
    // Any failed query, whether the value is missing or larger than the 256-byte buffer, reads as
    // "<missing>". Tests compare against that marker.
    static std::string GetText(HKEY key, const char* name)
    {
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
            return "<missing>";
        // Building the string from the buffer stops at the stored terminating zero.
        return buffer;
    }
    // Every name an enumeration call gives, index 0 upwards, until it fails.
    template <typename Enumerate>
    static std::vector<std::string> Names(Enumerate enumerate)
    {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // The call overwrites length with the name's length. Without this reset, each later
            // call would see an ever smaller buffer.
            DWORD length = sizeof name;
            if (enumerate(i, name, &length) != ERROR_SUCCESS)
                return names;
            // The returned length does not count the terminator, so the name is taken with exactly
            // that many characters.
            names.emplace_back(name, length);
        }
    }
    std::vector<std::string> Subkeys(HKEY key)
    {
        return Names([key](DWORD i, char* name, DWORD* length) {
            return RegEnumKeyExA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
        });
    }
    std::vector<std::string> Values(HKEY key)
    {
        return Names([key](DWORD i, char* name, DWORD* length) {
            return RegEnumValueA(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
        });
    }

    TempMachineRoot root;
};

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirCase)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\MixedCase");
    ASSERT_EQ(ERROR_SUCCESS, SetText(key, "ValueName", "one"));
    EXPECT_EQ("one", GetText(key, "VALUENAME"));
    // A write under a differently cased name replaces the value and keeps the first spelling. The
    // listing next holds only "ValueName".
    ASSERT_EQ(ERROR_SUCCESS, SetText(key, "valuename", "two"));
    EXPECT_EQ(std::vector<std::string>{"ValueName"}, Values(key));
    EXPECT_EQ("two", GetText(key, "ValueName"));
    RegCloseKey(key);

    HKEY again = nullptr;
    // A path in different case still finds the key created as Software\MixedCase.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\mixedcase", 0, KEY_READ, &again));
    RegCloseKey(again);
    HKEY software = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &software));
    // The subkey listing gives the name in the case it was created with.
    EXPECT_EQ(std::vector<std::string>{"MixedCase"}, Subkeys(software));
    RegCloseKey(software);
}

TEST_F(RegistryTest, SubkeysEnumerateSortedByUpperCaseAndValuesInCreationOrder)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Order");
    // These names are chosen so that creation order, byte order and case-blind order all differ.
    // Digits sort before letters.
    for (const char* name : {"beta", "_under", "Alpha", "zeta", "0010", "0002"})
        RegCloseKey(Create(key, name));
    // Upper-casing puts '_' (0x5F) after the letters.
    EXPECT_EQ((std::vector<std::string>{"0002", "0010", "Alpha", "beta", "zeta", "_under"}), Subkeys(key));

    for (const char* name : {"z", "a", "m"})
        SetText(key, name, name);
    SetText(key, "a", "rewritten");
    // Values list in creation order. Rewriting "a" keeps its second place rather than moving it to
    // the end.
    EXPECT_EQ((std::vector<std::string>{"z", "a", "m"}), Values(key));
    RegCloseKey(key);
}

// Large keys list in the same orders, also when items are deleted between the
// calls of a walk (the later items move up one index).
TEST_F(RegistryTest, LargeKeysEnumerateInOrderAcrossDeletes)
{
    // 3000 values and subkeys are enough to make this a large key for the test.
    constexpr int Count = 3000;
    HKEY key = Create(HKEY_CURRENT_USER, "Large");
    std::vector<std::string> values;
    std::vector<std::string> subkeys;
    {
        // All the writes below go into one group, and its Commit is asserted before anything is
        // read back.
        RegistryTransaction group;
        // From the highest number down, case mixed: neither creation order nor byte order is the sorted one.
        for (int i = Count - 1; i >= 0; --i) {
            // Odd numbers get "n" and even ones "N": 10 gives "N10" and 9 gives "n9". Case alone
            // therefore never orders them.
            const std::string name = (i % 2 ? "n" : "N") + std::to_string(i);
            ASSERT_EQ(ERROR_SUCCESS, SetText(key, name.c_str(), name));
            RegCloseKey(Create(key, name.c_str()));
            // Every third name is created and deleted at once: "N0", "n3", "N6" and so on. Only
            // the other names go into the expected lists.
            if (i % 3 == 0) {
                ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, name.c_str()));
                ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key, name.c_str()));
            } else {
                values.push_back(name);
                subkeys.push_back(name);
            }
        }
        ASSERT_TRUE(group.Commit());
    }
    // Subkeys compare upper-cased as strings, so "n1" comes before "N10" and "N10" before "n2".
    // Values keep creation order, from 2999 down.
    std::sort(subkeys.begin(), subkeys.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    EXPECT_EQ(values, Values(key));
    EXPECT_EQ(subkeys, Subkeys(key));

    // The leading "n" or "N" is skipped to get the number, so "N10" gives 10.
    const auto number = [](const char* name) { return std::stoi(name + 1); };
    // Each entry holds one kind of item: its expected order, the calls that enumerate and delete
    // it, and a fresh full listing.
    struct Walk {
        const char* items;
        std::vector<std::string>& expected;
        LONG (*enumerate)(HKEY, DWORD, char*, DWORD*);
        LONG (*remove)(HKEY, const char*);
        std::function<std::vector<std::string>()> listing;
    } walks[] = {
        {"values", values, [](HKEY k, DWORD i, char* n, DWORD* l) { return RegEnumValueA(k, i, n, l, nullptr, nullptr, nullptr, nullptr); },
         RegDeleteValueA, [&] { return Values(key); }},
        {"subkeys", subkeys, [](HKEY k, DWORD i, char* n, DWORD* l) { return RegEnumKeyExA(k, i, n, l, nullptr, nullptr, nullptr, nullptr); },
         RegDeleteKeyA, [&] { return Subkeys(key); }},
    };
    for (Walk& walk : walks) {
        SCOPED_TRACE(walk.items);
        std::vector<std::string> seen;
        std::vector<std::string> kept;
        char name[256];
        DWORD index = 0;
        for (DWORD length = sizeof name; walk.enumerate(key, index, name, &length) == ERROR_SUCCESS; length = sizeof name) {
            seen.emplace_back(name, length);
            // Items whose number is a multiple of 5 are deleted during the walk, and the index
            // stays put. The next item moves up into that index, so advancing would skip it.
            if (number(name) % 5 == 0) {
                ASSERT_EQ(ERROR_SUCCESS, walk.remove(key, name));
            } else {
                kept.emplace_back(name, length);
                ++index;
            }
        }
        // The walk must still have met every item once, in the full expected order, despite the
        // deletes.
        EXPECT_EQ(walk.expected, seen);
        // Afterwards the key holds exactly the items that were not deleted, in the same order.
        EXPECT_EQ(kept, walk.listing());
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndRawBytes)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Types");
    // The bytes include zeros and 0xFF, so a store that treated the data as text would change
    // them.
    const BYTE binary[] = {0, 1, 0, 0xFF};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Bin", 0, REG_BINARY, binary, sizeof binary));
    const BYTE multi[] = {'a', 0, 'b', 0, 0};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, multi, sizeof multi));
    // A zero-length value is written with no data pointer at all.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0));

    for (const auto& [name, type, bytes] : {std::tuple{"Bin", REG_BINARY, std::vector<BYTE>(binary, binary + 4)},
                                            std::tuple{"Multi", REG_MULTI_SZ, std::vector<BYTE>(multi, multi + 5)},
                                            std::tuple{"Empty", REG_BINARY, std::vector<BYTE>{}}}) {
        SCOPED_TRACE(name);
        DWORD storedType = 0;
        DWORD size = 0;
        // A query with no data buffer asks only for the type and the size needed.
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, name, nullptr, &storedType, nullptr, &size));
        EXPECT_EQ(type, storedType);
        // The buffer is 3 bytes larger than needed and filled with 0xEE. Resizing to the returned
        // size then checks that the call reports the stored length, not the buffer's.
        std::vector<BYTE> data(size + 3, 0xEE);
        size = static_cast<DWORD>(data.size());
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, name, nullptr, &storedType, data.data(), &size));
        data.resize(size);
        EXPECT_EQ(bytes, data);
    }
    BYTE small[2];
    DWORD size = sizeof small;
    // A 2-byte buffer is too small for the 4 stored bytes. The call fails with ERROR_MORE_DATA and
    // sets size to the 4 needed.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "Bin", nullptr, nullptr, small, &size));
    EXPECT_EQ(4u, size);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyHandleRefusesWrites)
{
    // The key is created and closed so that it exists, then opened again with KEY_READ only.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "ReadOnly"));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "ReadOnly", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetText(key, "v", "x"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(key, "v"));
    HKEY child = nullptr;
    // Creating a subkey also counts as a write on the parent, so it is refused too.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAKeyWithSubkeysFailsAndAMissingOneIsNotFound)
{
    // Creating Parent\Child also creates Parent.
    HKEY parent = Create(HKEY_CURRENT_USER, "Parent\\Child");
    RegCloseKey(parent);
    // A key that still has a subkey cannot be deleted. The child must go first, then the parent.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, "Parent"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Parent\\Child"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Parent"));
    // Deleting the same key a second time finds nothing.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CURRENT_USER, "Parent"));
}

// A renamed key keeps its values, subkeys and open handles and takes its new
// place in the sorted listing; a taken or invalid name changes nothing.
TEST_F(RegistryTest, RenamingAKeyKeepsItsContentsAndRefusesTakenNames)
{
    HKEY parent = Create(HKEY_CURRENT_USER, "Renames");
    // B gets its subkey Inner first. B is then opened again so that a handle and a value exist
    // before the rename.
    HKEY moved = Create(parent, "B\\Inner");
    RegCloseKey(moved);
    moved = Create(parent, "B");
    ASSERT_EQ(ERROR_SUCCESS, SetText(moved, "v", "kept"));
    RegCloseKey(Create(parent, "C"));

    // After the rename, D takes its place in the sorted listing after C.
    EXPECT_EQ(ERROR_SUCCESS, RegRenameKey(parent, "B", "D"));
    EXPECT_EQ((std::vector<std::string>{"C", "D"}), Subkeys(parent));
    // The handle opened on B before the rename still reaches the same key and value.
    EXPECT_EQ("kept", GetText(moved, "v"));
    HKEY reopened = nullptr;
    // The new name and the moved subkey are found in any case.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(parent, "d\\inner", 0, KEY_READ, &reopened));
    RegCloseKey(reopened);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(parent, "B", 0, KEY_READ, &reopened));

    const struct {
        const char* from;
        const char* to;
        LONG result;
    } refused[] = {
        {"D", "c", ERROR_ALREADY_EXISTS},
        {"D", "x\\y", ERROR_INVALID_PARAMETER},
        {"D", "", ERROR_INVALID_PARAMETER},
        {"Missing", "E", ERROR_FILE_NOT_FOUND},
    };
    // The cases below are refused: a taken name compared without case ("c" against "C"), a name
    // holding a backslash, an empty name, and a source that does not exist.
    for (const auto& r : refused)
        EXPECT_EQ(r.result, RegRenameKey(parent, r.from, r.to)) << r.from << " -> " << r.to;
    EXPECT_EQ((std::vector<std::string>{"C", "D"}), Subkeys(parent));
    EXPECT_EQ("kept", GetText(moved, "v"));

    HKEY readOnly = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Renames", 0, KEY_READ, &readOnly));
    // Renaming needs write access on the parent, and this handle is read-only.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegRenameKey(readOnly, "D", "E"));
    for (HKEY key : {readOnly, moved, parent})
        RegCloseKey(key);
}

TEST_F(RegistryTest, WritingThroughAHandleOfADeletedKeyFails)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Doomed");
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Doomed"));
    // The handle stays open after its key is deleted, but a write through it reports
    // ERROR_KEY_DELETED.
    EXPECT_EQ(ERROR_KEY_DELETED, SetText(key, "v", "x"));
    RegCloseKey(key);
    HKEY gone = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Doomed", 0, KEY_READ, &gone));
}

TEST_F(RegistryTest, AHandleOfADeletedKeyNeverReachesAKeyCreatedAfterIt)
{
    HKEY stale = Create(HKEY_CURRENT_USER, "First");
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "First"));
    HKEY fresh = Create(HKEY_CURRENT_USER, "Second");
    // The stale handle must not reach the new key "Second", even though it was created after the
    // delete.
    EXPECT_EQ(ERROR_KEY_DELETED, SetText(stale, "v", "x"));
    // The count starts at 7, so a call that left it untouched would fail the check for zero.
    DWORD values = 7;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(fresh, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              &values, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, values);
    RegCloseKey(stale);
    RegCloseKey(fresh);
}

TEST_F(RegistryTest, RootsAreSeparateAndUnknownHandlesAreRefused)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, "OnlyInUser"));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "OnlyInUser", 0, KEY_READ, &key));
    // A handle value that no open call returned is refused by close and by writes alike.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{0x77})));
    EXPECT_EQ(ERROR_INVALID_HANDLE, SetText(reinterpret_cast<HKEY>(std::uintptr_t{0x77}), "v", "x"));
}

TEST_F(RegistryTest, QueryInfoCountsAndMeasures)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Info");
    RegCloseKey(Create(key, "short"));
    RegCloseKey(Create(key, "a longer name"));
    SetText(key, "v", "12345678");
    DWORD subKeys = 0, longest = 0, values = 0, longestValueName = 0, longestData = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, &values,
                                              &longestValueName, &longestData, nullptr, nullptr));
    EXPECT_EQ(2u, subKeys);
    // 13 is the length of "a longer name", the longer of the two subkey names.
    EXPECT_EQ(13u, longest);
    EXPECT_EQ(1u, values);
    EXPECT_EQ(1u, longestValueName);
    // The longest data is 9 bytes: "12345678" plus the terminating zero that SetText stores.
    EXPECT_EQ(9u, longestData);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysNestAtMost512LevelsBelowTheirRoot)
{
    struct Case {
        const char* top;        // the first new key's name below the base
        std::size_t baseLevels; // of the open key created from
        std::size_t newLevels;
        LONG result;
    };
    // 500 + 12 = 512 succeeds and 500 + 13 = 513 is refused. The limit counts from the root, not
    // from the key the path is created under.
    const Case cases[] = {
        {"Top1", 0, 512, ERROR_SUCCESS},
        {"Top2", 0, 513, ERROR_INVALID_PARAMETER},
        {"k", 500, 12, ERROR_SUCCESS},
        {"k", 500, 13, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baseLevels) + " + " + std::to_string(c.newLevels));
        HKEY base = HKEY_CURRENT_USER;
        if (c.baseLevels)
            base = Create(HKEY_CURRENT_USER, ("Base" + std::to_string(c.newLevels) + "\\" + KeyChain(c.baseLevels - 1)).c_str());
        // The path begins with c.top, so the check below can look for the first new level by name.
        const std::string path = c.top + ("\\" + KeyChain(c.newLevels - 1));
        HKEY key = nullptr;
        EXPECT_EQ(c.result, RegCreateKeyExA(base, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegCloseKey(key);
        HKEY top = nullptr;
        // A refused key leaves none of its levels behind.
        EXPECT_EQ(c.result == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, RegOpenKeyExA(base, c.top, 0, KEY_READ, &top));
        RegCloseKey(top);
        RegCloseKey(base);
    }
}

// A store made before the limit may hold deeper keys: they open and keep
// their values, but take no new subkeys.
TEST_F(RegistryTest, AKeyDeeperThanTheLimitStillOpensButTakesNoSubkeys)
{
    // The chain below is added under the existing "Old" key. Its bottom key is expected to hold
    // "bottom" = "x".
    RegCloseKey(Create(HKEY_CURRENT_USER, "Old"));
    AddKeyChain(root, "Old", 600);
    const std::string path = "Old\\" + KeyChain(600);
    HKEY deep = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &deep));
    EXPECT_EQ("x", GetText(deep, "bottom"));
    // Values of the over-deep key can still be rewritten.
    EXPECT_EQ(ERROR_SUCCESS, SetText(deep, "bottom", "y"));
    HKEY again = nullptr;
    // Creating a key that already exists only opens it, so the depth limit does not refuse it.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, nullptr));
    RegCloseKey(again);
    HKEY child = nullptr;
    // A new child is refused with the same error as the depth limit.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(deep, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
    RegCloseKey(deep);
}

TEST_F(RegistryTest, AGroupLandsWholeOrNotAtAll)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Group");
    {
        // This group is dropped without Commit, so neither of its writes lands.
        RegistryTransaction group;
        SetText(key, "a", "1");
        SetText(key, "b", "2");
    }
    EXPECT_EQ("<missing>", GetText(key, "a"));
    {
        RegistryTransaction group;
        SetText(key, "a", "1");
        {
            // The inner group commits inside the outer one, and both values appear once the outer
            // group commits.
            RegistryTransaction inner;
            SetText(key, "b", "2");
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(group.Commit());
    }
    EXPECT_EQ("1", GetText(key, "a"));
    EXPECT_EQ("2", GetText(key, "b"));
    RegCloseKey(key);
}

// A group begun while reads are grouped (as a monitor tick groups them)
// writes and lands; the reads around it go on seeing the registry.
TEST_F(RegistryTest, AGroupInsideAReadScopeLands)
{
    HKEY key = Create(HKEY_CURRENT_USER, "ScopedGroup");
    // The fault is cleared first, so the empty fault checked at the end is due to this test.
    RegistryDatabase::Instance().ClearFault();
    {
        const RegistryReadScope reads;
        EXPECT_EQ("<missing>", GetText(key, "a"));
        for (const char* value : {"1", "2"}) {
            RegistryTransaction group;
            ASSERT_EQ(ERROR_SUCCESS, SetText(key, "a", value));
            EXPECT_TRUE(group.Commit());
            // Inside the read scope, each committed value is seen by the very next read.
            EXPECT_EQ(value, GetText(key, "a"));
        }
    }
    EXPECT_EQ("2", GetText(key, "a"));
    EXPECT_EQ("", RegistryDatabase::Instance().Fault());
    RegCloseKey(key);
}

// Inside a group whole keys are read at once and kept: a read still sees
// every write and delete before it, on small keys and on keys too large to keep.
TEST_F(RegistryTest, ReadsInsideAGroupFollowItsWrites)
{
    // One round uses a small key and one uses a key with 300 extra values. Each round gets its own
    // key name.
    for (const int extraValues : {0, 300}) {
        SCOPED_TRACE(extraValues);
        HKEY key = Create(HKEY_CURRENT_USER, ("Kept" + std::to_string(extraValues)).c_str());
        HKEY other = Create(HKEY_CURRENT_USER, "KeptOther");
        for (int i = 0; i < extraValues; ++i)
            SetText(key, ("v" + std::to_string(i)).c_str(), "x");
        SetText(key, "a", "1");
        SetText(other, "a", "other");
        RegistryTransaction group;
        // Inside the group the name is still matched without case: "A" finds "a".
        EXPECT_EQ("1", GetText(key, "A"));
        // A second key read inside the same group gives its own value, not the first key's.
        EXPECT_EQ("other", GetText(other, "a"));
        SetText(key, "a", "2");
        EXPECT_EQ("2", GetText(key, "a"));
        RegDeleteValueA(key, "a");
        // A value deleted inside the group reads as missing before any commit.
        EXPECT_EQ("<missing>", GetText(key, "a"));
        SetText(key, "b", "3");
        EXPECT_EQ("3", GetText(key, "b"));
        EXPECT_TRUE(group.Commit());
        EXPECT_EQ("3", GetText(key, "b"));
        RegCloseKey(other);
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, AProcessKilledInsideAGroupLeavesTheOldState)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Crash");
    SetText(key, "a", "old");
    // The group is cut off before it commits.
    ASSERT_TRUE(EndsAtWrite(root, 3, [key] {
        RegistryTransaction group;
        SetText(key, "a", "new");
        SetText(key, "b", "new");
        SetText(key, "c", "new");
        group.Commit();
    }));
    // Afterwards "a" keeps its old value and "b" was never written, so none of the group landed.
    EXPECT_EQ("old", GetText(key, "a"));
    EXPECT_EQ("<missing>", GetText(key, "b"));
    RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNoWrite)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, "Shared"));
    // 150 writes in each of two processes, 300 distinct names in all.
    constexpr int PerProcess = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit and a code the parent checks: 2 if the key will not open, 1 if
        // any write failed, 0 otherwise.
        if (child == 0) {
            MachineRoot::Use(root.path()); // a connection of the child's own
            HKEY key = nullptr;
            int failures = 0;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, "Shared", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
                _exit(2);
            for (int i = 0; i < PerProcess; ++i) {
                const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
                // Each write that does not succeed adds one to failures.
                failures += SetText(key, name.c_str(), name) != ERROR_SUCCESS;
            }
            _exit(failures ? 1 : 0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // Each child must have exited normally with code 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Shared", 0, KEY_READ, &key));
    // Every name is distinct, so a lost write shows as fewer than 300 values.
    EXPECT_EQ(2u * PerProcess, Values(key).size());
    RegCloseKey(key);
}

// A registry file its reader may not write is read as usual; writes are
// refused, a group with a refused write does not land, and the refusal is
// told apart from a fault.
TEST_F(RegistryTest, AReadOnlyDatabaseIsReadAndRefusesWrites)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Kept");
    ASSERT_EQ(ERROR_SUCCESS, SetText(key, "v", "old"));
    RegCloseKey(key);
    // Each check inside returns its own step number, so a failure names the step that broke. 0
    // means all passed.
    const int failedStep = InReadOnlyRegistry(root, [] {
        HKEY kept = nullptr;
        // Opening with KEY_ALL_ACCESS still succeeds on the read-only file, and the old value
        // reads as usual.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Kept", 0, KEY_ALL_ACCESS, &kept) != ERROR_SUCCESS || GetText(kept, "v") != "old")
            return 1;
        if (SetText(kept, "v", "new") == ERROR_SUCCESS)
            return 2;
        {
            RegistryTransaction group;
            SetText(kept, "w", "new");
            // A group holding a refused write must not commit.
            if (group.Commit())
                return 3;
        }
        RegistryDatabase& database = RegistryDatabase::Instance();
        // The refusal is recorded as a write refusal that mentions "read-only", while Fault stays
        // empty.
        if (database.WriteRefusal().find("read-only") == std::string::npos || !database.Fault().empty())
            return 4;
        return GetText(kept, "v") == "old" ? 0 : 5;
    });
    EXPECT_EQ(0, failedStep);
}

// A database that is not a database, or that another connection holds locked,
// gives an error and a failed call, never a crash.
TEST(RegistryFaultTest, CorruptDatabaseFailsCleanly)
{
    TempMachineRoot root;
    // 4096 'x' bytes make a file that SQLite cannot read as a database.
    std::ofstream(root.path() / "registry.db") << std::string(4096, 'x');
    // The root is switched only after the file is written, so the next call opens the broken file.
    MachineRoot::Use(root.path());
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExA(HKEY_CURRENT_USER, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key));
    const std::string error = testing::internal::GetCapturedStderr();
    // The captured error output must name the file and carry SQLite's "not a database" message.
    EXPECT_NE(std::string::npos, error.find("registry.db")) << error;
    EXPECT_NE(std::string::npos, error.find("not a database")) << error;
}

TEST(RegistryFaultTest, UnopenableDatabaseFailsCleanly)
{
    TempMachineRoot root;
    // A directory where the database file should be cannot be opened as a file.
    std::filesystem::create_directories(root.path() / "registry.db");
    MachineRoot::Use(root.path());
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("registry"));
}

// A file that cannot be read as a registry shows at the check, with one
// fault that names the file and says what is wrong in plain words.
TEST(RegistryFaultTest, TheCheckNamesTheFileAndTheCause)
{
    for (const auto& [breakage, cause] : BreakagesAndCauses) {
        SCOPED_TRACE(cause);
        TempMachineRoot root;
        // Each breakage is made in a fresh root, so the cases do not affect one another.
        BreakRegistryFile(root, breakage);
        MachineRoot::Use(root.path());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RegistryDatabase::Instance().Check());
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::string fault = RegistryDatabase::Instance().Fault();
        // rfind from position 0 returns 0 only when the fault begins with the file path followed
        // by ": ".
        EXPECT_EQ(0u, fault.rfind(RegistryFile(root).string() + ": ", 0)) << fault;
        EXPECT_NE(std::string::npos, fault.find(cause)) << fault;
        // The printed output must not show any of the SQL statements used.
        for (const char* sql : {"SELECT", "CREATE", "PRAGMA", "INSERT"})
            EXPECT_EQ(std::string::npos, printed.find(sql)) << printed;
    }
}

// A key "A" of the current user, with another connection holding the whole
// database locked and a short busy timeout.
class LockedRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The key is created before the lock is taken, so set-up itself is never blocked.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(SQLITE_OK, sqlite3_open((root.path() / "registry.db").c_str(), &other));
        // The second connection's exclusive transaction holds the lock until Unlock rolls it back.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
        // With a 50 ms busy timeout a locked write fails quickly. TearDown sets the timeout back
        // to 5000 for later tests.
        RegistryDatabase::SetBusyTimeout(50);
    }
    void TearDown() override
    {
        Unlock();
        sqlite3_close(other);
        RegistryDatabase::SetBusyTimeout(5000);
        RegCloseKey(key);
    }
    void Unlock() { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); }
    // The size 2 counts "1" and its terminating zero.
    LONG WriteOne() { return RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2); }

    TempMachineRoot root;
    HKEY key = nullptr;
    sqlite3* other = nullptr;
};

TEST_F(LockedRegistryTest, AWriteFailsAfterTheBusyTimeoutAndWorksOnceUnlocked)
{
    testing::internal::CaptureStderr();
    // After the busy timeout the write fails with ERROR_BADDB, and the message says the database
    // is locked.
    EXPECT_EQ(ERROR_BADDB, WriteOne());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("locked"));
    Unlock();
    EXPECT_EQ(ERROR_SUCCESS, WriteOne());
}

// Opening the database writes nothing when its tables are there, so a
// reader gets in while another process holds the write lock.
TEST_F(LockedRegistryTest, AFreshConnectionReadsWhileAnotherProcessWrites)
{
    MachineRoot::Use(root.path()); // the next call opens the database afresh
    HKEY again = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &again));
    RegCloseKey(again);
    EXPECT_EQ("", RegistryDatabase::Instance().Fault());
}

// A group that could not begin takes no writes, even once the lock is gone:
// they would land one by one.
TEST_F(LockedRegistryTest, AGroupThatCouldNotBeginTakesNoWrites)
{
    {
        // The group is begun while the lock is held, so it fails to begin. Its error output is
        // captured and dropped.
        testing::internal::CaptureStderr();
        RegistryTransaction group;
        testing::internal::GetCapturedStderr();
        Unlock();
        // Even with the lock gone, writes are refused while the failed group is still alive.
        EXPECT_NE(ERROR_SUCCESS, WriteOne());
        EXPECT_FALSE(group.Commit());
    }
    // The refused write never reached the store.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, WriteOne()); // the next write works again
}

} // namespace
