// The registry's storage: one SQLite database under the machine root, shared
// by every process of the machine (WAL, busy timeout). Keys form a tree of
// rows; values hang off keys. Names compare case-insensitively (ASCII upper
// case, as the system sorts them) and keep the case they were created with.
// The database and its -wal and -shm files are readable by their owner only.
// A call that waited out the busy timeout in vain makes later calls give up
// at once, until a write gets the lock again: a locked registry costs one wait.
// Key ids found on path walks and the last key's listings are kept while the
// registry's version (the database's change count, which sees commits of every
// connection, with this connection's own writes) stays the same.
#pragma once
#include "platform/Win32Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;

class RegistryDatabase {
public:
    using KeyId = std::int64_t;
    static constexpr KeyId CurrentUserRoot = 1;
    static constexpr KeyId LocalMachineRoot = 2;

    // A key and how many levels below its root it lies (0 for a root).
    struct Place {
        KeyId id = 0;
        std::size_t depth = 0;
    };
    struct KeyInfo {
        DWORD subKeys = 0, maxSubKeyLength = 0;
        DWORD values = 0, maxValueNameLength = 0, maxValueLength = 0;
    };
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    // Differs after any change by any process; a failed read gives a version
    // equal to no other.
    struct Version {
        unsigned machineRoot = 0;
        std::int64_t database = -1;
        std::uint64_t ownKeyChanges = 0;
        std::uint64_t ownWrites = 0;
        bool operator==(const Version&) const = default;
    };

    // The database of the current machine root, (re)opened when the root changed.
    static RegistryDatabase& Instance();
    // Held by every call and by a write group for its whole life.
    static std::recursive_mutex& Mutex();

    // The names of a backslash-separated path; empty names (doubled or trailing backslashes) are skipped.
    static std::vector<std::string_view> SplitPath(std::string_view path);

    // Walks a path below base; with create, makes what is missing, but no key
    // deeper than MaxKeyDepth (ERROR_INVALID_PARAMETER).
    LONG OpenPath(Place base, std::string_view path, bool create, Place& key, bool* created = nullptr);
    LONG KeyAlive(KeyId key);
    // Deletes the leaf of path below base; refuses a key that has subkeys.
    LONG DeleteKey(KeyId base, std::string_view path);
    // Gives the key at path a new name under the same parent (ERROR_ALREADY_EXISTS when taken).
    LONG RenameKey(KeyId base, std::string_view path, std::string_view newName);
    LONG QueryValue(KeyId key, std::string_view name, Value& value);
    LONG SetValue(KeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size);
    LONG DeleteValue(KeyId key, std::string_view name);
    LONG EnumKey(KeyId key, DWORD index, std::string& name);
    LONG EnumValue(KeyId key, DWORD index, Value& value);
    LONG QueryInfo(KeyId key, KeyInfo& info);
    Version CurrentVersion();

    // Read scopes: the reads between Begin and End see one state of the
    // registry, in one read transaction; a write in between ends it and the
    // next read starts another. Scopes nest.
    void BeginRead();
    void EndRead();

    // Write groups: everything between Begin and Commit lands together or not at all.
    // A group that failed to begin, or in which a call met a fault, takes no more
    // writes and does not commit; its rollback ends it.
    LONG BeginGroup();
    LONG CommitGroup();
    void RollbackGroup();

    // Opens the database now and checks all of it; false when it cannot be read (see Fault).
    bool Check();
    // The first fault met since ClearFault or the last change of machine root,
    // as "<file>: <cause>" in plain words; empty when none. A read-only database
    // is no fault (reads work): the first write it refused is WriteRefusal.
    std::string Fault() const;
    std::string WriteRefusal() const;
    void ClearFault();
    // Whether faults are also printed on stderr as they happen (on by default;
    // a program that reports Fault itself turns it off).
    static void SetPrintFaults(bool print);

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
    int SchemaTables();
    bool CreateSchema();
    void CloseFile();
    bool Intact();
    // Records and reports what went wrong with the last database call.
    LONG Fail(const char* what);
    // Keeps the first fault (or refused write), fails an open group, prints the message.
    void Record(const char* what, const std::string& cause, bool refusal);
    // Whether calls wait out the busy timeout for another process's lock.
    void WaitForLocks(bool wait);
    Statement& Prepared(StatementId id);
    LONG FindChild(KeyId parent, std::string_view name, KeyId& child);
    LONG CreateChild(KeyId parent, std::string_view name, KeyId& child);
    LONG WalkPath(Place base, const std::vector<std::string_view>& names, bool create, Place& key,
                  bool* created);
    LONG Execute(const char* sql, const char* what);
    LONG ChangeKey(KeyId base, std::string_view path, const std::function<LONG(KeyId)>& change);
    bool InGroup() const;
    // BEGIN IMMEDIATE; once it gets the lock, calls wait for locks again.
    LONG BeginWrite();
    LONG WithWriteTransaction(const std::function<LONG()>& body);
    // Starts the read transaction of an open read scope when none runs.
    void ResumeReading();
    void StopReading();
    LONG ReadDatabaseVersion(std::int64_t& version);
    // Forgets cached key ids when the registry's keys may have changed.
    void RefreshKeyCache();
    void ForgetKeys();
    bool KeyCacheUsable() const;
    void RememberChild(KeyId parent, const std::string& fold, KeyId child);
    // Notes this connection's own change (or undone change) of keys or values.
    void NoteOwnChange(bool keys);

    // One key's subkey names or values in enumeration order, as of a version.
    template <typename Item>
    struct Listing {
        KeyId key = 0;
        Version version;
        bool loaded = false;
        std::vector<Item> items;
    };
    template <typename Item>
    LONG EnumListed(Listing<Item>& listing, StatementId id, KeyId key, DWORD index, Item& item, const char* what);
    static void ReadItem(const Statement& row, std::string& name);
    static void ReadItem(const Statement& row, Value& value);

    sqlite3* db_ = nullptr;
    unsigned generation_ = 0;
    std::string file_;
    std::string lastError_;
    std::string fault_;
    std::string refusal_;
    bool groupOpen_ = false;
    bool groupFailed_ = false;
    bool lockedOut_ = false;
    std::vector<std::unique_ptr<Statement>> statements_;

    int readDepth_ = 0;
    bool reading_ = false;          // a read scope's transaction runs
    bool readVersionKnown_ = false; // databaseVersion_ is that of the running read transaction
    std::int64_t databaseVersion_ = -1;
    std::uint64_t ownKeyChanges_ = 0;
    std::uint64_t ownWrites_ = 0;

    Version keyCacheVersion_;
    std::unordered_map<std::string, KeyId> childIds_; // "<parent id>\\<folded name>"
    std::unordered_set<KeyId> aliveIds_;
    Listing<std::string> subkeyListing_;
    Listing<Value> valueListing_;
    // The values of the key last read inside a group, by upper-case name: a
    // loader reading a whole key costs one query.
    struct KeyValues {
        KeyId key = 0;
        Version version;
        bool loaded = false;
        std::unordered_map<std::string, Value> byFold;
    };
    KeyValues keyValues_;
    bool LoadKeyValues(KeyId key);
};
