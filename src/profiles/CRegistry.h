// The one registry access class of the program: one open key at a time under
// a chosen root, relative and absolute key paths, typed reads and writes,
// enumeration and recursive deletion. Failures are false, empty, -1 or 0.
#pragma once
#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

class CRegistry {
public:
    // Value kinds of the typed operations.
    enum Kind { KindNone = 0, KindText = 1, KindExpandText = 2, KindTextList = 3, KindNumber = 4, KindBytes = 5 };

    CRegistry() = default;
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    void SetRoot(HKEY root);
    void Close();
    bool Open(const std::string& path, bool create);
    bool OpenForRead(const std::string& path);
    bool KeyExists(const std::string& path);
    bool DeleteKey(const std::string& path);
    // Gives the key at path (by the path rule) a new name under the same parent.
    bool RenameKey(const std::string& path, const std::string& newName);

    bool DeleteValue(const std::string& name);
    bool ValueExists(const std::string& name);
    long ValueSize(const std::string& name);
    Kind ValueKind(const std::string& name);

    bool WriteText(const std::string& name, const std::string& text);
    // REG_MULTI_SZ: the items, each ending in a zero byte; one more zero is added.
    bool WriteTextList(const std::string& name, const std::string& list);
    bool WriteNumber(const std::string& name, std::int32_t value);
    bool WriteBool(const std::string& name, std::int32_t value) { return WriteNumber(name, value); }
    bool WriteBytes(const std::string& name, const void* buffer, std::uint32_t length);

    std::string ReadText(const std::string& name);
    // Kind 3 only: the raw bytes into list; their count, or -1.
    long ReadTextList(const std::string& name, std::string& list);
    std::int32_t ReadNumber(const std::string& name);
    std::int32_t ReadBool(const std::string& name) { return ReadNumber(name) != 0 ? 1 : 0; }
    // The stored size (-1 when missing); bytes copied only for kinds 5 and 0 that fit.
    long ReadBytes(const std::string& name, void* buffer, std::uint32_t capacity);

    void ListSubkeys(std::vector<std::string>& names);
    void ListValues(std::vector<std::string>& names);
    void SetNumbersAsText(bool flag) { numbersAsText_ = flag; }

    // The result code of the last open or read (ERROR_FILE_NOT_FOUND: the key or value is absent).
    LONG LastResult() const { return lastResult_; }
    HKEY Root() const { return root_; }
    HKEY CurrentKey() const { return current_; }
    const std::string& CurrentPath() const { return path_; }

private:
    // The handle a path starts from and the path below it.
    struct Target {
        HKEY base;
        std::string below;
    };
    Target Locate(const std::string& path) const;
    std::string JoinedPath(const std::string& path) const;
    bool OpenWith(const std::string& path, REGSAM access);
    void Adopt(HKEY key, const std::string& path);
    bool Query(const std::string& name, DWORD& type, std::vector<BYTE>& data);
    bool Write(const std::string& name, DWORD type, const void* data, std::size_t size);

    HKEY current_ = nullptr;
    HKEY root_ = HKEY_LOCAL_MACHINE;
    std::string path_;
    bool numbersAsText_ = false;
    LONG lastResult_ = ERROR_SUCCESS;
};
