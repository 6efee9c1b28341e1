// The profiles of one adapter: the ordered list of saved profiles, the
// selected one, the working profile, a template and the profile policy, all
// kept under the current user's part of the registry. The adapter object
// derives from it and overrides the hooks and SetWorkingProfile.
//
// Several programs share the store (the window and rx40ctl): every save also
// counts up a change count in it, so each sees when another saved. A change
// made through the manager first reads the store again when another program
// saved since, then applies itself to what it read; a save never writes over
// changes this manager has not read. Such a change writes only the profile
// keys it changed, which leaves the store as a full save would; a store not
// laid out as a full save leaves it is saved whole. An edit made through a
// reference the manager hands out reaches the store with the next save that
// writes that entry's key (a full save writes all). The last applied working
// profile is kept in the store as well, so that every program applies the
// same one.
#pragma once
#include "profiles/CNICProfile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CRegistry;

// "\Software\TRELVO, Inc.\<application>\<adapter>": where an adapter's profiles live.
std::string ProfileStorePath(const std::string& applicationName, const std::string& adapterName);

class CNICProfileManager {
public:
    CNICProfileManager() = default;
    CNICProfileManager(const CNICProfileManager&) = delete;
    CNICProfileManager& operator=(const CNICProfileManager&) = delete;

    // Fills the working profile (the adapter reads its own key); empty here.
    virtual void LoadWorkingHook(CNICProfile& working);
    virtual void LoadTemplateHook(CNICProfile& profileTemplate);
    // Appends the stored profiles to the list; reads the policy and selection.
    virtual bool LoadAll();
    // Writes the selection and policy (and a working profile applied since the
    // last save); unless settingsOnly, also replaces the stored profiles by the
    // list, renumbered from 0000. All or nothing; false without writing when
    // another program saved since this manager last read the store.
    virtual bool SaveAll(bool settingsOnly);
    // With policy 0 a listed profile moves to the top of the list. An applied
    // profile is stored as the working profile every program sees.
    virtual bool SetWorkingProfile(const CNICProfile& profile, bool apply);
    virtual void SetProfilePolicy(std::int32_t value);
    virtual bool Move(int from, int to);
    virtual int FindByModeAndSsid(std::int32_t networkMode, const std::string& ssid, int start) const;
    virtual int FindByName(const std::string& name) const;
    // By name, or for a profile without a name by network mode and SSID.
    virtual int Find(const CNICProfile& profile);
    virtual int Select(const CNICProfile& profile);
    virtual CNICProfile& GetWorkingProfile();
    virtual CNICProfile& GetTemplateProfile();
    // The selected list entry, or the working profile when none is selected.
    virtual CNICProfile& GetSelectedProfile();
    virtual void Delete(const CNICProfile& profile);
    // A hook for the adapter; always true here.
    virtual bool Validate(const CNICProfile& profile, int flag);
    // Replaces the entry at index, or the one Find gives, else inserts the
    // profile at the top; the entry becomes selected. Returns its index.
    virtual int AddOrReplace(const CNICProfile& profile, int index);
    virtual int Count() const;
    // Entry 0 stands in for an index outside the list (a default profile is
    // added to an empty list).
    virtual CNICProfile& GetProfile(int index);
    virtual CNICProfile& InsertDefault(int index);
    // Saves what was changed through the manager and could not be saved yet.
    virtual ~CNICProfileManager();

    // Sets the store path once and loads the profiles.
    void Initialize(const std::string& storePath);
    std::int32_t GetProfilePolicy() const { return profilePolicy_; }
    int GetSelectedIndex() const { return selectedIndex_; }
    // The next checked profile after the given index (from 0 when negative), or -1.
    int NextChecked(int after) const;
    // When another program saved the store since this manager last read or
    // wrote it, reads the list, selection, policy and working profile again; true then.
    bool ReloadIfChangedElsewhere();
    // The working profile is one some program applied: this one, or another
    // whose stored working profile this one read. False for the profile the
    // hooks made up at start.
    bool HasAppliedWorkingProfile() const { return workingApplied_; }

private:
    // What a change left to be saved.
    enum Unsaved : unsigned { UnsavedNothing = 0, UnsavedSettings = 1, UnsavedList = 2, UnsavedWorking = 4 };
    // Which profile keys a save writes.
    enum class ListWrite { None, Changed, All };
    // What the store's profile keys hold against the list.
    struct StoredList {
        // Keys 0000 on, one per entry as last read or written, under a
        // "Profiles" key holding the settings alone; -1 when not so laid out.
        int count = -1;
        // The entries changed since: [changedFirst, changedEnd).
        std::size_t changedFirst = 0;
        std::size_t changedEnd = 0;
        // One insertion (+1) or removal (-1) since: the stored keys from
        // shiftFrom on now belong to the entries shift places away.
        int shift = 0;
        std::size_t shiftFrom = 0;
        // With the entries [first, end) changed as well.
        StoredList Widened(std::size_t first, std::size_t end) const;
    };
    // Runs a change on the store as it is now, inside one registry group, and
    // saves what it reports changed. The change is told whether the store was
    // read again first (list indices taken before then may have moved).
    void Change(const std::function<unsigned(bool reloaded)>& change);
    void Reload();
    // Records that the entries [first, end) changed; returns UnsavedList.
    unsigned ListChanged(std::size_t first, std::size_t end);
    // Records an entry inserted (by +1) or removed (by -1) at index; returns UnsavedList.
    unsigned ListShifted(std::size_t index, int by);
    bool SaveUnsaved();
    bool Save(ListWrite what);
    static bool IsLaidOutAsSaved(const std::vector<std::string>& subkeys, CRegistry& profilesKey);
    bool WriteChangedProfiles() const;
    bool ShiftStoredKeys() const;
    void LoadAppliedWorkingProfile();
    bool IsListIndex(int index) const { return index >= 0 && index < Count(); }
    void MoveEntry(int from, int to);
    std::string ProfilesKey() const;
    std::string ProfileKey(std::size_t index) const;
    static std::string ProfileKeyName(std::size_t index);
    std::string WorkingProfileKey() const;
    std::int32_t StoredChangeCount() const;
    bool WriteSettings(std::int32_t changeCount) const;
    void WriteWorkingProfile() const;

    std::int32_t selectedIndex_ = -1;
    std::string storePath_;
    CNICProfile workingProfile_;
    CNICProfile templateProfile_;
    std::vector<CNICProfile> profiles_;
    std::int32_t profilePolicy_ = 0;
    // The store's change count as this manager last read or wrote it.
    std::int32_t changeCount_ = 0;
    unsigned unsaved_ = UnsavedNothing;
    StoredList stored_;
    bool workingApplied_ = false;
};
