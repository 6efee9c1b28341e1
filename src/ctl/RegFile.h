// Registry paths with their root as people type them, value data as text,
// and the REGEDIT4 file format, for the reg command.
#pragma once
#include "platform/Registry.h"
#include "platform/RegistryValues.h"

#include <string>
#include <vector>

struct RootedPath {
    HKEY root = nullptr;
    std::string rootName; // HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
    std::string below;    // path below the root, no leading backslash
    std::string Display() const { return below.empty() ? rootName : rootName + "\\" + below; }
};

// Accepts HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, then \path.
bool ParseRootedPath(const std::string& text, RootedPath& path);

using RegValue = RegistryValue;

std::string TypeName(DWORD type);
// REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY (and REG_NONE).
bool TypeFromName(const std::string& name, DWORD& type);
// The data as typed after /d: texts as they stand, REG_MULTI_SZ items split at "\0",
// REG_DWORD decimal or 0x hexadecimal, REG_BINARY hexadecimal digits.
bool DataFromText(DWORD type, const std::string& text, std::vector<BYTE>& data, std::string& error);
// The data as query shows it.
std::string DataAsText(DWORD type, const std::vector<BYTE>& data);

struct RegFileKey {
    RootedPath path;
    bool remove = false;            // [-KEY]
    std::vector<RegValue> values;   // in file order
    std::vector<std::string> removedValues; // "name"=-
    int line = 0;                           // of its [key] line in the file read
};

std::string FormatRegFile(const std::vector<RegFileKey>& keys);
// Parses a whole REGEDIT4 file; false with "line N: what" in error. A key to
// create may be at most MaxKeyDepth levels deep; numbers must fit 32 bits.
bool ParseRegFile(const std::string& text, std::vector<RegFileKey>& keys, std::string& error);
