// The adapters as the window sees them: every model registered,
// the adapter list attached and its first monitor tick run.
#pragma once
#include "adapter/CNICList.h"

#include <string>

class AdapterSession : public NotificationSink {
public:
    AdapterSession();
    CNICList& List() { return list_; }
    // The adapter whose name (from its key) is name; null, with a message on stderr, when none is.
    CNIC* Find(const std::string& name);
    // The adapter named, or the first present one when the name is empty;
    // null, with a message on stderr, when it is not there or not present.
    CNIC* FindPresent(const std::string& name);
    void OnNotification(std::uint32_t) override {}

private:
    CNICList list_;
};
