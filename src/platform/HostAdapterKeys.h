// Where the host registers its network adapters, by host OS class: the keys
// (paths under HKEY_LOCAL_MACHINE) that stand for the adapters, the adapter
// name a key gives and the hardware id that installed it. The device set of
// the setup stand-in and the program's adapter enumeration both read them.
#pragma once
#include <string>
#include <vector>

class HostAdapterKeys {
public:
    static std::vector<std::string> List();
    static std::string AdapterName(const std::string& key);
    static bool ReadMatchingDeviceId(const std::string& key, std::string& id);

    static constexpr const char* Class9xKey = "System\\CurrentControlSet\\Services\\Class\\Net";
    static constexpr const char* ClassNtKey =
        "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
    static constexpr const char* NetworkCardsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";

protected:
    // A text value of a key; empty when the key or the value is missing.
    static std::string ReadText(const std::string& key, const char* name);
    // The last four characters of a key path (an instance number such as 0003);
    // empty for a path without a backslash.
    static std::string InstanceNumber(const std::string& key);
    // What follows the last backslash of a path (all of it without one).
    static std::string LastComponent(const std::string& path);

private:
    // NT 4.0: each network card's service, as "SYSTEM\CurrentControlSet\Services\<name>\Parameters".
    static std::vector<std::string> NetworkCardKeys();
    static std::string NextToLast(const std::string& key);
};
