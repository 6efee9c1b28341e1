/*
 * Writes and reads a four-part file version stored as a single text line.
 */
#include "platform/VersionResource.h"

#include <cstdio>
#include <fstream>
#include <string>

bool WriteVersionResource(const std::filesystem::path& file, const FileVersion& version)
{
    std::ofstream out(file, std::ios::trunc);
    out << "FILEVERSION " << version[0] << '.' << version[1] << '.' << version[2] << '.' << version[3] << '\n';
    // False if the file could not be opened or written.
    return static_cast<bool>(out.flush());
}

bool ReadVersionResource(const std::filesystem::path& file, FileVersion& version)
{
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line))
        return false;
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(line.c_str(), "FILEVERSION %u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        // Each part must fit 16 bits: 65536 is rejected.
        if (parts[i] > 0xFFFF)
            return false;
        version[i] = static_cast<std::uint16_t>(parts[i]);
    }
    return true;
}
