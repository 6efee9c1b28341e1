// A change to one profile writes only the keys it touches, and leaves the
// store exactly as a full save of the same list would.
#include "profiles/CNICProfileManager.h"

#include "StoredValueProbe.h"
#include "TempMachineRoot.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kStore = ProfileStorePath("RX40", "Key By Key Adapter");
const std::string kProfiles = kStore + "\\Profiles";
constexpr const char* kChangeCount = "Change Count";

// Every other letter uses WEP, so neighbouring keys hold different sets of values.
CNICProfile Lettered(char letter, const std::string& ssid = "net")
{
    CNICProfile profile;
    profile.ProfileName = std::string(1, letter);
    profile.SSID = ssid + letter;
    if ((letter - 'A') % 2 == 1) {
        profile.UsePrivacy = 1;
        profile.SetPassphrase(std::string("passphrase ") + letter, 104);
    }
    return profile;
}

std::string Escaped(const BYTE* data, DWORD size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (DWORD i = 0; i < size; ++i)
        text += {kHex[data[i] >> 4], kHex[data[i] & 0xF]};
    return text;
}

// Every key below path in enumeration order, each with its values in their
// order as "name=type:hex"; the change count left out when asked.
void DumpKey(const std::string& path, bool withChangeCount, std::vector<std::string>& lines)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    lines.push_back("[" + path + "]");
    char name[256];
    BYTE data[4096];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        DWORD size = sizeof data;
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        if (withChangeCount || std::string(name) != kChangeCount)
            lines.push_back(std::string(name) + "=" + std::to_string(type) + ":" + Escaped(data, size));
    }
    std::vector<std::string> subkeys;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name, nameLength);
    }
    RegCloseKey(key);
    for (const std::string& subkey : subkeys)
        DumpKey(path + "\\" + subkey, withChangeCount, lines);
}

std::vector<std::string> Dump(bool withChangeCount = true)
{
    std::vector<std::string> lines;
    DumpKey(kStore, withChangeCount, lines);
    return lines;
}

std::int32_t StoredChangeCount() { return StoredValueProbe(kProfiles).Number(kChangeCount); }

class ProfileStoreKeyByKeyTest : public testing::Test {
protected:
    // The store holds the lettered profiles, in order, as a full save leaves them.
    static void Fill(const std::string& letters)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        registry.DeleteKey(kStore);
        CNICProfileManager manager;
        manager.Initialize(kStore);
        for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter)
            manager.AddOrReplace(Lettered(*letter), -1);
        ASSERT_TRUE(manager.SaveAll(false));
    }

    // After the change, the store is what a full save of the same list then
    // writes, apart from the change count that save moves on by one.
    static void ExpectSameAsFullSave(const std::string& name, const std::function<void(CNICProfileManager&)>& change,
                                     const std::string& order)
    {
        Fill("ABCDE");
        CNICProfileManager manager;
        manager.Initialize(kStore);
        const std::int32_t countBefore = StoredChangeCount();
        change(manager);
        std::string listed;
        for (int i = 0; i < manager.Count(); ++i)
            listed += manager.GetProfile(i).ProfileName.empty() ? "-" : manager.GetProfile(i).ProfileName;
        EXPECT_EQ(listed, order) << name;
        EXPECT_EQ(StoredChangeCount(), countBefore + 1) << name;
        const std::vector<std::string> written = Dump(false);
        ASSERT_TRUE(manager.SaveAll(false)) << name;
        EXPECT_EQ(written, Dump(false)) << name;
        EXPECT_EQ(StoredChangeCount(), countBefore + 2) << name;
    }

    TempMachineRoot root;
};

TEST_F(ProfileStoreKeyByKeyTest, EveryChangeLeavesTheStoreAFullSaveWould)
{
    using Change = std::function<void(CNICProfileManager&)>;
    const auto replaceAt = [](int index, char letter) -> Change {
        return [=](CNICProfileManager& m) { m.AddOrReplace(Lettered(letter, "other"), index); };
    };
    const auto insertAt = [](int index) -> Change { return [=](CNICProfileManager& m) { m.InsertDefault(index); }; };
    const auto remove = [](char letter) -> Change { return [=](CNICProfileManager& m) { m.Delete(Lettered(letter)); }; };
    const struct {
        const char* name;
        Change change;
        const char* order;
    } cases[] = {
        {"add new", [](CNICProfileManager& m) { m.AddOrReplace(Lettered('X'), -1); }, "XABCDE"},
        {"replace start", replaceAt(0, 'B'), "BBCDE"},
        {"replace middle", replaceAt(2, 'X'), "ABXDE"},
        {"replace end", replaceAt(4, 'X'), "ABCDX"},
        {"replace by name", [](CNICProfileManager& m) { m.AddOrReplace(Lettered('D', "other"), -1); }, "ABCDE"},
        {"insert start", insertAt(0), "-ABCDE"},
        {"insert middle", insertAt(2), "AB-CDE"},
        {"insert end", insertAt(-1), "ABCDE-"},
        {"delete start", remove('A'), "BCDE"},
        {"delete middle", remove('C'), "ABDE"},
        {"delete end", remove('E'), "ABCD"},
        {"move down", [](CNICProfileManager& m) { m.Move(1, 3); }, "ACDBE"},
        {"move up", [](CNICProfileManager& m) { m.Move(4, 0); }, "EABCD"},
        {"apply listed", [](CNICProfileManager& m) { m.SetWorkingProfile(m.GetProfile(3), true); }, "DABCE"},
    };
    for (const auto& c : cases)
        ExpectSameAsFullSave(c.name, c.change, c.order);
}

// A value no full save writes marks the keys a change leaves alone: a key an
// insertion or removal only moves is renamed and keeps it.
TEST_F(ProfileStoreKeyByKeyTest, OnlyTheChangedKeysAreWritten)
{
    const struct {
        const char* name;
        std::function<void(CNICProfileManager&)> change;
        const char* untouched;
    } cases[] = {
        {"replace middle", [](CNICProfileManager& m) { m.AddOrReplace(Lettered('X'), 2); }, "11011"},
        {"delete middle", [](CNICProfileManager& m) { m.Delete(Lettered('C')); }, "1111"},
        {"insert end", [](CNICProfileManager& m) { m.InsertDefault(-1); }, "111110"},
        {"insert middle", [](CNICProfileManager& m) { m.InsertDefault(2); }, "110111"},
        {"add new", [](CNICProfileManager& m) { m.AddOrReplace(Lettered('X'), -1); }, "011111"},
        {"move", [](CNICProfileManager& m) { m.Move(1, 2); }, "10011"},
    };
    for (const auto& c : cases) {
        Fill("ABCDE");
        for (int i = 0; i < 5; ++i)
            StoredValueProbe(kProfiles + "\\000" + std::to_string(i), StoredValueProbe::ForWriting).Put("Marker", 1);
        CNICProfileManager manager;
        manager.Initialize(kStore);
        c.change(manager);
        std::string untouched;
        for (std::size_t i = 0; i < std::string(c.untouched).size(); ++i)
            untouched += StoredValueProbe(kProfiles + "\\000" + std::to_string(i)).Has("Marker") ? '1' : '0';
        EXPECT_EQ(untouched, c.untouched) << c.name;
    }
}

// Keys not numbered from 0000, or settings beside the known ones, are what a
// full save replaces: the first change saves the store whole.
TEST_F(ProfileStoreKeyByKeyTest, AStoreNotLaidOutAsSavedIsSavedWhole)
{
    const struct {
        const char* name;
        std::function<void()> disorder;
    } cases[] = {
        {"gap in the numbers", [] {
             CNICProfileManager manager;
             manager.Initialize(kStore);
             manager.Delete(Lettered('B'));
             StoredValueProbe(kProfiles + "\\0007", StoredValueProbe::ForWriting).Put("ProfileName", "G");
         }},
        {"unknown setting", [] { StoredValueProbe(kProfiles, StoredValueProbe::ForWriting).Put("Unknown", 1); }},
        {"no change count", [] {
             HKEY key = nullptr;
             ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProfiles.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
             RegDeleteValueA(key, kChangeCount);
             RegCloseKey(key);
         }},
    };
    for (const auto& c : cases) {
        Fill("ABC");
        c.disorder();
        CNICProfileManager manager;
        manager.Initialize(kStore);
        manager.AddOrReplace(Lettered('X'), 1);
        const std::vector<std::string> written = Dump(false);
        ASSERT_TRUE(manager.SaveAll(false)) << c.name;
        EXPECT_EQ(written, Dump(false)) << c.name;
        EXPECT_FALSE(StoredValueProbe(kProfiles).Has("Unknown")) << c.name;
    }
}

// The window read "ABCDE"; another program deletes C before the window
// replaces the E it saw at index 4.
TEST_F(ProfileStoreKeyByKeyTest, AnotherProgramsChangeIsReadBeforeWriting)
{
    Fill("ABCDE");
    CNICProfileManager window;
    window.Initialize(kStore);
    {
        CNICProfileManager other;
        other.Initialize(kStore);
        other.Delete(Lettered('C'));
    }
    EXPECT_EQ(window.AddOrReplace(Lettered('X'), 4), 3);
    EXPECT_EQ(window.Count(), 4);
    const std::vector<std::string> written = Dump(false);
    ASSERT_TRUE(window.SaveAll(false));
    EXPECT_EQ(written, Dump(false));
    EXPECT_EQ(StoredValueProbe(kProfiles + "\\0003").Text("ProfileName"), "X");
    EXPECT_FALSE(StoredValueProbe(kProfiles + "\\0004").KeyExists());
}

// A writer outside the managers renames B to Q and counts the change: the
// window's next change applies to what it wrote.
TEST_F(ProfileStoreKeyByKeyTest, AWriteCountedByAnotherWriterIsKept)
{
    Fill("ABC");
    CNICProfileManager window;
    window.Initialize(kStore);
    StoredValueProbe(kProfiles + "\\0001", StoredValueProbe::ForWriting).Put("ProfileName", "Q");
    StoredValueProbe(kProfiles, StoredValueProbe::ForWriting).Put(kChangeCount, StoredChangeCount() + 1);
    EXPECT_EQ(window.AddOrReplace(Lettered('B', "other"), -1), 0);
    const std::vector<std::string> written = Dump(false);
    ASSERT_TRUE(window.SaveAll(false));
    EXPECT_EQ(written, Dump(false));
    EXPECT_EQ(StoredValueProbe(kProfiles + "\\0000").Text("ProfileName"), "B");
    EXPECT_EQ(StoredValueProbe(kProfiles + "\\0002").Text("ProfileName"), "Q");
}

} // namespace
