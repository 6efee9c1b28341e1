// Makes the process behave as another host OS class for one test.
#pragma once
#include "platform/HostOs.h"

#include <cstdlib>

class HostOsScope {
public:
    explicit HostOsScope(const char* name)
    {
        setenv("RX40_HOST_OS", name, 1);
        HostOs::Refresh();
    }
    ~HostOsScope()
    {
        unsetenv("RX40_HOST_OS");
        HostOs::Refresh();
    }
    HostOsScope(const HostOsScope&) = delete;
    HostOsScope& operator=(const HostOsScope&) = delete;
};
