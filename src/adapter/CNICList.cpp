/*
 * Keeps an ordered list of adapter objects in step with the host's adapter keys. Attach stores the
 * owner, re-registers the driver service and rescans once, then the clock's timer rescans every
 * RescanIntervalMs. Each Rescan removes items whose key vanished, creates objects for new keys,
 * selects the first present adapter when none is selected, and compares presence with what was
 * last reported. Items live in a std::list, so selected_, a raw pointer into it, survives inserts
 * and the erasure of other items.
 */
#include "adapter/CNICList.h"

#include "adapter/AdapterKeys.h"
#include "adapter/CService.h"
#include "adapter/ModelRegistry.h"
#include "adapter/NICModelTable.h"
#include "platform/Clock.h"

#include <algorithm>
#include <iterator>

CNICList::~CNICList()
{
    // The timer is stopped first so no Rescan runs on a list being torn down.
    Clock::Current().KillTimers(this);
    selected_ = nullptr;
    items_.clear();
}

CNIC& CNICList::AbsentAdapter()
{
    // One shared object, created on first use, that Selected returns instead of null.
    static CNIC absent;
    return absent;
}

std::unique_ptr<CNIC> CNICList::CreateAdapter(int modelCode) { return ModelRegistry::Create(modelCode); }

bool CNICList::Attach(NotificationSink* owner)
{
    if (!owner)
        return false;
    owner_ = owner;
    CService::ReinstallProtocolDriver();
    Rescan();
    Clock::Current().SetTimer(this, RescanTimerId, RescanIntervalMs, [this] { Rescan(); });
    return true;
}

bool CNICList::RemoveVanished(std::vector<std::string>& keys)
{
    bool removed = false;
    // Each matched key is erased from keys, so on return keys holds only the new ones for AddNew.
    // For example, keys {A,C} with items {A,B}: B is removed and keys becomes {C}.
    for (auto item = items_.begin(); item != items_.end();) {
        const auto listed = std::find(keys.begin(), keys.end(), item->adapter->AdapterKey());
        if (listed != keys.end()) {
            keys.erase(listed);
            ++item;
            continue;
        }
        removed = true;
        // Deselecting before erasing keeps selected_ from pointing at a freed item, and the owner
        // hears of the change.
        if (selected_ == &*item)
            Select(nullptr);
        item = items_.erase(item);
    }
    return removed;
}

void CNICList::InsertByKey(CNICItem item)
{
    const std::string& key = item.adapter->AdapterKey();
    // Inserting before the first greater key keeps the list sorted by key; an equal key goes after
    // the existing ones.
    const auto before = std::find_if(items_.begin(), items_.end(),
                                     [&](const CNICItem& other) { return other.adapter->AdapterKey() > key; });
    items_.insert(before, std::move(item));
}

bool CNICList::AddNew(const std::vector<std::string>& keys)
{
    bool added = false;
    for (const std::string& key : keys) {
        // A code with no factory, or an adapter that fails to attach, is skipped; its key stays
        // out of the list, so the next rescan tries it again.
        std::unique_ptr<CNIC> adapter = CreateAdapter(NICModelTable::SelectModel(key));
        if (!adapter)
            continue;
        adapter->SetProfilePolicy(profilePolicy_);
        if (!adapter->Attach(this, key))
            continue;
        // reportedPresence starts at 0, so an adapter that is already present counts as a presence
        // change in this same rescan.
        InsertByKey({std::move(adapter), 0});
        added = true;
    }
    return added;
}

bool CNICList::UpdatePresence()
{
    bool changed = false;
    for (CNICItem& item : items_) {
        // Presence is held as 0 or 1 and compared with the last reported value, so only
        // transitions notify.
        const std::uint32_t present = item.adapter->IsPresent() ? 1 : 0;
        if (present != item.reportedPresence) {
            item.reportedPresence = present;
            changed = true;
        }
    }
    return changed;
}

bool CNICList::Rescan()
{
    std::vector<std::string> keys = AdapterKeys::List();
    const bool removed = RemoveVanished(keys);
    const bool added = AddNew(keys);
    if (!selected_) {
        const auto present = std::find_if(items_.begin(), items_.end(),
                                          [](const CNICItem& item) { return item.adapter->IsPresent(); });
        if (present != items_.end())
            Select(&*present);
    }
    const bool presenceChanged = UpdatePresence();
    // The list notification is sent before the presence one; the return value reports additions
    // only, not removals.
    if (added || removed)
        SendToOwner(NotifyAdapterList);
    if (presenceChanged)
        SendToOwner(NotifyAdapterPresence);
    return added;
}

CNIC& CNICList::Selected() { return selected_ ? *selected_->adapter : AbsentAdapter(); }

void CNICList::Select(CNICItem* item)
{
    // Reselecting the current item sends nothing.
    if (item == selected_)
        return;
    if (selected_)
        selected_->adapter->EnableNotifications(false);
    selected_ = nullptr;
    // The pointer is looked up in the list, so null or a pointer not in the list leaves nothing
    // selected.
    const auto listed = std::find_if(items_.begin(), items_.end(), [item](const CNICItem& i) { return &i == item; });
    if (listed != items_.end()) {
        selected_ = &*listed;
        selected_->adapter->EnableNotifications(true);
    }
    // The owner gets every code from NotifyStaticRead through NotifyProfileStatus so it rereads
    // all of the newly selected adapter's state.
    for (std::uint32_t code = NotifyStaticRead; code <= NotifyProfileStatus; ++code)
        SendToOwner(code);
}

bool CNICList::SelectIndex(int index)
{
    if (index < 0 || index >= Count())
        return false;
    Select(&*std::next(items_.begin(), index));
    return true;
}

int CNICList::SelectedIndex() const
{
    if (items_.empty())
        return -1;
    int index = 0;
    for (const CNICItem& item : items_) {
        if (&item == selected_)
            return index;
        ++index;
    }
    // Reached only when selected_ is null or not listed, and then it returns Count().
    return index;
}

CNIC* CNICList::AdapterAt(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    return std::next(items_.begin(), index)->adapter.get();
}

void CNICList::SetAdaptersProfilePolicy(std::int32_t policy)
{
    // Before Attach the policy is stored for the adapters AddNew creates; after it, only the
    // selected adapter (or the absent one) gets it.
    if (owner_)
        Selected().SetProfilePolicy(policy);
    else
        profilePolicy_ = policy;
}

bool CNICList::DisplayName(const CNIC& adapter, bool withPrefix, std::string& name)
{
    return AdapterKeys::DisplayName(adapter.AdapterKey(), adapter.DeviceName(), withPrefix, name);
}

void CNICList::OnNotification(std::uint32_t code)
{
    // Codes outside NotifyStaticRead..NotifyHostIp are not passed on.
    if (code >= NotifyStaticRead && code <= NotifyHostIp)
        SendToOwner(code);
}

void CNICList::SendToOwner(std::uint32_t code)
{
    if (owner_)
        owner_->OnNotification(code);
}
