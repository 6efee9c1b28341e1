// The adapter object's automatic profile selection and the way it makes a
// profile the working one.
#include "adapter/CNIC.h"

#include "adapter/ZeroConfigControl.h"
#include "platform/Clock.h"
#include "profiles/WepKeyGenerator.h"

#include <algorithm>

namespace {
constexpr std::size_t RandomNameLength = 32;
}

bool CNIC::SetWorkingProfile(const CNICProfile& profile, bool apply)
{
    // With profile policy 0 the set goes ahead inside the connect window, and MakeWorkingProfile
    // then only defers the connect.
    if (IsInConnectWindow() && GetProfilePolicy() != 0)
        return false;
    return MakeWorkingProfile(profile, apply);
}

bool CNIC::MakeWorkingProfile(const CNICProfile& profile, bool apply)
{
    const CNICProfile chosen = profile; // it may be a list entry, which reading the store again replaces
    CNICProfileManager::SetWorkingProfile(chosen, apply);
    // Without apply only the manager's working profile changes; with apply it is also saved to the
    // adapter key and prepared.
    if (apply) {
        chosen.SaveToAdapterKey(AdapterKey());
        PrepareProfile(chosen);
    }
    // Inside the connect window the connect is only flagged in connectDeferred_, and false is
    // returned even though the working profile has already changed.
    if (IsInConnectWindow()) {
        connectDeferred_ = 1;
        return false;
    }
    Connect();
    return true;
}

bool CNIC::AutoSelectStep()
{
    if (!IsPresent() || GetProfilePolicy() == 0 || IsZeroConfigActive())
        return false;
    std::vector<EProfileStatus> previous;
    const bool changed = RateProfiles(previous);
    const int associated = associatedIndex_;
    const int applied = appliedIndex_;
    const bool appliedOutOfRange = appliedOutOfRange_ != 0;
    justApplied_ = -1;
    if (!ChooseAndApply())
        return changed;
    // After an apply, the old associated profile drops to in range. The old applied one drops to
    // none if it was out of range, or to in range otherwise. The newly applied one becomes
    // applied.
    if (associated >= 0)
        SetStatus(associated, ProfileStatusInRange);
    if (applied >= 0)
        SetStatus(applied, appliedOutOfRange ? ProfileStatusNone : ProfileStatusInRange);
    SetStatus(justApplied_, ProfileStatusApplied);
    // Change is judged against the statuses from before rating, so a rating change that the apply
    // undid counts as no change.
    if (previous.size() != static_cast<std::size_t>(CNICProfileManager::Count()))
        return true;
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (GetProfile(static_cast<int>(i)).Status != previous[i])
            return true;
    return false;
}

// An index from before another program's change was read may have left the list.
void CNIC::SetStatus(int index, EProfileStatus status)
{
    if (index >= 0 && index < CNICProfileManager::Count())
        GetProfile(index).Status = status;
}

bool CNIC::IsAssociatedWith(const CNICProfile& profile) const
{
    // A profile using 802.1X counts as unencrypted here even when UsePrivacy is set.
    const bool encrypted = profile.UsePrivacy && !profile.Is8021XEnabled;
    return disconnected == 0 && (profile.NetworkMode == CNICProfile::kInfrastructure) == (infrastructure != 0)
        && encrypted == (privacy != 0) && profile.SSID == networkName;
}

bool CNIC::IsInRange(const CNICProfile& profile) const
{
    if (profile.NetworkMode != CNICProfile::kInfrastructure)
        return true;
    const auto& entries = Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const CNICBSSDescription& entry) {
        return entry.InfrastructureMode() != 0 && entry.SsidText() == profile.SSID
            && (entry.Privacy() != 0) == (profile.UsePrivacy != 0);
    });
}

EProfileStatus CNIC::RateProfile(const CNICProfile& profile, int index)
{
    EProfileStatus status = ProfileStatusNone;
    if (profile.IsChecked) {
        ++checkedCount_;
        if (IsAssociatedWith(profile)) {
            associatedIndex_ = index;
            // The early return keeps an associated profile from becoming applied or a candidate,
            // so associatedIndex_ and appliedIndex_ never name the same profile.
            return ProfileStatusAssociated;
        }
        const CNICProfile& working = GetWorkingProfile();
        // Matching the working profile in mode and SSID makes a profile the applied one; with
        // several matches the last index wins.
        if ((profile.NetworkMode == CNICProfile::kInfrastructure) == (working.NetworkMode == CNICProfile::kInfrastructure)
            && profile.SSID == working.SSID) {
            status = ProfileStatusApplied;
            appliedIndex_ = index;
        }
    }
    if (IsInRange(profile)) {
        if (status == ProfileStatusApplied)
            appliedOutOfRange_ = 0;
        else
            status = ProfileStatusInRange;
    }
    // The candidate is the first checked, in-range profile that is neither associated nor applied.
    if (profile.IsChecked && status == ProfileStatusInRange && candidateIndex_ == -1)
        candidateIndex_ = index;
    return status;
}

bool CNIC::RateProfiles(std::vector<EProfileStatus>& previous)
{
    checkedCount_ = 0;
    candidateIndex_ = appliedIndex_ = associatedIndex_ = -1;
    // Assumed out of range until an applied profile proves to be in range; with nothing applied it
    // is cleared below.
    appliedOutOfRange_ = 1;
    previous.clear();
    bool changed = false;
    for (int i = 0; i < CNICProfileManager::Count(); ++i) {
        CNICProfile& profile = GetProfile(i);
        previous.push_back(profile.Status);
        const EProfileStatus status = RateProfile(profile, i);
        changed = changed || status != profile.Status;
        profile.Status = status;
    }
    if (appliedIndex_ == -1)
        appliedOutOfRange_ = 0;
    return changed;
}

// With no checked profile, a profile for a network that does not exist keeps
// the adapter from joining anything; it is applied only over a saved profile.
void CNIC::ApplyRandomProfileUnlessOneIsInForce()
{
    if (Find(GetWorkingProfile()) < 0)
        return;
    CNICProfile idle;
    idle.NICType = GetModelCode();
    idle.Reset();
    idle.SSID = RandomNetworkName(RandomNameLength);
    SetWorkingProfile(idle, true);
}

void CNIC::ShortenRetryWhileAssociated()
{
    // Example: retryInterval_ 8000 with 1500 ms since the last connect gives 3000, which becomes
    // the interval unless MinimumRetryMs is larger. With 5000 ms elapsed the result is 10000 and
    // nothing changes.
    const std::uint32_t twice = 2 * (Clock::Current().TickCount() - lastConnect_);
    if (twice <= retryInterval_)
        retryInterval_ = std::max(twice, MinimumRetryMs);
}

bool CNIC::ChooseAndApply()
{
    const int applied = appliedIndex_;
    const int associated = associatedIndex_;
    int candidate = candidateIndex_;
    if (checkedCount_ == 0) {
        ApplyRandomProfileUnlessOneIsInForce();
        return false;
    }
    // The working profile matches one checked profile while the adapter is associated with
    // another, so the associated one is applied.
    if (applied >= 0 && associated >= 0)
        return ApplyProfileAt(associated);
    const int first = applied >= 0 ? applied : associated;
    // List order is priority: candidate 1 beats applied 3. Any candidate also wins when the
    // applied profile is out of range, or when nothing is applied or associated.
    if (candidate >= 0 && (appliedOutOfRange_ || first == -1 || candidate < first))
        return ApplyProfileAt(candidate);
    if (associated >= 0) {
        ShortenRetryWhileAssociated();
        return GetProfile(associated).IsEqual(GetWorkingProfile()) ? false : ApplyProfileAt(associated);
    }
    // An unassociated applied profile is given retryInterval_ ms from the last connect before
    // another profile is tried.
    if (applied >= 0 && Clock::Current().TickCount() - lastConnect_ <= retryInterval_)
        return false;
    candidate = NextChecked(applied);
    // When NextChecked finds nothing after applied, the search restarts from -1 and the wait
    // doubles, capped at MaximumRetryMs; below the cap, 4000 becomes 8000.
    if (candidate == -1) {
        candidate = NextChecked(-1);
        retryInterval_ = std::min(retryInterval_ * 2, MaximumRetryMs);
    }
    if (candidate == applied && GetProfile(candidate).IsEqual(GetWorkingProfile()))
        return false;
    return ApplyProfileAt(candidate);
}

bool CNIC::ApplyProfileAt(int index)
{
    if (IsInConnectWindow())
        return false;
    SetStatus(index, ProfileStatusApplied);
    justApplied_ = index;
    SetWorkingProfile(GetProfile(index), true);
    return true;
}
