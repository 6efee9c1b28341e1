/*
 * Provides the Win32-style registry calls on top of RegistryDatabase. A handle is a process-local
 * number mapped in openKeys to a database Place and the access given when it was opened; the two
 * predefined roots resolve to the database roots with full access and are never stored. Every call
 * goes through OnKey, which takes the database mutex (also guarding openKeys), resolves the
 * handle, checks rights, then runs the call. CopyOut and CopyName give the size-reporting rules
 * for returned data and names.
 */
#include "platform/Registry.h"

#include "platform/RegistryDatabase.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

using Place = RegistryDatabase::Place;

struct OpenKey {
    Place place;
    REGSAM access;
};

// Nonzero, so no handle given out equals a null HKEY.
constexpr std::uintptr_t FirstHandle = 0x1000;

// Every access happens with RegistryDatabase::Mutex held, inside OnKey or RegCloseKey.
std::unordered_map<std::uintptr_t, OpenKey> openKeys;
// Only ever increases, so a closed handle's value is not handed out again and later use of it gets
// ERROR_INVALID_HANDLE.
std::uintptr_t nextHandle = FirstHandle;

std::uintptr_t HandleValue(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

// The key a handle stands for, roots included; false for a handle never given out.
bool Resolve(HKEY key, OpenKey& open)
{
    if (key == HKEY_CURRENT_USER) {
        open = {{RegistryDatabase::CurrentUserRoot, 0}, KEY_ALL_ACCESS};
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        open = {{RegistryDatabase::LocalMachineRoot, 0}, KEY_ALL_ACCESS};
        return true;
    }
    const auto found = openKeys.find(HandleValue(key));
    if (found == openKeys.end())
        return false;
    open = found->second;
    return true;
}

HKEY NewHandle(Place place, REGSAM access)
{
    const std::uintptr_t value = nextHandle;
    // Handles go 0x1000, 0x1004, 0x1008 and so on.
    nextHandle += 4;
    openKeys.emplace(value, OpenKey{place, access});
    return reinterpret_cast<HKEY>(value);
}

// Every requested bit must be present: KEY_READ (0x20019) includes KEY_QUERY_VALUE (0x1) but not
// KEY_SET_VALUE (0x2), and a request for no rights always passes.
bool Allows(const OpenKey& open, REGSAM right) { return (open.access & right) == right; }

// A null name is treated as the empty name.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Copies data into a caller's buffer the way the system does: the size is
// always reported; the bytes only when they fit.
LONG CopyOut(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size)
{
    const auto stored = static_cast<DWORD>(data.size());
    // Without size, a buffer cannot be checked and is refused; with neither, the call only
    // confirms that the value exists.
    if (!size)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD capacity = *size;
    *size = stored;
    if (!buffer)
        return ERROR_SUCCESS;
    // Example: 10 bytes stored and a capacity of 4 set *size to 10, return ERROR_MORE_DATA and
    // copy nothing.
    if (stored > capacity)
        return ERROR_MORE_DATA;
    std::copy(data.begin(), data.end(), buffer);
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *length characters, terminator included.
LONG CopyName(const std::string& name, char* buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    // The terminator needs room too: "Net" needs 4, so a *length of 3 gives ERROR_MORE_DATA and
    // leaves *length as it was.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Runs a call on an open key: the registry held, the handle known and
// carrying the rights the call needs (none for opening below it).
template <typename Call>
LONG OnKey(HKEY key, REGSAM rights, Call call)
{
    // The lock is held for the whole call, so the handle lookup and the database work happen as
    // one step.
    std::lock_guard lock(RegistryDatabase::Mutex());
    OpenKey open{};
    if (!Resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (!Allows(open, rights))
        return ERROR_ACCESS_DENIED;
    return call(open);
}

} // namespace

std::size_t KeyPathDepth(std::string_view path) { return RegistryDatabase::SplitPath(path).size(); }

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    // No rights are needed on the parent, and the new handle gets whatever access is requested,
    // not limited by the parent's.
    return OnKey(key, 0, [&](const OpenKey& parent) -> LONG {
        Place place;
        const LONG opened = RegistryDatabase::Instance().OpenPath(parent.place, OrEmpty(subKey), false, place);
        if (opened == ERROR_SUCCESS)
            *result = NewHandle(place, access);
        return opened;
    });
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM access,
                     const void*, PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    // Creating needs KEY_CREATE_SUB_KEY on the parent even when the key already exists.
    return OnKey(key, KEY_CREATE_SUB_KEY, [&](const OpenKey& parent) -> LONG {
        Place place;
        bool created = false;
        const LONG opened = RegistryDatabase::Instance().OpenPath(parent.place, OrEmpty(subKey), true, place, &created);
        if (opened != ERROR_SUCCESS)
            return opened;
        *result = NewHandle(place, access);
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    std::lock_guard lock(RegistryDatabase::Mutex());
    // Closing a predefined root succeeds and changes nothing.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    // erase returns how many entries went away: 0 for an unknown or already closed handle.
    return openKeys.erase(HandleValue(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    return OnKey(key, KEY_QUERY_VALUE, [&](const OpenKey& open) -> LONG {
        RegistryDatabase::Value value;
        const LONG found = RegistryDatabase::Instance().QueryValue(open.place.id, OrEmpty(name), value);
        if (found != ERROR_SUCCESS)
            return found;
        if (type)
            *type = value.type;
        return CopyOut(value.data, data, size);
    });
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return OnKey(key, KEY_SET_VALUE, [&](const OpenKey& open) -> LONG {
        // Null data is accepted only with size 0, which stores an empty value.
        if (!data && size)
            return ERROR_INVALID_PARAMETER;
        return RegistryDatabase::Instance().SetValue(open.place.id, OrEmpty(name), type, data, size);
    });
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    return OnKey(key, KEY_SET_VALUE, [&](const OpenKey& open) -> LONG {
        return RegistryDatabase::Instance().DeleteValue(open.place.id, OrEmpty(name));
    });
}

LONG RegDeleteKeyA(HKEY key, const char* subKey)
{
    // An empty subKey is refused, so a call cannot name the key it runs on.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    // No rights are needed on the parent to delete below it.
    return OnKey(key, 0, [&](const OpenKey& parent) { return RegistryDatabase::Instance().DeleteKey(parent.place.id, subKey); });
}

LONG RegRenameKey(HKEY key, const char* subKey, const char* newName)
{
    if (!subKey || !*subKey || !newName)
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, KEY_CREATE_SUB_KEY, [&](const OpenKey& parent) {
        return RegistryDatabase::Instance().RenameKey(parent.place.id, subKey, newName);
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, char*, DWORD*, void*)
{
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const OpenKey& open) -> LONG {
        std::string found;
        const LONG listed = RegistryDatabase::Instance().EnumKey(open.place.id, index, found);
        return listed == ERROR_SUCCESS ? CopyName(found, name, nameLength) : listed;
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize)
{
    return OnKey(key, KEY_QUERY_VALUE, [&](const OpenKey& open) -> LONG {
        RegistryDatabase::Value value;
        const LONG listed = RegistryDatabase::Instance().EnumValue(open.place.id, index, value);
        if (listed != ERROR_SUCCESS)
            return listed;
        // The name is copied first; when it does not fit, neither type nor data is written.
        if (const LONG copied = CopyName(value.name, name, nameLength); copied != ERROR_SUCCESS)
            return copied;
        if (type)
            *type = value.type;
        return CopyOut(value.data, data, dataSize);
    });
}

LONG RegQueryInfoKeyA(HKEY key, char*, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                      DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptor, void*)
{
    return OnKey(key, KEY_QUERY_VALUE, [&](const OpenKey& open) -> LONG {
        RegistryDatabase::KeyInfo info;
        const LONG queried = RegistryDatabase::Instance().QueryInfo(open.place.id, info);
        if (queried != ERROR_SUCCESS)
            return queried;
        // Class length, maximum class length and security descriptor are always reported as zero.
        for (DWORD* unused : {classLength, maxClassLength, securityDescriptor})
            if (unused)
                *unused = 0;
        const std::pair<DWORD*, DWORD> answers[] = {{subKeys, info.subKeys}, {maxSubKeyLength, info.maxSubKeyLength},
            {values, info.values}, {maxValueNameLength, info.maxValueNameLength}, {maxValueLength, info.maxValueLength}};
        // Null out-pointers are skipped, so a caller asks only for the counts it wants.
        for (const auto& [out, answer] : answers)
            if (out)
                *out = answer;
        return ERROR_SUCCESS;
    });
}
