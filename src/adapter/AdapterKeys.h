// Where the host registers its network adapters, by host OS class, and what
// the program reads from an adapter's key: its name, its driver file, the
// driver's version, its description. Keys are paths under HKEY_LOCAL_MACHINE.
#pragma once
#include <string>
#include <vector>

class AdapterKeys {
public:
    static std::vector<std::string> List();
    static std::string AdapterName(const std::string& key);
    // The driver file's full path, or empty.
    static std::string DriverFile(const std::string& key);
    // The file's version as "a.b.c.d", or empty.
    static std::string FileVersionText(const std::string& path);
    static bool ReadMatchingDeviceId(const std::string& key, std::string& id);
    // "DriverDesc" ("VendorDesc" on NT 4.0); with prefix "[instance] description".
    static bool DisplayName(const std::string& key, const std::string& adapterName, bool withPrefix, std::string& name);

    static constexpr const char* Class9xKey = "System\\CurrentControlSet\\Services\\Class\\Net";
    static constexpr const char* ClassNtKey =
        "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
    static constexpr const char* NetworkCardsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";
};
