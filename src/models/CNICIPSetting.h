// The adapter's host IP configuration: where the host keeps the adapter's
// TCP/IP settings, read on every monitor tick, and a profile's IP part
// written there on connect, followed by a restart of the network device.
//
// Windows 2000/XP keep them in the adapter's Tcpip interface key (lists as
// REG_MULTI_SZ); Windows 98/Me in the class key of the adapter's MSTCP
// binding (lists as ","-separated text) with the DNS servers in the MSTCP
// key. Other host classes have none.
#pragma once
#include "profiles/CNICProfileIPSetting.h"

#include <cstdint>
#include <string>

class CRegistry;

class CNICIPSetting {
public:
    static constexpr const char* InterfacesKey =
        "\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
    static constexpr const char* MstcpKey = "\\System\\CurrentControlSet\\Services\\VxD\\MSTCP";
    static constexpr const char* Class9xRoot = "\\System\\CurrentControlSet\\Services\\Class\\";

    virtual ~CNICIPSetting() = default;

    // Once: derives the adapter name, reads the adapter's hardware id and the host's settings.
    bool SetAdapterKey(const std::string& adapterKey);
    // The key (under HKEY_LOCAL_MACHINE) that holds the adapter's TCP/IP settings.
    bool TcpipKeyPath(std::string& path) const;
    // The host's present settings of the adapter, read again; a change is announced.
    const CNICProfileIPSetting& ReadHostIpSettings();
    // True when settings were written and the device restarted; the connect then stops there.
    // Nothing is written for a part without IP settings or with the host's own.
    bool ApplyHostIpSettings(const CNICProfileIPSetting& settings);
    // Restarts the present network device whose hardware id contains the
    // adapter's (letter case ignored). False when none does; true once it was
    // asked, whether or not the restart went through. Keeps the last error.
    bool RestartAdapterDevice();
    // Whether the host lists the adapter among its IP adapters: its driver is serving it.
    bool IsKnownToHost() const;

    const std::string& IpAdapterName() const { return adapterName_; }
    const std::string& MatchingDeviceId() const { return matchingDeviceId_; }
    std::uint32_t DhcpAddress() const { return dhcpAddress_; }
    std::uint32_t DhcpMask() const { return dhcpMask_; }

protected:
    // The host's settings of the adapter changed, or its DHCP lease did.
    virtual void OnHostIpChanged() {}

private:
    bool MstcpClassKeyPath(std::string& path) const;
    bool ReadDhcpLease(CRegistry& key);
    void ReadFixedSettings(CRegistry& key, CNICProfileIPSetting& settings) const;
    bool WriteSettings(const std::string& path, const CNICProfileIPSetting& settings) const;

    std::string adapterName_;
    std::string matchingDeviceId_;
    CNICProfileIPSetting current_;
    std::uint32_t dhcpAddress_ = 0;
    std::uint32_t dhcpMask_ = 0;
};
