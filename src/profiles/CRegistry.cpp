/*
 * Wraps the Windows registry API around one open key, current_, under a chosen root. A path
 * starting with a backslash is taken from the root, and any other path is taken from the open key.
 * The Open calls adopt the new handle, close the old one and remember the joined path in path_.
 * Value reads go through Query, which grows its buffer once when the value is too big. When
 * numbersAsText_ is set, numbers are written and read as decimal text. The destructor and SetRoot
 * close the open key.
 */
#include "profiles/CRegistry.h"

#include "platform/ByteOrder.h"
#include "platform/RegistryKey.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Types with no case here, such as REG_NONE, come back as KindNone.
CRegistry::Kind KindOf(DWORD type)
{
    switch (type) {
    case REG_SZ: return CRegistry::KindText;
    case REG_EXPAND_SZ: return CRegistry::KindExpandText;
    case REG_MULTI_SZ: return CRegistry::KindTextList;
    case REG_DWORD: return CRegistry::KindNumber;
    case REG_BINARY: return CRegistry::KindBytes;
    default: return CRegistry::KindNone;
    }
}

// The first four bytes of a value as a number; a shorter value is zero-filled.
std::int32_t NumberFromBytes(const std::vector<BYTE>& data)
{
    // Missing bytes count as zero, and bytes past the fourth are ignored.
    BYTE bytes[4] = {};
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 4), bytes);
    return static_cast<std::int32_t>(ReadLe32(bytes));
}

} // namespace

CRegistry::~CRegistry() { Close(); }

void CRegistry::SetRoot(HKEY root)
{
    // A change of root closes the open key, which belonged to the old root. The same root keeps it
    // open.
    if (root == root_)
        return;
    root_ = root;
    Close();
}

void CRegistry::Close()
{
    if (current_)
        RegCloseKey(current_);
    current_ = nullptr;
    path_.clear();
}

CRegistry::Target CRegistry::Locate(const std::string& path) const
{
    // For example, "\\Software\\X" resolves to the root and "Software\\X". With a key open, "Sub"
    // resolves to that key and "Sub".
    if (!path.empty() && path.front() == '\\')
        return {root_, path.substr(1)};
    return {current_ ? current_ : root_, path};
}

std::string CRegistry::JoinedPath(const std::string& path) const
{
    const bool relative = path.empty() || path.front() != '\\';
    // For example, path_ "A" and "B" give "A\\B". An absolute path is kept with its leading
    // backslash.
    return relative && current_ ? path_ + "\\" + path : path;
}

void CRegistry::Adopt(HKEY key, const std::string& path)
{
    // The joined path is worked out before Close, which clears both path_ and current_.
    const std::string joined = JoinedPath(path);
    Close();
    current_ = key;
    path_ = joined;
}

bool CRegistry::OpenWith(const std::string& path, REGSAM access)
{
    const Target target = Locate(path);
    HKEY key = nullptr;
    lastResult_ = RegOpenKeyExA(target.base, target.below.c_str(), 0, access, &key);
    // On failure the previously open key stays open; lastResult_ holds the error.
    if (lastResult_ != ERROR_SUCCESS)
        return false;
    Adopt(key, path);
    return true;
}

bool CRegistry::Open(const std::string& path, bool create)
{
    // An empty path, or a failed create, falls back to a read-only open.
    if (create && !path.empty()) {
        const Target target = Locate(path);
        HKEY key = nullptr;
        if (RegCreateKeyExA(target.base, target.below.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            Adopt(key, path);
            return true;
        }
    }
    return OpenWith(path, KEY_READ);
}

bool CRegistry::OpenForRead(const std::string& path) { return OpenWith(path, KEY_READ); }

bool CRegistry::KeyExists(const std::string& path)
{
    const Target target = Locate(path);
    HKEY key = nullptr;
    // Asks for full access, so a key that can be read but not written reports false.
    if (RegOpenKeyExA(target.base, target.below.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The tree goes as one write group: a crash part way leaves it whole.
bool CRegistry::DeleteKey(const std::string& path)
{
    const Target target = Locate(path);
    return RegistryKey::DeleteTree(target.base, target.below);
}

bool CRegistry::RenameKey(const std::string& path, const std::string& newName)
{
    const Target target = Locate(path);
    return RegRenameKey(target.base, target.below.c_str(), newName.c_str()) == ERROR_SUCCESS;
}

bool CRegistry::DeleteValue(const std::string& name)
{
    // False when no key is open.
    return current_ && RegDeleteValueA(current_, name.c_str()) == ERROR_SUCCESS;
}

bool CRegistry::Query(const std::string& name, DWORD& type, std::vector<BYTE>& data)
{
    if (!current_)
        return false;
    // Most values are small: one call reads them; a larger one is read again at its size.
    data.resize(64);
    DWORD size = static_cast<DWORD>(data.size());
    LONG result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, data.data(), &size);
    if (result == ERROR_MORE_DATA) {
        // The second call uses the size reported by the first.
        data.resize(size);
        result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, data.data(), &size);
    }
    lastResult_ = result;
    if (result != ERROR_SUCCESS)
        return false;
    // Trims the buffer to the bytes actually returned.
    data.resize(size);
    return true;
}

bool CRegistry::ValueExists(const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    // Checks only whether the value exists, whatever its type.
    return current_ && RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

long CRegistry::ValueSize(const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (!current_ || RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(size);
}

CRegistry::Kind CRegistry::ValueKind(const std::string& name)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!current_ || RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return KindNone;
    return KindOf(type);
}

bool CRegistry::Write(const std::string& name, DWORD type, const void* data, std::size_t size)
{
    return current_
        && RegSetValueExA(current_, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size))
        == ERROR_SUCCESS;
}

bool CRegistry::WriteText(const std::string& name, const std::string& text)
{
    // The +1 writes the terminating null with the text.
    return Write(name, REG_SZ, text.c_str(), text.size() + 1);
}

bool CRegistry::WriteTextList(const std::string& name, const std::string& list)
{
    // The +1 adds one terminator, so the list must already carry its own inner separators and
    // final null.
    return Write(name, REG_MULTI_SZ, list.c_str(), list.size() + 1);
}

bool CRegistry::WriteNumber(const std::string& name, std::int32_t value)
{
    // In text mode, -5 is stored as the string "-5".
    if (numbersAsText_)
        return WriteText(name, std::to_string(value));
    BYTE bytes[4];
    WriteLe32(bytes, static_cast<std::uint32_t>(value));
    return Write(name, REG_DWORD, bytes, sizeof bytes);
}

bool CRegistry::WriteBytes(const std::string& name, const void* buffer, std::uint32_t length)
{
    return Write(name, REG_BINARY, buffer, length);
}

std::string CRegistry::ReadText(const std::string& name)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!Query(name, type, data))
        return {};
    std::string text(data.begin(), data.end());
    const Kind kind = KindOf(type);
    // Only string types are cut at the first null; other types come back as raw bytes.
    if (kind == KindText || kind == KindExpandText)
        text.resize(std::strlen(text.c_str()));
    return text;
}

long CRegistry::ReadTextList(const std::string& name, std::string& list)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!Query(name, type, data) || KindOf(type) != KindTextList)
        return -1;
    list.assign(data.begin(), data.end());
    return static_cast<long>(data.size());
}

std::int32_t CRegistry::ReadNumber(const std::string& name)
{
    if (numbersAsText_)
        return static_cast<std::int32_t>(std::atol(ReadText(name).c_str()));
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    return Query(name, type, data) ? NumberFromBytes(data) : 0;
}

long CRegistry::ReadBytes(const std::string& name, void* buffer, std::uint32_t capacity)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!Query(name, type, data))
        return -1;
    const Kind kind = KindOf(type);
    // Returns the size even when nothing was copied, so a null or small buffer still learns how
    // much is needed.
    if ((kind == KindBytes || kind == KindNone) && data.size() <= capacity && buffer)
        std::memcpy(buffer, data.data(), data.size());
    return static_cast<long>(data.size());
}

void CRegistry::ListSubkeys(std::vector<std::string>& names)
{
    names = current_ ? SubkeysOf(current_) : std::vector<std::string>();
}

void CRegistry::ListValues(std::vector<std::string>& names)
{
    names.clear();
    DWORD count = 0;
    DWORD longest = 0;
    if (!current_ || RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                      &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // One extra character for the terminator, which the longest-name count leaves out.
    std::vector<char> buffer(longest + 1);
    for (DWORD index = 0; index < count; ++index) {
        // Reset on each pass, because RegEnumValueA overwrites it with the name's length. An index
        // that fails is skipped.
        DWORD length = static_cast<DWORD>(buffer.size());
        if (RegEnumValueA(current_, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            names.emplace_back(buffer.data(), length);
    }
}
