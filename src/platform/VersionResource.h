// A file's version resource: the four 16-bit parts of its fixed file version.
// Driver files carry it as their first line, "FILEVERSION a.b.c.d".
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>

using FileVersion = std::array<std::uint16_t, 4>;

bool WriteVersionResource(const std::filesystem::path& file, const FileVersion& version);
bool ReadVersionResource(const std::filesystem::path& file, FileVersion& version);
