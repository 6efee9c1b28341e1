/*
 * Tests the profile list manager and its registry store. Fill gives each case a fresh store with a
 * known list. Order reads the list in memory, and StoredOrder reads the store: each profile is a
 * subkey of kProfiles, numbered from 0000 with no gaps. The SharedStoreTest cases model a window's
 * manager that loaded the store before a command-line run changed it. They check that saves never
 * overwrite another program's save, and that such changes are reloaded once. Other tests fork
 * children to cut a save short, check out-of-range stored values, and keep a secret that cannot be
 * read under a different key phrase.
 */
#include "profiles/CNICProfileManager.h"

#include "StoredValueProbe.h"
#include "TempMachineRoot.h"
#include "platform/RegistryDatabase.h"
#include "platform/RegistryTransaction.h"
#include "profiles/SecretProtection.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The store path for this application and adapter. Its Profiles subkey holds one numbered subkey
// per profile, plus list-wide values such as Selected Profile and ProfilePolicy.
const std::string kStore = ProfileStorePath("RX40", "Test Adapter");
const std::string kProfiles = kStore + "\\Profiles";

// NIC type 0, as the manager loads every profile (the ranges stay those of type 0).
CNICProfile Named(const std::string& name, const std::string& ssid = "net")
{
    // Only the name and SSID are set; every other field keeps its default.
    CNICProfile profile;
    profile.ProfileName = name;
    profile.SSID = ssid;
    return profile;
}

// The profile names in list order, one letter each in these tests.
std::string Order(CNICProfileManager& manager)
{
    // A profile with an empty name adds nothing to the result, so nameless entries do not show in
    // the order text.
    std::string names;
    for (int i = 0; i < manager.Count(); ++i)
        names += manager.GetProfile(i).ProfileName;
    return names;
}

// The profile names in the store, by subkey.
std::string StoredOrder()
{
    std::vector<std::string> keys;
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    // If the Profiles key is missing, keys stays empty and the result is "".
    if (registry.OpenForRead(kProfiles))
        registry.ListSubkeys(keys);
    std::string names;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char expectedKey[24];
        // The i-th subkey must be named i in four digits, so the store has been renumbered with no
        // gaps after each change.
        std::snprintf(expectedKey, sizeof expectedKey, "%04zu", i);
        EXPECT_EQ(keys[i], expectedKey);
        names += StoredValueProbe(kProfiles + "\\" + keys[i]).Text("ProfileName");
    }
    return names;
}

class CNICProfileManagerTest : public testing::Test {
protected:
    // A manager on a new store holding the profiles named by the letters, in order.
    void Fill(CNICProfileManager& manager, const std::string& letters)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        // The store is deleted first, so a test that calls Fill several times in a loop on one
        // root starts from an empty store each time.
        registry.DeleteKey(kStore);
        manager.Initialize(kStore);
        // Each new profile goes to the front, so the letters are added last to first: "ABC" adds
        // C, then B, then A, and ends as ABC.
        for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter)
            manager.AddOrReplace(Named(std::string(1, *letter)), -1);
    }
    void SelectIndex(CNICProfileManager& manager, int index)
    {
        // Index -1 selects a profile named none, which is not in the list, so no entry is selected
        // afterwards.
        manager.Select(index < 0 ? Named("none") : manager.GetProfile(index));
    }
    // Tests that change the key-phrase source put the default back here, so later tests read
    // secrets with the default source.
    void TearDown() override { SetKeyPhraseSource(nullptr); }

    TempMachineRoot root;
};

TEST_F(CNICProfileManagerTest, NewProfileGoesFirstAndTheStoreIsRenumbered)
{
    CNICProfileManager manager;
    Fill(manager, "ABC");
    // D goes to index 0 and is selected, and the store is renumbered so D is 0000 and A moves to
    // 0001.
    EXPECT_EQ(manager.AddOrReplace(Named("D"), -1), 0);
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
    EXPECT_EQ(Order(manager), "DABC");
    EXPECT_EQ(StoredOrder(), "DABC");
    EXPECT_EQ(StoredValueProbe(kProfiles).Number("Selected Profile"), 0);
}

TEST_F(CNICProfileManagerTest, ExistingProfileIsReplacedInPlace)
{
    CNICProfileManager manager;
    Fill(manager, "ABC");
    // With index -1, an existing name is replaced where it stands and its index is returned. With
    // index 2, the entry at 2 is replaced whatever its name, so X takes C's place and becomes
    // selected.
    EXPECT_EQ(manager.AddOrReplace(Named("B", "other"), -1), 1);
    EXPECT_EQ(manager.GetProfile(1).SSID, "other");
    EXPECT_EQ(manager.AddOrReplace(Named("X"), 2), 2);
    EXPECT_EQ(Order(manager), "ABX");
    EXPECT_EQ(StoredOrder(), "ABX");
    EXPECT_EQ(manager.GetSelectedProfile().ProfileName, "X");
}

TEST_F(CNICProfileManagerTest, MoveCarriesTheSelectionAlong)
{
    // from and to are Move's arguments. selected is the index chosen before the move (-1 for
    // none), and the rest are the expected result, order and selection.
    struct Case {
        int from, to, selected;
        bool moved;
        const char* order;
        int selectedAfter;
    };
    // Traced case: from ABC with B selected at 1, moving A to 2 gives BCA, and B is now at 0. A
    // moved entry carries its selection along. A move onto the same index succeeds without change,
    // and an out-of-range from or to fails and leaves everything as it was.
    const Case cases[] = {
        {0, 2, 1, true, "BCA", 0},
        {0, 2, 0, true, "BCA", 2},
        {0, 1, 2, true, "BAC", 2},
        {2, 0, 0, true, "CAB", 1},
        {2, 0, 2, true, "CAB", 0},
        {0, 2, -1, true, "BCA", -1},
        {1, 1, 1, true, "ABC", 1},
        {0, 3, 0, false, "ABC", 0},
        {-1, 0, 0, false, "ABC", 0},
    };
    for (const Case& c : cases) {
        CNICProfileManager manager;
        Fill(manager, "ABC");
        SelectIndex(manager, c.selected);
        EXPECT_EQ(manager.Move(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(Order(manager), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(StoredOrder(), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(manager.GetSelectedIndex(), c.selectedAfter) << c.from << "->" << c.to << " from " << c.selected;
    }
}

TEST_F(CNICProfileManagerTest, DeleteSelectsTheEntryThatTakesItsPlace)
{
    struct Case {
        const char* letters;
        const char* deleted;
        const char* order;
        int selectedAfter;
    };
    // After Fill, A at 0 is selected. Deleting C from ABC leaves no entry 2, so the selection
    // becomes the new last entry, 1. Deleting B moves C into slot 1, which is then selected.
    // Deleting the only entry leaves no selection.
    const Case cases[] = {
        {"ABC", "C", "AB", 1},
        {"ABC", "A", "BC", 0},
        {"ABC", "B", "AC", 1},
        {"A", "A", "", -1},
    };
    for (const Case& c : cases) {
        CNICProfileManager manager;
        Fill(manager, c.letters);
        manager.Delete(Named(c.deleted));
        EXPECT_EQ(Order(manager), c.order) << c.deleted;
        EXPECT_EQ(StoredOrder(), c.order) << c.deleted;
        EXPECT_EQ(manager.GetSelectedIndex(), c.selectedAfter) << c.deleted;
    }
    CNICProfileManager manager;
    Fill(manager, "AB");
    // A name that is not in the list deletes nothing and keeps the selection.
    manager.Delete(Named("Z"));
    EXPECT_EQ(Order(manager), "AB");
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
}

TEST_F(CNICProfileManagerTest, ProfileWithoutNameIsFoundByNetworkModeAndSsid)
{
    CNICProfileManager manager;
    manager.Initialize(kStore);
    CNICProfile adHoc = Named("", "cafe");
    // A nameless ad hoc profile. Finding a profile with an empty name falls back to matching
    // network mode and SSID.
    adHoc.NetworkMode = CNICProfile::kAdHoc;
    manager.AddOrReplace(adHoc, -1);
    manager.AddOrReplace(Named("Named", "cafe"), -1);
    manager.AddOrReplace(Named("Other", "home"), -1);
    // Each add goes to the front, so the list is Other, Named, then the nameless ad hoc entry. The
    // default mode of Named("", "cafe") matches Named at 1, not the ad hoc entry at 2.
    EXPECT_EQ(manager.Find(Named("", "cafe")), 1); // the named one: names do not matter here
    EXPECT_EQ(manager.Find(adHoc), 2);
    EXPECT_EQ(manager.Find(Named("", "elsewhere")), -1);
    // With 2 as the third argument, the infrastructure cafe entry at 1 is not found.
    EXPECT_EQ(manager.FindByModeAndSsid(CNICProfile::kInfrastructure, "cafe", 2), -1);
}

TEST_F(CNICProfileManagerTest, WorkingProfileMovesToTheTopOnlyWithoutAutomaticSelection)
{
    CNICProfileManager manager;
    Fill(manager, "ABC");
    // Under the default policy 0, applying C moves it to the front. Under policy 1, B only becomes
    // the working profile and the list keeps its order.
    EXPECT_TRUE(manager.SetWorkingProfile(Named("C"), true));
    EXPECT_EQ(Order(manager), "CAB");
    EXPECT_EQ(manager.GetWorkingProfile().ProfileName, "C");

    manager.SetProfilePolicy(1);
    EXPECT_TRUE(manager.SetWorkingProfile(Named("B"), true));
    EXPECT_EQ(Order(manager), "CAB");
    EXPECT_EQ(manager.GetWorkingProfile().ProfileName, "B");
}

TEST_F(CNICProfileManagerTest, StoredSettingsComeBack)
{
    {
        CNICProfileManager manager;
        Fill(manager, "ABC");
        manager.SetProfilePolicy(2);
        SelectIndex(manager, 1);
        // The profile is edited through the returned reference, which bypasses the manager. The
        // reloaded store still shows the SSID net, while the order, policy 2 and selection 1 all
        // come back.
        manager.GetProfile(2).SSID = "changed in memory"; // not through the manager: not written at close
    }
    CNICProfileManager manager;
    manager.Initialize(kStore);
    EXPECT_EQ(Order(manager), "ABC");
    EXPECT_EQ(manager.GetProfilePolicy(), 2);
    EXPECT_EQ(manager.GetSelectedIndex(), 1);
    EXPECT_EQ(manager.GetProfile(2).SSID, "net");
}

// Two programs on one store: the window's manager, loaded before the command
// line's runs change the store, and each run's own manager.
class SharedStoreTest : public CNICProfileManagerTest {
protected:
    // One command-line run that changes the store.
    static void OtherProgram(const std::function<void(CNICProfileManager&)>& change)
    {
        // A separate manager on the same store. It is destroyed when the call ends, as a separate
        // run would be.
        CNICProfileManager other;
        other.Initialize(kStore);
        change(other);
    }
    static void OtherProgramAdds(const std::string& name)
    {
        OtherProgram([&](CNICProfileManager& other) { other.AddOrReplace(Named(name), -1); });
    }
};

TEST_F(SharedStoreTest, ClosingLeavesWhatAnotherProgramSaved)
{
    auto window = std::make_unique<CNICProfileManager>();
    // The window holds an empty list loaded before the other runs added A and then B. Destroying
    // it must not write that empty list over BA.
    Fill(*window, "");
    OtherProgramAdds("A");
    OtherProgramAdds("B");
    window.reset();
    EXPECT_EQ(StoredOrder(), "BA");
    EXPECT_EQ(StoredValueProbe(kProfiles).Number("Selected Profile"), 0);
}

TEST_F(SharedStoreTest, ASaveNeverWritesOverAnotherProgramsSave)
{
    CNICProfileManager window;
    Fill(window, "AB");
    OtherProgramAdds("X");
    // Once another program has saved, both kinds of SaveAll fail and the store stays XAB. After
    // ReloadIfChangedElsewhere the window sees XAB and may save again.
    EXPECT_FALSE(window.SaveAll(false));
    EXPECT_FALSE(window.SaveAll(true));
    EXPECT_EQ(StoredOrder(), "XAB");
    EXPECT_TRUE(window.ReloadIfChangedElsewhere());
    EXPECT_EQ(Order(window), "XAB");
    EXPECT_TRUE(window.SaveAll(false));
}

// Another program adds X to the store "AB" after the window loaded it; the
// window's next change applies to "XAB", and the entries the window named by
// index are the ones it saw there.
TEST_F(SharedStoreTest, AChangeAppliesToWhatAnotherProgramSavedMeanwhile)
{
    // what labels the case, change is applied to the window, and order and selected are expected
    // both in memory and in the store.
    struct Case {
        const char* what;
        std::function<void(CNICProfileManager&)> change;
        const char* order;
        int selected;
    };
    // Traced: "replace entry 1 (B)" means the B the window saw at 1. In XAB that B sits at 2, so Z
    // replaces it there, giving XAZ with 2 selected. The nameless entry inserted at 1 shows as XAB
    // only because an empty name adds nothing to the order text. It sits at 1 and is selected.
    const Case cases[] = {
        {"add Y", [](CNICProfileManager& m) { m.AddOrReplace(Named("Y"), -1); }, "YXAB", 0},
        {"replace entry 1 (B)", [](CNICProfileManager& m) { m.AddOrReplace(Named("Z"), 1); }, "XAZ", 2},
        {"delete A", [](CNICProfileManager& m) { m.Delete(Named("A")); }, "XB", 1},
        {"move entry 1 (B) to 0", [](CNICProfileManager& m) { m.Move(1, 0); }, "BXA", 1},
        {"apply B", [](CNICProfileManager& m) { m.SetWorkingProfile(Named("B"), true); }, "BXA", 1},
        {"select A", [](CNICProfileManager& m) { m.Select(Named("A")); }, "XAB", 1},
        {"insert a nameless one at 1", [](CNICProfileManager& m) { m.InsertDefault(1); }, "XAB", 1},
        {"policy 2", [](CNICProfileManager& m) { m.SetProfilePolicy(2); }, "XAB", 0},
    };
    for (const Case& c : cases) {
        CNICProfileManager window;
        Fill(window, "AB");
        OtherProgramAdds("X");
        c.change(window);
        EXPECT_EQ(StoredOrder(), c.order) << c.what;
        EXPECT_EQ(Order(window), c.order) << c.what;
        EXPECT_EQ(window.GetSelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(StoredValueProbe(kProfiles).Number("Selected Profile"), c.selected) << c.what;
    }
}

TEST_F(SharedStoreTest, AnotherProgramsSaveIsReadOnceAndOwnSavesAreNot)
{
    CNICProfileManager window;
    Fill(window, "A");
    // Nothing has changed since Fill, so there is nothing to reload.
    EXPECT_FALSE(window.ReloadIfChangedElsewhere());
    OtherProgram([](CNICProfileManager& other) {
        other.AddOrReplace(Named("X"), -1);
        other.SetProfilePolicy(2);
        other.Select(Named("A"));
    });
    EXPECT_TRUE(window.ReloadIfChangedElsewhere());
    EXPECT_EQ(Order(window), "XA");
    EXPECT_EQ(window.GetProfilePolicy(), 2);
    EXPECT_EQ(window.GetSelectedIndex(), 1);
    // Another program's save is read once; a second call finds nothing new.
    EXPECT_FALSE(window.ReloadIfChangedElsewhere());
    window.AddOrReplace(Named("Y"), -1);
    // The window's own save after adding Y does not count as a change made elsewhere.
    EXPECT_FALSE(window.ReloadIfChangedElsewhere());
}

// The profile one program applies is the working profile every program reads;
// one only edited, or made up at start, is not.
TEST_F(SharedStoreTest, TheAppliedWorkingProfileIsShared)
{
    // A nameless profile with privacy and a 104-bit passphrase, so the shared working profile
    // carries a secret.
    CNICProfile applied = Named("", "cafe");
    applied.UsePrivacy = 1;
    applied.SetPassphrase("MyWirelessPassphrase", 104);
    CNICProfileManager window;
    Fill(window, "A");
    EXPECT_FALSE(window.HasAppliedWorkingProfile());
    // A working profile set without applying it stores nothing another program reads.
    OtherProgram([](CNICProfileManager& other) { other.SetWorkingProfile(Named("", "edited"), false); });
    EXPECT_FALSE(window.ReloadIfChangedElsewhere());

    // Applied, the working profile reaches the window on reload and any manager started later. It
    // is not added to the list, which stays A.
    OtherProgram([&](CNICProfileManager& other) { other.SetWorkingProfile(applied, true); });
    EXPECT_TRUE(window.ReloadIfChangedElsewhere());
    EXPECT_TRUE(window.HasAppliedWorkingProfile());
    EXPECT_TRUE(window.GetWorkingProfile().IsEqual(applied));
    EXPECT_EQ(Order(window), "A");

    CNICProfileManager later;
    later.Initialize(kStore);
    EXPECT_TRUE(later.HasAppliedWorkingProfile());
    EXPECT_TRUE(later.GetWorkingProfile().IsEqual(applied));
    EXPECT_EQ(StoredOrder(), "A");
}

TEST_F(CNICProfileManagerTest, StoredSettingsOutOfRange)
{
    // Stored values written directly: ProfilePolicy 3 loads as 0, and Selected Profile 7 is kept
    // although the list is empty. Such a selection makes GetSelectedProfile return the working
    // profile.
    StoredValueProbe(kProfiles, StoredValueProbe::ForWriting).Put("ProfilePolicy", 3).Put("Selected Profile", 7);
    CNICProfileManager manager;
    manager.Initialize(kStore);
    EXPECT_EQ(manager.GetProfilePolicy(), 0);
    EXPECT_EQ(manager.GetSelectedIndex(), 7);
    manager.GetWorkingProfile().ProfileName = "working";
    EXPECT_EQ(manager.GetSelectedProfile().ProfileName, "working");

    // An out-of-range policy is ignored; policy 1 is accepted and written to the store.
    manager.SetProfilePolicy(5);
    EXPECT_EQ(manager.GetProfilePolicy(), 0);
    manager.SetProfilePolicy(1);
    EXPECT_EQ(StoredValueProbe(kProfiles).Number("ProfilePolicy"), 1);
}

TEST_F(CNICProfileManagerTest, GetProfileOutsideTheListGivesTheFirst)
{
    CNICProfileManager manager;
    manager.Initialize(kStore);
    // Asking for index 5 on an empty list appends a default profile and returns it. Once A is at
    // the front, index -1 gives the first entry.
    CNICProfile& added = manager.GetProfile(5);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_TRUE(added.IsEqual(CNICProfile()));
    manager.AddOrReplace(Named("A"), -1);
    EXPECT_EQ(manager.GetProfile(-1).ProfileName, "A");
}

TEST_F(CNICProfileManagerTest, InsertDefaultSelectsTheNewEntry)
{
    CNICProfileManager manager;
    Fill(manager, "AB");
    // InsertDefault returns the new entry, which is named here. Index 1 inserts at 1, and -1
    // appends, at 3. Each inserted entry becomes selected.
    manager.InsertDefault(1).ProfileName = "N";
    EXPECT_EQ(manager.GetSelectedIndex(), 1);
    manager.InsertDefault(-1).ProfileName = "M";
    EXPECT_EQ(manager.GetSelectedIndex(), 3);
    EXPECT_EQ(Order(manager), "ANBM");
    EXPECT_EQ(manager.Count(), 4);
}

TEST_F(CNICProfileManagerTest, NextCheckedSkipsUncheckedProfiles)
{
    CNICProfileManager manager;
    Fill(manager, "ABCD");
    // B and D are unchecked. Starting before the list finds A at 0, after A it finds C at 2, and
    // after C there is none (-1).
    manager.GetProfile(1).IsChecked = 0;
    manager.GetProfile(3).IsChecked = 0;
    EXPECT_EQ(manager.NextChecked(-1), 0);
    EXPECT_EQ(manager.NextChecked(0), 2);
    EXPECT_EQ(manager.NextChecked(2), -1);
}

TEST_F(CNICProfileManagerTest, NothingIsStoredWithoutAStorePath)
{
    CNICProfileManager manager;
    // Without Initialize, SaveAll fails. With an empty store path, adding a profile writes no key.
    EXPECT_FALSE(manager.SaveAll(false));
    manager.Initialize("");
    manager.AddOrReplace(Named("A"), -1);
    EXPECT_FALSE(StoredValueProbe(kProfiles).KeyExists());
}

// The exit status of a child process that runs body; the parent opens no
// registry connection of this root before the children are done, so none is
// shared across fork.
int ExitStatusOfChild(const std::function<void()>& body)
{
    // The child leaves with _exit, so it runs none of the parent's exit handlers or test teardown.
    // A child killed by a signal is reported as -1.
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The number of registry writes a full save makes, counted on a save that is rolled back.
int WritesOfAFullSave(CNICProfileManager& manager)
{
    int writes = 0;
    // The hook counts every registry write made while the transaction is open. It is cleared
    // before returning, so later writes do not touch the writes local after it is gone.
    RegistryDatabase::SetWriteHook([&writes] { ++writes; });
    {
        RegistryTransaction rolledBack;
        manager.SaveAll(false);
    }
    RegistryDatabase::SetWriteHook(nullptr);
    return writes;
}

TEST_F(CNICProfileManagerTest, SaveCutShortLeavesThePreviousProfiles)
{
    // A status that only the write hook uses, so a save cut short can be told apart from a normal
    // end.
    constexpr int kInterrupted = 42;
    CNICProfile secured = Named("S", "secured");
    secured.UsePrivacy = 1;
    secured.SetPassphrase("MyWirelessPassphrase", 104);
    const std::vector<CNICProfile> previous = {Named("A"), secured, Named("C")};

    // The first child stores A, S and C with S selected, then exits, so the store holds the
    // previous profiles.
    ASSERT_EQ(ExitStatusOfChild([&] {
        CNICProfileManager manager;
        manager.Initialize(kStore);
        for (auto profile = previous.rbegin(); profile != previous.rend(); ++profile)
            manager.AddOrReplace(*profile, -1);
        SelectIndex(manager, 1);
        _exit(0);
    }),
              0);
    // Edits are made in memory only, so they reach the store only through a full save.
    const auto edit = [](CNICProfileManager& manager) {
        manager.Initialize(kStore);
        manager.GetProfile(0).SSID = "changed";
        manager.GetProfile(2).ProfileName = "renamed";
    };
    ASSERT_EQ(ExitStatusOfChild([&] {
        // Counted on a twin: a manager whose save was rolled back no longer matches the store.
        CNICProfileManager twin;
        edit(twin);
        // Half the writes of a full save, for example 20 of 40. The child then exits on the 20th
        // write, partway through the save.
        const int cut = WritesOfAFullSave(twin) / 2;
        CNICProfileManager manager;
        edit(manager);
        // The lambda keeps its own write counter, so counting starts from zero with this save.
        RegistryDatabase::SetWriteHook([cut, writes = 0]() mutable {
            if (++writes == cut)
                _exit(kInterrupted);
        });
        manager.SaveAll(false);
        _exit(0);
    }),
              kInterrupted);

    // The store must show the three previous profiles with 1 selected, and none of the edits.
    CNICProfileManager manager;
    manager.Initialize(kStore);
    ASSERT_EQ(manager.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(manager.GetProfile(i).IsEqual(previous[i])) << i;
    EXPECT_EQ(manager.GetSelectedIndex(), 1);
}

// A profile stored under an earlier key phrase survives the full saves of a
// manager that cannot read its secret, and reads back once the phrase does.
TEST_F(CNICProfileManagerTest, FullSaveKeepsAProfileWhoseSecretCannotBeRead)
{
    // A WPA-PSK profile whose passphrase is stored protected under the default key phrase.
    CNICProfile psk = Named("P", "studio");
    psk.UsePrivacy = 1;
    psk.IsWPAEnabled = 1;
    psk.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    psk.SetPskPassphrase("correct horse");
    {
        CNICProfileManager manager;
        Fill(manager, "A");
        manager.AddOrReplace(psk, -1);
    }
    // P was added last, so it went to the front, 0000. Its stored protected text is kept for
    // comparison.
    const std::string stored = StoredValueProbe(kProfiles + "\\0000").Text("WPAPSKPassphrase");

    // Under another phrase P's secret cannot be read. Adding B makes a full save that must still
    // write P's stored text unchanged, now under 0001.
    SetKeyPhraseSource([] { return std::string("a phrase set later"); });
    {
        CNICProfileManager manager;
        manager.Initialize(kStore);
        ASSERT_TRUE(manager.GetProfile(0).GetUnreadableSecret());
        manager.AddOrReplace(Named("B"), -1);
    }
    EXPECT_EQ(StoredOrder(), "BPA");
    EXPECT_EQ(StoredValueProbe(kProfiles + "\\0001").Text("WPAPSKPassphrase"), stored);

    // With the default source back, P reads back with its passphrase and equals the original
    // profile.
    SetKeyPhraseSource(nullptr);
    CNICProfileManager manager;
    manager.Initialize(kStore);
    std::string passphrase;
    ASSERT_TRUE(manager.GetProfile(1).GetPskPassphrase(passphrase));
    EXPECT_EQ(passphrase, "correct horse");
    EXPECT_TRUE(manager.GetProfile(1).IsEqual(psk));
}

TEST(ProfileStorePathTest, NamesTheApplicationAndTheAdapter)
{
    // The store path joins \Software, a fixed vendor key, the application name and the adapter
    // name with backslashes. Spaces and # in the adapter name are kept as they are.
    EXPECT_EQ(ProfileStorePath("RX40", "MX-10 #2"), "\\Software\\TRELVO, Inc.\\RX40\\MX-10 #2");
}

} // namespace
