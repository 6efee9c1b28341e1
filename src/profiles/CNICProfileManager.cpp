#include "profiles/CNICProfileManager.h"

#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"
#include "profiles/StoredValues.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr std::int32_t kProfilePolicyMax = 2;

// The store's keys and values.
constexpr const char* kProfilesKey = "Profiles";
constexpr const char* kWorkingProfileKey = "Working Profile";
constexpr const char* kSelectedProfile = "Selected Profile";
constexpr const char* kProfilePolicy = "ProfilePolicy";
constexpr const char* kChangeCount = "Change Count";

bool IsProfilePolicy(std::int32_t value) { return value >= 0 && value <= kProfilePolicyMax; }

// Counts on past the largest number without overflowing.
std::int32_t NextCount(std::int32_t count) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1); }

} // namespace

std::string ProfileStorePath(const std::string& applicationName, const std::string& adapterName)
{
    return "\\Software\\TRELVO, Inc.\\" + applicationName + "\\" + adapterName;
}

// Only what this program changed is written: the list another program saved
// meanwhile stays as it is.
CNICProfileManager::~CNICProfileManager()
{
    if (unsaved_ != UnsavedNothing)
        SaveUnsaved();
}

void CNICProfileManager::Initialize(const std::string& storePath)
{
    if (!storePath_.empty() || storePath.empty())
        return;
    storePath_ = storePath;
    LoadWorkingHook(workingProfile_);
    LoadTemplateHook(templateProfile_);
    Reload();
}

// Everything from one state of the store, even while another program saves it.
void CNICProfileManager::Reload()
{
    RegistryTransaction snapshot;
    changeCount_ = StoredChangeCount();
    profiles_.clear();
    selectedIndex_ = -1;
    LoadAll();
    LoadAppliedWorkingProfile();
    unsaved_ = UnsavedNothing;
    stored_ = StoredList{.count = stored_.count};
}

bool CNICProfileManager::ReloadIfChangedElsewhere()
{
    if (storePath_.empty() || StoredChangeCount() == changeCount_)
        return false;
    Reload();
    return true;
}

void CNICProfileManager::LoadAppliedWorkingProfile()
{
    CNICProfile stored;
    if (!stored.Load(WorkingProfileKey()))
        return;
    workingProfile_ = std::move(stored);
    workingApplied_ = true;
}

// Without a store the change stays in memory. With one, the registry group
// makes reading the store again, the change and its save one step that no
// other program's save can come between.
void CNICProfileManager::Change(const std::function<unsigned(bool reloaded)>& change)
{
    if (storePath_.empty()) {
        unsaved_ |= change(false);
        return;
    }
    RegistryTransaction group;
    const bool reloaded = ReloadIfChangedElsewhere();
    const unsigned changed = change(reloaded);
    if (changed == UnsavedNothing)
        return;
    unsaved_ |= changed;
    const std::int32_t countBefore = changeCount_;
    const StoredList storedBefore = stored_;
    if (SaveUnsaved() && group.Commit())
        return;
    changeCount_ = countBefore;
    stored_ = storedBefore;
    unsaved_ |= changed;
}

CNICProfileManager::StoredList CNICProfileManager::StoredList::Widened(std::size_t first, std::size_t end) const
{
    StoredList widened = *this;
    const bool none = changedFirst == changedEnd;
    widened.changedFirst = none ? first : std::min(changedFirst, first);
    widened.changedEnd = none ? end : std::max(changedEnd, end);
    return widened;
}

// Only a lone insertion or removal on a store laid out as saved shifts keys;
// anything else counts as every entry from index on changed.
unsigned CNICProfileManager::ListShifted(std::size_t index, int by)
{
    const bool alone = stored_.count >= 0 && stored_.shift == 0 && stored_.changedFirst == stored_.changedEnd
        && index <= static_cast<std::size_t>(stored_.count);
    if (!alone)
        return ListChanged(index, profiles_.size());
    stored_.shift = by;
    stored_.shiftFrom = by > 0 ? index : index + 1;
    return by > 0 ? ListChanged(index, index + 1) : UnsavedList;
}

unsigned CNICProfileManager::ListChanged(std::size_t first, std::size_t end)
{
    stored_ = stored_.Widened(first, end);
    return UnsavedList;
}

void CNICProfileManager::LoadWorkingHook(CNICProfile&) {}

void CNICProfileManager::LoadTemplateHook(CNICProfile&) {}

std::string CNICProfileManager::ProfilesKey() const { return storePath_ + "\\" + kProfilesKey; }

std::string CNICProfileManager::WorkingProfileKey() const { return storePath_ + "\\" + kWorkingProfileKey; }

// A store that has never been saved counts 0.
std::int32_t CNICProfileManager::StoredChangeCount() const
{
    std::int32_t count = 0;
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    if (registry.OpenForRead(ProfilesKey()))
        ReadNumberIfPresent(registry, kChangeCount, count);
    return count;
}

// Subkeys are named by list index as four decimal digits.
std::string CNICProfileManager::ProfileKeyName(std::size_t index)
{
    char name[24];
    std::snprintf(name, sizeof name, "%04zu", index);
    return name;
}

std::string CNICProfileManager::ProfileKey(std::size_t index) const { return ProfilesKey() + "\\" + ProfileKeyName(index); }

// A stored selection is taken without a range test; a policy out of range is ignored.
bool CNICProfileManager::LoadAll()
{
    // One group for all the reads: they see one state of the store, even while
    // another process saves it, and run as one database transaction. Nothing
    // is written, so nothing is committed.
    RegistryTransaction snapshot;
    std::vector<std::string> names;
    const bool listWasEmpty = profiles_.empty();
    stored_.count = -1;
    {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (!registry.OpenForRead(ProfilesKey()))
            return false;
        if (registry.ValueExists(kProfilePolicy) && IsProfilePolicy(registry.ReadNumber(kProfilePolicy)))
            profilePolicy_ = registry.ReadNumber(kProfilePolicy);
        ReadNumberIfPresent(registry, kSelectedProfile, selectedIndex_);
        registry.ListSubkeys(names);
        if (listWasEmpty && IsLaidOutAsSaved(names, registry))
            stored_.count = static_cast<int>(names.size());
    }
    // A profile that cannot be read keeps its defaults.
    for (const std::string& name : names) {
        CNICProfile profile;
        profile.Load(ProfilesKey() + "\\" + name);
        profiles_.push_back(std::move(profile));
    }
    return true;
}

// As a full save leaves the store: the profile keys are 0000 on in
// enumeration order and the "Profiles" key holds the settings alone, in the
// order they are written.
bool CNICProfileManager::IsLaidOutAsSaved(const std::vector<std::string>& subkeys, CRegistry& profilesKey)
{
    for (std::size_t i = 0; i < subkeys.size(); ++i)
        if (subkeys[i] != ProfileKeyName(i))
            return false;
    std::vector<std::string> values;
    profilesKey.ListValues(values);
    return values == std::vector<std::string>{kSelectedProfile, kProfilePolicy, kChangeCount};
}

bool CNICProfileManager::SaveAll(bool settingsOnly) { return Save(settingsOnly ? ListWrite::None : ListWrite::All); }

// A changed list is written key by key when the store is laid out as a full
// save leaves it, which gives the same store; otherwise whole.
bool CNICProfileManager::SaveUnsaved()
{
    if ((unsaved_ & UnsavedList) == 0)
        return Save(ListWrite::None);
    return Save(stored_.count < 0 ? ListWrite::All : ListWrite::Changed);
}

bool CNICProfileManager::Save(ListWrite what)
{
    if (storePath_.empty())
        return false;
    // A crash in the middle leaves the previous store, never a half-written one.
    RegistryTransaction group;
    // Another program saved since this manager read the store: writing now
    // would undo its changes.
    if (StoredChangeCount() != changeCount_)
        return false;
    if (what == ListWrite::All) {
        CRegistry registry;
        registry.SetRoot(HKEY_CURRENT_USER);
        if (registry.KeyExists(storePath_))
            registry.DeleteKey(ProfilesKey());
    }
    const std::int32_t changeCount = NextCount(changeCount_);
    if (!WriteSettings(changeCount))
        return false;
    if (what == ListWrite::All)
        for (std::size_t i = 0; i < profiles_.size(); ++i)
            profiles_[i].Save(ProfileKey(i));
    if (what == ListWrite::Changed && !WriteChangedProfiles())
        return false;
    if (unsaved_ & UnsavedWorking)
        WriteWorkingProfile();
    if (!group.Commit())
        return false;
    changeCount_ = changeCount;
    if (what != ListWrite::None)
        stored_ = StoredList{.count = Count()};
    unsaved_ &= what == ListWrite::None ? UnsavedList : UnsavedNothing;
    return true;
}

// Each changed entry replaces its key whole, as a full save writes it into an
// empty one. Entries past the stored keys are new; keys past the list are gone.
bool CNICProfileManager::WriteChangedProfiles() const
{
    if (!ShiftStoredKeys())
        return false;
    const auto storedCount = static_cast<std::size_t>(stored_.count + stored_.shift);
    const StoredList written = storedCount < profiles_.size() ? stored_.Widened(storedCount, profiles_.size()) : stored_;
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    for (std::size_t i = written.changedFirst; i < std::min(written.changedEnd, profiles_.size()); ++i) {
        registry.DeleteKey(ProfileKey(i));
        profiles_[i].Save(ProfileKey(i));
    }
    for (std::size_t i = profiles_.size(); i < storedCount; ++i)
        registry.DeleteKey(ProfileKey(i));
    return true;
}

// The keys an insertion or removal moved are renamed, not rewritten, working
// from the end that frees the next name first; a removed entry's key goes first.
bool CNICProfileManager::ShiftStoredKeys() const
{
    if (stored_.shift == 0)
        return true;
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    if (!registry.Open(ProfilesKey(), true))
        return false;
    const auto count = static_cast<std::size_t>(stored_.count);
    const std::size_t from = stored_.shiftFrom;
    if (stored_.shift < 0 && !registry.DeleteKey(ProfileKeyName(from - 1)))
        return false;
    for (std::size_t k = 0; k < count - from; ++k) {
        const std::size_t i = stored_.shift > 0 ? count - 1 - k : from + k;
        const std::size_t to = stored_.shift > 0 ? i + 1 : i - 1;
        if (!registry.RenameKey(ProfileKeyName(i), ProfileKeyName(to)))
            return false;
    }
    return true;
}

bool CNICProfileManager::WriteSettings(std::int32_t changeCount) const
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    return registry.Open(ProfilesKey(), true) && registry.WriteNumber(kSelectedProfile, selectedIndex_)
        && registry.WriteNumber(kProfilePolicy, profilePolicy_) && registry.WriteNumber(kChangeCount, changeCount);
}

// The key holds this profile's values alone.
void CNICProfileManager::WriteWorkingProfile() const
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    registry.DeleteKey(WorkingProfileKey());
    workingProfile_.Save(WorkingProfileKey());
}

// Keeps the most recently used profile at the top while automatic selection is off.
bool CNICProfileManager::SetWorkingProfile(const CNICProfile& profile, bool apply)
{
    const CNICProfile chosen = profile; // it may be a list entry, which reading the store again replaces
    Change([&](bool) -> unsigned {
        workingProfile_ = chosen;
        workingApplied_ = workingApplied_ || apply;
        unsigned changed = apply ? UnsavedWorking : UnsavedNothing;
        const int index = profilePolicy_ == 0 ? Find(chosen) : -1;
        if (index > 0) {
            MoveEntry(index, 0);
            changed |= ListChanged(0, static_cast<std::size_t>(index) + 1);
        }
        return changed;
    });
    return true;
}

void CNICProfileManager::SetProfilePolicy(std::int32_t value)
{
    if (value == profilePolicy_ || !IsProfilePolicy(value))
        return;
    Change([&](bool) -> unsigned {
        if (value == profilePolicy_)
            return UnsavedNothing;
        profilePolicy_ = value;
        return UnsavedSettings;
    });
}

// The entry moved is the one the caller saw at from, wherever another
// program's change has put it.
bool CNICProfileManager::Move(int from, int to)
{
    if (!IsListIndex(from) || !IsListIndex(to))
        return false;
    if (from == to)
        return true;
    const CNICProfile entry = profiles_[from];
    bool moved = false;
    Change([&](bool reloaded) -> unsigned {
        const int source = reloaded ? Find(entry) : from;
        moved = IsListIndex(source) && IsListIndex(to);
        if (!moved)
            return UnsavedNothing;
        MoveEntry(source, to);
        return ListChanged(static_cast<std::size_t>(std::min(source, to)), static_cast<std::size_t>(std::max(source, to)) + 1);
    });
    return moved;
}

// The selection follows the entries it was on.
void CNICProfileManager::MoveEntry(int from, int to)
{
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
    const CNICProfile chosen = profile;
    Change([&](bool) -> unsigned {
        const int index = Find(chosen);
        if (index == selectedIndex_)
            return UnsavedNothing;
        selectedIndex_ = index;
        return UnsavedSettings;
    });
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
    const CNICProfile deleted = profile;
    Change([&](bool) -> unsigned {
        const int index = Find(deleted);
        if (index == -1)
            return UnsavedNothing;
        profiles_.erase(profiles_.begin() + index);
        selectedIndex_ = index < Count() ? index : Count() - 1;
        return ListShifted(static_cast<std::size_t>(index), -1);
    });
}

bool CNICProfileManager::Validate(const CNICProfile&, int) { return true; }

// The entry replaced at index is the one the caller saw there, wherever
// another program's change has put it.
int CNICProfileManager::AddOrReplace(const CNICProfile& profile, int index)
{
    Validate(profile, 1);
    const CNICProfile added = profile;
    const std::optional<CNICProfile> replaced = IsListIndex(index) ? std::optional(profiles_[index]) : std::nullopt;
    Change([&](bool reloaded) -> unsigned {
        const int at = reloaded && replaced ? Find(*replaced) : index;
        selectedIndex_ = IsListIndex(at) ? at : Find(added);
        if (selectedIndex_ == -1) {
            profiles_.insert(profiles_.begin(), added);
            selectedIndex_ = 0;
            return ListShifted(0, 1);
        }
        profiles_[selectedIndex_] = added;
        return ListChanged(static_cast<std::size_t>(selectedIndex_), static_cast<std::size_t>(selectedIndex_) + 1);
    });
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
    int at = index;
    Change([&](bool) -> unsigned {
        if (!IsListIndex(at))
            at = Count();
        profiles_.emplace(profiles_.begin() + at);
        selectedIndex_ = at;
        return ListShifted(static_cast<std::size_t>(at), 1);
    });
    return profiles_[at];
}

int CNICProfileManager::NextChecked(int after) const
{
    const std::size_t start = after < 0 ? 0 : static_cast<std::size_t>(after) + 1;
    for (std::size_t i = start; i < profiles_.size(); ++i)
        if (profiles_[i].IsChecked)
            return static_cast<int>(i);
    return -1;
}
