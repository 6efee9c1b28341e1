#include "profiles/CNICProfileManager.h"

#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"
#include "profiles/StoredValues.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kProfilePolicyMax = 2;

bool IsProfilePolicy(std::int32_t value) { return value >= 0 && value <= kProfilePolicyMax; }

} // namespace

std::string ProfileStorePath(const std::string& applicationName, const std::string& adapterName)
{
    return "\\Software\\TRELVO, Inc.\\" + applicationName + "\\" + adapterName;
}

CNICProfileManager::~CNICProfileManager() { SaveAll(false); }

void CNICProfileManager::Initialize(const std::string& storePath)
{
    if (!storePath_.empty() || storePath.empty())
        return;
    storePath_ = storePath;
    LoadWorkingHook(workingProfile_);
    LoadTemplateHook(templateProfile_);
    profiles_.clear();
    LoadAll();
}

void CNICProfileManager::LoadWorkingHook(CNICProfile&) {}

void CNICProfileManager::LoadTemplateHook(CNICProfile&) {}

std::string CNICProfileManager::ProfilesKey() const { return storePath_ + "\\Profiles"; }

// Subkeys are named by list index as four decimal digits.
std::string CNICProfileManager::ProfileKey(std::size_t index) const
{
    char name[24];
    std::snprintf(name, sizeof name, "\\%04zu", index);
    return ProfilesKey() + name;
}

// A stored selection is taken without a range test; a policy out of range is ignored.
bool CNICProfileManager::LoadAll()
{
    // One group for all the reads: they see one state of the store, even while
    // another process saves it, and run as one database transaction. Nothing
    // is written, so nothing is committed.
    RegistryTransaction snapshot;
    std::vector<std::string> names;
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (!registry.OpenForRead(ProfilesKey()))
            return false;
        if (registry.ValueExists("ProfilePolicy") && IsProfilePolicy(registry.ReadNumber("ProfilePolicy")))
            profilePolicy_ = registry.ReadNumber("ProfilePolicy");
        ReadNumberIfPresent(registry, "Selected Profile", selectedIndex_);
        registry.ListSubkeys(names);
    }
    // A profile that cannot be read keeps its defaults.
    for (const std::string& name : names) {
        CNICProfile profile;
        profile.Load(ProfilesKey() + "\\" + name);
        profiles_.push_back(std::move(profile));
    }
    return true;
}

bool CNICProfileManager::SaveAll(bool settingsOnly)
{
    if (storePath_.empty())
        return false;
    // A crash in the middle leaves the previous store, never a half-written one.
    RegistryTransaction group;
    if (!settingsOnly) {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (registry.KeyExists(storePath_))
            registry.DeleteKey(ProfilesKey());
    }
    WriteSettings();
    if (!settingsOnly)
        for (std::size_t i = 0; i < profiles_.size(); ++i)
            profiles_[i].Save(ProfileKey(i));
    return group.Commit();
}

void CNICProfileManager::WriteSettings() const
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    if (!registry.Open(ProfilesKey(), true))
        return;
    registry.WriteNumber("Selected Profile", selectedIndex_);
    registry.WriteNumber("ProfilePolicy", profilePolicy_);
}

// Keeps the most recently used profile at the top while automatic selection is off.
bool CNICProfileManager::SetWorkingProfile(const CNICProfile& profile, bool)
{
    workingProfile_ = profile;
    if (profilePolicy_ == 0) {
        const int index = Find(profile);
        if (index != -1)
            Move(index, 0);
    }
    return true;
}

void CNICProfileManager::SetProfilePolicy(std::int32_t value)
{
    if (value == profilePolicy_ || !IsProfilePolicy(value))
        return;
    profilePolicy_ = value;
    if (!storePath_.empty())
        SaveAll(true);
}

// The selection follows the entries it was on.
bool CNICProfileManager::Move(int from, int to)
{
    if (!IsListIndex(from) || !IsListIndex(to))
        return false;
    if (from == to)
        return true;
    CNICProfile moved = std::move(profiles_[from]);
    profiles_.erase(profiles_.begin() + from);
    profiles_.insert(profiles_.begin() + to, std::move(moved));
    if (selectedIndex_ != -1 && selectedIndex_ >= std::min(from, to) && selectedIndex_ <= std::max(from, to)) {
        if (selectedIndex_ == from)
            selectedIndex_ = to;
        else if (to < from)
            ++selectedIndex_;
        else
            --selectedIndex_;
    }
    SaveAll(false);
    return true;
}

int CNICProfileManager::FindByModeAndSsid(std::int32_t networkMode, const std::string& ssid, int start) const
{
    for (int i = std::max(start, 0); i < Count(); ++i)
        if (profiles_[i].NetworkMode == networkMode && profiles_[i].SSID == ssid)
            return i;
    return -1;
}

int CNICProfileManager::FindByName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (profiles_[i].ProfileName == name)
            return i;
    return -1;
}

int CNICProfileManager::Find(const CNICProfile& profile)
{
    Validate(profile, 1);
    if (!profile.ProfileName.empty())
        return FindByName(profile.ProfileName);
    return FindByModeAndSsid(profile.NetworkMode, profile.SSID, 0);
}

int CNICProfileManager::Select(const CNICProfile& profile)
{
    Validate(profile, 1);
    const int index = Find(profile);
    if (index != selectedIndex_) {
        selectedIndex_ = index;
        SaveAll(true);
    }
    return selectedIndex_;
}

CNICProfile& CNICProfileManager::GetWorkingProfile() { return workingProfile_; }

CNICProfile& CNICProfileManager::GetTemplateProfile() { return templateProfile_; }

CNICProfile& CNICProfileManager::GetSelectedProfile()
{
    return IsListIndex(selectedIndex_) ? profiles_[selectedIndex_] : workingProfile_;
}

// The selection moves to the entry that takes the deleted one's place, or to
// the new last entry.
void CNICProfileManager::Delete(const CNICProfile& profile)
{
    const int index = Find(profile);
    if (index == -1)
        return;
    profiles_.erase(profiles_.begin() + index);
    selectedIndex_ = index < Count() ? index : Count() - 1;
    SaveAll(false);
}

bool CNICProfileManager::Validate(const CNICProfile&, int) { return true; }

int CNICProfileManager::AddOrReplace(const CNICProfile& profile, int index)
{
    Validate(profile, 1);
    selectedIndex_ = IsListIndex(index) ? index : Find(profile);
    if (selectedIndex_ == -1) {
        profiles_.insert(profiles_.begin(), profile);
        selectedIndex_ = 0;
    } else {
        profiles_[selectedIndex_] = profile;
    }
    SaveAll(false);
    return selectedIndex_;
}

int CNICProfileManager::Count() const { return static_cast<int>(profiles_.size()); }

CNICProfile& CNICProfileManager::GetProfile(int index)
{
    if (IsListIndex(index))
        return profiles_[index];
    if (profiles_.empty())
        profiles_.emplace_back();
    return profiles_.front();
}

// An index outside the list appends.
CNICProfile& CNICProfileManager::InsertDefault(int index)
{
    if (IsListIndex(index)) {
        profiles_.emplace(profiles_.begin() + index);
    } else {
        index = Count();
        profiles_.emplace_back();
    }
    selectedIndex_ = index;
    SaveAll(false);
    return profiles_[index];
}

int CNICProfileManager::NextChecked(int after) const
{
    const std::size_t start = after < 0 ? 0 : static_cast<std::size_t>(after) + 1;
    for (std::size_t i = start; i < profiles_.size(); ++i)
        if (profiles_[i].IsChecked)
            return static_cast<int>(i);
    return -1;
}
