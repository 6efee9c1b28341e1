/*
 * Builds the adapter list with every model registered and this session as the list's notification
 * sink, then finds adapters in it by device name, optionally requiring that the adapter be
 * present.
 */
#include "ctl/AdapterSession.h"

#include "models/Models.h"

#include <cstdio>

AdapterSession::AdapterSession()
{
    // Registration runs before Attach, so the list is attached with every model already known.
    RegisterModels();
    list_.Attach(this);
}

CNIC* AdapterSession::Find(const std::string& name)
{
    // Linear search in list order; with duplicate names the first match wins.
    for (int i = 0; i < list_.Count(); ++i)
        if (list_.AdapterAt(i)->DeviceName() == name)
            return list_.AdapterAt(i);
    std::fprintf(stderr, "rx40ctl: no adapter named %s\n", name.c_str());
    return nullptr;
}

CNIC* AdapterSession::FindPresent(const std::string& name)
{
    // An empty name means the first present adapter in list order.
    if (name.empty()) {
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.AdapterAt(i)->IsPresent())
                return list_.AdapterAt(i);
        std::fprintf(stderr, "rx40ctl: no adapter is present\n");
        return nullptr;
    }
    CNIC* nic = Find(name);
    if (nic && !nic->IsPresent()) {
        std::fprintf(stderr, "rx40ctl: adapter %s is not present\n", name.c_str());
        return nullptr;
    }
    return nic;
}
