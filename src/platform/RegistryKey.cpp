/*
 * Wraps one open registry handle: the static factories open or create a key and give its handle to
 * a RegistryKey, which owns it, closes it when destroyed and hands it on when moved. Every read
 * goes through Read, which asks a value's size first and then its bytes; Bytes, Text, Number,
 * HasValue and TypeOf each shape that one result. Every write goes through Set. DeleteTree removes
 * a whole subtree inside one RegistryTransaction, walking it with a list of open keys instead of
 * recursion.
 */
#include "platform/RegistryKey.h"

#include "platform/ByteOrder.h"
#include "platform/RegistryTransaction.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// REG_MULTI_SZ is not counted as a string here, so Text keeps a list's bytes whole, inner zeros
// included.
bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// One open key on the way down a tree being deleted: its subkeys are visited
// from index left - 1 down to 0, their names read into a buffer one longer than
// the longest.
struct DeleteLevel {
    HKEY key;
    std::string name; // below the level above
    // Subkeys still to visit; NextSubkey counts it down before each enumeration.
    DWORD left = 0;
    std::vector<char> buffer;
};

DeleteLevel OpenLevel(HKEY key, std::string name)
{
    DeleteLevel level{key, std::move(name), 0, {}};
    DWORD longest = 0;
    // If this query fails, left and longest both stay 0, so the level has nothing to visit and is
    // closed and deleted at once.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &level.left, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    // One byte more for the zero RegEnumKeyExA writes after the name; a longest name of 7 gives a
    // buffer of 8.
    level.buffer.resize(longest + 1);
    return level;
}

// The name of the next subkey to visit; false when none is left.
bool NextSubkey(DeleteLevel& level, std::string& name)
{
    while (level.left > 0) {
        // Goes in as the buffer's size and comes back as the name's length without its zero.
        DWORD length = static_cast<DWORD>(level.buffer.size());
        // An index that fails to enumerate is skipped; left is already decremented, so the loop
        // moves on to the next lower index.
        if (RegEnumKeyExA(level.key, --level.left, level.buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
            == ERROR_SUCCESS) {
            name.assign(level.buffer.data(), length);
            return true;
        }
    }
    return false;
}

// Deletes the subkeys from the highest index down, so deleting does not shift
// the indices still to visit, then the key itself. The descent keeps one open
// key per level on a list of its own rather than on the call stack, so a tree
// of any depth can be deleted.
bool DeleteKeyAndBelow(HKEY base, const std::string& path)
{
    std::vector<DeleteLevel> levels;
    // A key that cannot be opened adds no level; the final RegDeleteKeyA below still tries the
    // path and gives the result.
    if (HKEY key = nullptr; RegOpenKeyExA(base, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
        levels.push_back(OpenLevel(key, path));
    while (!levels.empty()) {
        std::string name;
        if (NextSubkey(levels.back(), name)) {
            HKEY child = nullptr;
            // A child that opens becomes the new top level; one that does not is deleted by name
            // directly, which can only succeed if it has no subkeys.
            if (RegOpenKeyExA(levels.back().key, name.c_str(), 0, KEY_ALL_ACCESS, &child) == ERROR_SUCCESS)
                levels.push_back(OpenLevel(child, std::move(name)));
            else
                RegDeleteKeyA(levels.back().key, name.c_str());
            continue;
        }
        // A level with nothing left is closed, then deleted by name from its parent; the first
        // level has no parent on the list and is deleted by the last line.
        RegCloseKey(levels.back().key);
        name = std::move(levels.back().name);
        levels.pop_back();
        if (!levels.empty())
            RegDeleteKeyA(levels.back().key, name.c_str());
    }
    // For a path A holding B, which holds C: C is deleted from B's level, B from A's, and A here
    // from base.
    return RegDeleteKeyA(base, path.c_str()) == ERROR_SUCCESS;
}

} // namespace

std::vector<std::string> SubkeysOf(HKEY key)
{
    std::vector<std::string> names;
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return names;
    // Sized from the longest name plus its zero, so one buffer serves every index.
    std::vector<char> buffer(longest + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        // An index that fails to enumerate is left out, so fewer than count names can come back.
        if (RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            names.emplace_back(buffer.data(), length);
    }
    return names;
}

RegistryKey RegistryKey::Open(HKEY root, const std::string& path, REGSAM access)
{
    HKEY key = nullptr;
    // A failed open gives a key that is not open rather than an error; callers test IsOpen.
    return RegistryKey(RegOpenKeyExA(root, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr);
}

RegistryKey RegistryKey::OpenForRead(HKEY root, const std::string& path) { return Open(root, path, KEY_READ); }

RegistryKey RegistryKey::OpenForWrite(HKEY root, const std::string& path) { return Open(root, path, KEY_ALL_ACCESS); }

RegistryKey RegistryKey::Create(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    // Missing parents are made too; the disposition is not asked for, so a new key and an existing
    // one look the same.
    const LONG created = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                         nullptr, &key, nullptr);
    return RegistryKey(created == ERROR_SUCCESS ? key : nullptr);
}

// Full access is asked for, so a key that exists but cannot be opened for writing counts as
// missing.
bool RegistryKey::Exists(HKEY root, const std::string& path) { return OpenForWrite(root, path).IsOpen(); }

bool RegistryKey::DeleteTree(HKEY root, const std::string& path)
{
    RegistryTransaction group;
    const bool deleted = DeleteKeyAndBelow(root, path);
    // Commit is evaluated first, so it runs even when the deletion failed; the result is true only
    // when both succeed.
    return group.Commit() && deleted;
}

// The moved-from object is left not open, so its destructor closes nothing.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    // A self-move changes nothing; otherwise the current handle is closed before the other's is
    // taken.
    if (this != &other) {
        Close();
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

RegistryKey::~RegistryKey() { Close(); }

void RegistryKey::Close()
{
    if (key_)
        RegCloseKey(key_);
    key_ = nullptr;
}

bool RegistryKey::HasValue(const std::string& name) const { return Bytes(name).has_value(); }

DWORD RegistryKey::TypeOf(const std::string& name) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    // The type counts only when the read succeeded; a missing value or a closed key gives
    // REG_NONE.
    return Read(name, type, data) ? type : REG_NONE;
}

bool RegistryKey::Read(const std::string& name, DWORD& type, std::vector<BYTE>& data) const
{
    // The first query passes no buffer and only learns the size; the second reads into a buffer of
    // that size.
    DWORD size = 0;
    if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    // A value that grew between the two queries makes this call fail, and Read with it.
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    // Trimmed to the bytes actually written, which can be fewer than first reported.
    data.resize(size);
    return true;
}

std::optional<std::vector<BYTE>> RegistryKey::Bytes(const std::string& name) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    return Read(name, type, data) ? std::optional(std::move(data)) : std::nullopt;
}

std::string RegistryKey::Text(const std::string& name) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!Read(name, type, data))
        return {};
    std::string text(data.begin(), data.end());
    if (IsString(type))
        text.resize(std::strlen(text.c_str()));
    return text;
}

std::uint32_t RegistryKey::Number(const std::string& name) const
{
    BYTE bytes[4] = {};
    if (const std::optional<std::vector<BYTE>> data = Bytes(name))
        std::copy_n(data->begin(), std::min<std::size_t>(data->size(), sizeof bytes), bytes);
    return ReadLe32(bytes);
}

std::vector<std::string> RegistryKey::Subkeys() const { return key_ ? SubkeysOf(key_) : std::vector<std::string>(); }

bool RegistryKey::SetNumber(const std::string& name, std::uint32_t value)
{
    BYTE bytes[4];
    WriteLe32(bytes, value);
    return Set(name, REG_DWORD, bytes, sizeof bytes);
}

bool RegistryKey::SetText(const std::string& name, const std::string& text)
{
    // The + 1 stores the string's terminating zero with it.
    return Set(name, REG_SZ, text.c_str(), text.size() + 1);
}

bool RegistryKey::SetTextList(const std::string& name, const std::string& items)
{
    // Items "a\0b\0" of size 4 are stored as 5 bytes, ending in two zeros.
    return Set(name, REG_MULTI_SZ, items.c_str(), items.size() + 1);
}

bool RegistryKey::SetBytes(const std::string& name, const void* data, std::size_t size)
{
    return Set(name, REG_BINARY, data, size);
}

bool RegistryKey::DeleteValue(const std::string& name)
{
    return key_ && RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::Set(const std::string& name, DWORD type, const void* data, std::size_t size)
{
    // Every setter ends here; a key that is not open fails before any registry call.
    return key_
        && RegSetValueExA(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size))
        == ERROR_SUCCESS;
}
