/*
 * Works out the host OS class lazily from RX40_HOST_OS and keeps it in file-level state. Refresh
 * clears the known flag so that the next Class() call reads the variable again.
 */
#include "platform/HostOs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool known = false;
HostOsClass hostClass = HostOsClass::WindowsXP;

HostOsClass FromEnvironment()
{
    const char* name = std::getenv("RX40_HOST_OS");
    // An unset or empty variable gives XP. Unrecognised text gives Other, after a warning is
    // printed on stderr.
    if (!name || !*name)
        return HostOsClass::WindowsXP;
    const HostOsClass parsed = HostOs::FromName(name);
    if (parsed == HostOsClass::Other)
        std::fprintf(stderr, "rx40: RX40_HOST_OS=%s is not one of 98, me, nt4, 2000, xp\n", name);
    return parsed;
}

} // namespace

HostOsClass HostOs::FromName(const char* name)
{
    static const struct {
        const char* name;
        HostOsClass value;
    } names[] = {{"98", HostOsClass::Windows98},    {"me", HostOsClass::WindowsMe},  {"nt4", HostOsClass::WindowsNT4},
                 {"2000", HostOsClass::Windows2000}, {"xp", HostOsClass::WindowsXP}};
    for (const auto& entry : names)
        if (strcasecmp(name, entry.name) == 0)
            return entry.value;
    return HostOsClass::Other;
}

HostOsClass HostOs::Class()
{
    if (!known) {
        hostClass = FromEnvironment();
        known = true;
    }
    return hostClass;
}

bool HostOs::IsNtFamily()
{
    const HostOsClass c = Class();
    return c == HostOsClass::Windows2000 || c == HostOsClass::WindowsXP || c == HostOsClass::WindowsNT4;
}

void HostOs::Refresh() { known = false; }
