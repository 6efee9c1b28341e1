/*
 * Formats the project's four version numbers as dotted text and returns the compiler's build date.
 */
#include "ui/ProgramBuild.h"

#include <cstdio>

namespace programbuild {

std::string VersionText()
{
    char text[24];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", RX40_VERSION_MAJOR, RX40_VERSION_MINOR, RX40_VERSION_PATCH,
                  RX40_VERSION_TWEAK);
    return text;
}

std::string BuildDate() { return __DATE__; }

} // namespace programbuild
