// What the program reads from an adapter's key beyond where the host keeps
// it: its driver file, the driver's version, its description. Keys are paths
// under HKEY_LOCAL_MACHINE.
#pragma once
#include "platform/HostAdapterKeys.h"

#include <string>

class AdapterKeys : public HostAdapterKeys {
public:
    // The driver file's full path, or empty.
    static std::string DriverFile(const std::string& key);
    // The file's version as "a.b.c.d", or empty.
    static std::string FileVersionText(const std::string& path);
    // "DriverDesc" ("VendorDesc" on NT 4.0); with prefix "[instance] description".
    static bool DisplayName(const std::string& key, const std::string& adapterName, bool withPrefix, std::string& name);
};
