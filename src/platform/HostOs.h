// The host OS class, worked out once per process. Registry locations, adapter
// names and several behaviours branch on it. Taken from RX40_HOST_OS
// (98, me, nt4, 2000, xp); xp when unset.
#pragma once

enum class HostOsClass { Other = 0, Windows98 = 1, WindowsMe = 2, Windows2000 = 3, WindowsXP = 4, WindowsNT4 = 5 };

class HostOs {
public:
    static HostOsClass Class();
    // Classes 3, 4 and 5.
    static bool IsNtFamily();
    // Reads RX40_HOST_OS again (tests).
    static void Refresh();
    // The class a RX40_HOST_OS text names; Other for an unknown text.
    static HostOsClass FromName(const char* name);
};
