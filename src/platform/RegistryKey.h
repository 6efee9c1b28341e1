// One open key of the registry, closed when the object goes: the platform's
// own small access to the registry, for the stand-ins and the simulator (the
// program's access class sits above the platform). Paths lie below a root; a
// leading backslash is allowed. Reads of a missing value give an empty text,
// 0 or no bytes; writes to a key that is not open fail.
#pragma once
#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The names of a key's subkeys in enumeration order; none when it cannot be read.
std::vector<std::string> SubkeysOf(HKEY key);

class RegistryKey {
public:
    // An existing key for reading; not open when it is missing.
    static RegistryKey OpenForRead(HKEY root, const std::string& path);
    // An existing key for reading and writing; not open when it is missing.
    static RegistryKey OpenForWrite(HKEY root, const std::string& path);
    // The key for reading and writing, made with its parents when missing.
    static RegistryKey Create(HKEY root, const std::string& path);
    static bool Exists(HKEY root, const std::string& path);
    // Deletes the key and every key below it, as one write group; false when it is missing.
    static bool DeleteTree(HKEY root, const std::string& path);

    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    ~RegistryKey();

    bool IsOpen() const { return key_ != nullptr; }

    bool HasValue(const std::string& name) const;
    // REG_NONE when the value is missing.
    DWORD TypeOf(const std::string& name) const;
    // A string value up to its first zero; any other value's bytes whole.
    std::string Text(const std::string& name) const;
    // The first four bytes, little-endian, zero-filled.
    std::uint32_t Number(const std::string& name) const;
    std::optional<std::vector<BYTE>> Bytes(const std::string& name) const;
    std::vector<std::string> Subkeys() const;

    bool SetText(const std::string& name, const std::string& text);
    // REG_MULTI_SZ: the items, each ending in a zero byte; one more zero is added.
    bool SetTextList(const std::string& name, const std::string& items);
    bool SetNumber(const std::string& name, std::uint32_t value);
    bool SetBytes(const std::string& name, const void* data, std::size_t size);
    bool DeleteValue(const std::string& name);

private:
    explicit RegistryKey(HKEY key) : key_(key) {}
    static RegistryKey Open(HKEY root, const std::string& path, REGSAM access);
    bool Read(const std::string& name, DWORD& type, std::vector<BYTE>& data) const;
    bool Set(const std::string& name, DWORD type, const void* data, std::size_t size);
    void Close();

    HKEY key_ = nullptr;
};
