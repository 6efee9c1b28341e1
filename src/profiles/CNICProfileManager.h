// The profiles of one adapter: the ordered list of saved profiles, the
// selected one, the working profile, a template and the profile policy, all
// kept under the current user's part of the registry. The adapter object
// derives from it and overrides the hooks and SetWorkingProfile.
#pragma once
#include "profiles/CNICProfile.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Writes the selection and policy; unless settingsOnly, also replaces the
    // stored profiles by the list, renumbered from 0000. All or nothing.
    virtual bool SaveAll(bool settingsOnly);
    // With policy 0 a listed profile moves to the top of the list.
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
    // Saves everything once more.
    virtual ~CNICProfileManager();

    // Sets the store path once and loads the profiles.
    void Initialize(const std::string& storePath);
    std::int32_t GetProfilePolicy() const { return profilePolicy_; }
    int GetSelectedIndex() const { return selectedIndex_; }
    // The next checked profile after the given index (from 0 when negative), or -1.
    int NextChecked(int after) const;

private:
    bool IsListIndex(int index) const { return index >= 0 && index < Count(); }
    std::string ProfilesKey() const;
    std::string ProfileKey(std::size_t index) const;
    void WriteSettings() const;
    void ReplaceStoredProfiles() const;

    std::int32_t selectedIndex_ = -1;
    std::string storePath_;
    CNICProfile workingProfile_;
    CNICProfile templateProfile_;
    std::vector<CNICProfile> profiles_;
    std::int32_t profilePolicy_ = 0;
};
