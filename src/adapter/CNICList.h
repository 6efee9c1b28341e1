// The adapter list: finds the host's network adapters, creates an adapter
// object for each supported one, keeps the list current every two seconds,
// tracks the selected adapter and relays the adapters' notifications.
#pragma once
#include "adapter/CNIC.h"
#include "adapter/Notification.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CNICList : public NotificationSink {
public:
    static constexpr std::uint32_t RescanTimerId = 0x65746544; // 'Dete'
    static constexpr std::uint32_t RescanIntervalMs = 2000;

    struct CNICItem {
        std::unique_ptr<CNIC> adapter;
        std::uint32_t reportedPresence = 0;
    };

    CNICList() = default;
    ~CNICList() override;
    CNICList(const CNICList&) = delete;
    CNICList& operator=(const CNICList&) = delete;

    // Re-registers the protocol driver, reads the adapters and starts the rescan timer.
    bool Attach(NotificationSink* owner);
    // Whether entries were added.
    bool Rescan();

    // The selected adapter, or the built-in absent adapter: never null.
    CNIC& Selected();
    void Select(CNICItem* item);
    bool SelectIndex(int index);
    // -1 for an empty list, the count when nothing is selected.
    int SelectedIndex() const;
    int Count() const { return static_cast<int>(items_.size()); }
    CNIC* AdapterAt(int index);
    void SetAdaptersProfilePolicy(std::int32_t policy);
    // The adapter's name as the user sees it; false when it has no description.
    static bool DisplayName(const CNIC& adapter, bool withPrefix, std::string& name);
    // The adapter that stands for none: never attached, never present.
    static CNIC& AbsentAdapter();

    // Relays an adapter's notification to the owner.
    void OnNotification(std::uint32_t code) override;

    // Makes the adapter object for a model code; none for an unsupported one.
    static std::unique_ptr<CNIC> CreateAdapter(int modelCode);

private:
    void SendToOwner(std::uint32_t code);
    bool RemoveVanished(std::vector<std::string>& keys);
    bool AddNew(const std::vector<std::string>& keys);
    void InsertByKey(CNICItem item);
    bool UpdatePresence();

    std::int32_t profilePolicy_ = 0;
    NotificationSink* owner_ = nullptr;
    CNICItem* selected_ = nullptr;
    std::list<CNICItem> items_;
};
