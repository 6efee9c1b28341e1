// The adapter's host IP configuration: where the host keeps the adapter's
// TCP/IP settings, read on every monitor tick, and a profile's IP part
// written there on connect.
#pragma once
#include "profiles/CNICProfileIPSetting.h"

#include <string>

class CNICIPSetting {
public:
    virtual ~CNICIPSetting() = default;

    // Once: derives the adapter name and reads the adapter's hardware id.
    bool SetAdapterKey(const std::string& adapterKey);
    // The host's present settings of the adapter, read again.
    const CNICProfileIPSetting& ReadHostIpSettings();
    // True when settings were written and the device restarted; the connect then stops there.
    bool ApplyHostIpSettings(const CNICProfileIPSetting& settings);
    // Whether the host lists the adapter among its IP adapters: its driver is serving it.
    bool IsKnownToHost() const;

    const std::string& IpAdapterName() const { return adapterName_; }
    const std::string& MatchingDeviceId() const { return matchingDeviceId_; }

private:
    std::string adapterName_;
    std::string matchingDeviceId_;
    CNICProfileIPSetting current_;
};
