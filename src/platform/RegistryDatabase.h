// The registry's storage: one SQLite database under the machine root, shared
// by every process of the machine (WAL, busy timeout). Keys form a tree of
// rows; values hang off keys. Names compare case-insensitively (ASCII upper
// case, as the system sorts them) and keep the case they were created with.
#pragma once
#include "platform/Win32Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

class RegistryDatabase {
public:
    using KeyId = std::int64_t;
    static constexpr KeyId CurrentUserRoot = 1;
    static constexpr KeyId LocalMachineRoot = 2;

    struct KeyInfo {
        DWORD subKeys = 0, maxSubKeyLength = 0;
        DWORD values = 0, maxValueNameLength = 0, maxValueLength = 0;
    };
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    // The database of the current machine root, (re)opened when the root changed.
    static RegistryDatabase& Instance();
    // Held by every call and by a write group for its whole life.
    static std::recursive_mutex& Mutex();

    // Walks a backslash-separated path below base; with create, makes what is missing.
    LONG OpenPath(KeyId base, std::string_view path, bool create, KeyId& key, bool* created = nullptr);
    LONG KeyAlive(KeyId key);
    // Deletes the leaf of path below base; refuses a key that has subkeys.
    LONG DeleteKey(KeyId base, std::string_view path);
    LONG QueryValue(KeyId key, std::string_view name, Value& value);
    LONG SetValue(KeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size);
    LONG DeleteValue(KeyId key, std::string_view name);
    LONG EnumKey(KeyId key, DWORD index, std::string& name);
    LONG EnumValue(KeyId key, DWORD index, Value& value);
    LONG QueryInfo(KeyId key, KeyInfo& info);

    // Write groups: everything between Begin and Commit lands together or not at all.
    // While a group that failed to begin is open, writes fail; its rollback ends it.
    LONG BeginGroup();
    LONG CommitGroup();
    void RollbackGroup();

    // How long a call waits for another process's lock before it fails.
    static void SetBusyTimeout(int milliseconds);
    // Called before every write; lets a test stop a process in the middle of a group.
    static void SetWriteHook(std::function<void()> hook);

    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

private:
    class Statement;
    enum StatementId : int;

    RegistryDatabase() = default;
    bool EnsureOpen();
    bool OpenFile();
    void CloseFile();
    LONG Fail(const char* what);
    Statement& Prepared(StatementId id);
    LONG FindChild(KeyId parent, std::string_view name, KeyId& child);
    LONG CreateChild(KeyId parent, std::string_view name, KeyId& child);
    LONG WalkPath(KeyId base, const std::vector<std::string_view>& names, bool create, KeyId& key,
                  bool* created);
    LONG Execute(const char* sql);
    bool InGroup() const;
    LONG WithWriteTransaction(const std::function<LONG()>& body);

    sqlite3* db_ = nullptr;
    unsigned generation_ = 0;
    std::string file_;
    std::string lastError_;
    bool groupFailed_ = false;
    std::vector<std::unique_ptr<Statement>> statements_;
};
