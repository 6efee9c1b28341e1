#include "platform/RegistryDatabase.h"

#include "platform/MachineRoot.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t MaxKeyNameLength = 255;
constexpr std::size_t MaxValueNameLength = 16383;

int busyTimeoutMs = 5000;
std::function<void()> writeHook;

std::string Fold(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return folded;
}

// Splits "A\B\C" into its names; empty names (doubled or trailing backslashes) are skipped.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::size_t cut = path.find('\\');
        const std::string_view name = path.substr(0, cut);
        if (!name.empty())
            names.push_back(name);
        if (cut == std::string_view::npos)
            break;
        path.remove_prefix(cut + 1);
    }
    return names;
}

const char* const Schema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
    "  (1, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
    "  (2, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE');";

const char* const StatementText[] = {
    "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2",
    "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)",
    "SELECT 1 FROM keys WHERE id = ?1",
    "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1",
    "DELETE FROM vals WHERE key = ?1",
    "DELETE FROM keys WHERE id = ?1",
    "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2",
    "INSERT INTO vals(key, name, fold, type, data) SELECT ?1, ?2, ?3, ?4, ?5"
    "  WHERE EXISTS(SELECT 1 FROM keys WHERE id = ?1)"
    "  ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND fold = ?2",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold, id LIMIT 1 OFFSET ?2",
    "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?1",
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
    "  coalesce(max(length(data)), 0) FROM vals WHERE key = ?1",
};

} // namespace

enum RegistryDatabase::StatementId : int {
    FindChildSql, InsertKeySql, KeyAliveSql, HasChildSql, DeleteKeyValuesSql, DeleteKeyRowSql,
    QueryValueSql, SetValueSql, DeleteValueSql, EnumKeySql, EnumValueSql, KeyCountsSql,
    ValueCountsSql, StatementCount
};

// A prepared statement, reset after each use.
class RegistryDatabase::Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Valid() const { return stmt_ != nullptr; }

    Statement& Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); return *this; }
    Statement& Bind(int index, std::string_view text)
    {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const BYTE* data, DWORD size)
    {
        sqlite3_bind_blob(stmt_, index, size ? data : reinterpret_cast<const BYTE*>(""), static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    void Reset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); }

    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::vector<BYTE> Blob(int column) const
    {
        const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
        return std::vector<BYTE>(data, data + sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Uses a prepared statement for one call and resets it afterwards.
template <typename S>
class Query {
public:
    explicit Query(S& statement) : statement_(statement) {}
    ~Query() { statement_.Reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    S* operator->() { return &statement_; }

private:
    S& statement_;
};

} // namespace

RegistryDatabase& RegistryDatabase::Instance()
{
    static RegistryDatabase database;
    return database;
}

std::recursive_mutex& RegistryDatabase::Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void RegistryDatabase::SetBusyTimeout(int milliseconds)
{
    std::lock_guard lock(Mutex());
    busyTimeoutMs = milliseconds;
    if (Instance().db_)
        sqlite3_busy_timeout(Instance().db_, milliseconds);
}

void RegistryDatabase::SetWriteHook(std::function<void()> hook)
{
    std::lock_guard lock(Mutex());
    writeHook = std::move(hook);
}

RegistryDatabase::~RegistryDatabase() { CloseFile(); }

LONG RegistryDatabase::Fail(const char* what)
{
    std::string message = file_ + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
    if (message != lastError_) {
        std::fprintf(stderr, "rx40: registry: %s\n", message.c_str());
        lastError_ = std::move(message);
    }
    return ERROR_BADDB;
}

bool RegistryDatabase::EnsureOpen()
{
    const unsigned generation = MachineRoot::Generation();
    if (db_ && generation == generation_)
        return true;
    CloseFile();
    file_ = MachineRoot::RegistryFile().string();
    generation_ = MachineRoot::Generation();
    return OpenFile();
}

bool RegistryDatabase::OpenFile()
{
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Fail("open");
        CloseFile();
        return false;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    if (Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") != ERROR_SUCCESS
        || Execute(Schema) != ERROR_SUCCESS) {
        CloseFile();
        return false;
    }
    for (const char* sql : StatementText) {
        statements_.push_back(std::make_unique<Statement>(db_, sql));
        if (!statements_.back()->Valid()) {
            Fail("prepare");
            CloseFile();
            return false;
        }
    }
    lastError_.clear();
    return true;
}

void RegistryDatabase::CloseFile()
{
    statements_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

LONG RegistryDatabase::Execute(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? ERROR_SUCCESS : Fail(sql);
}

RegistryDatabase::Statement& RegistryDatabase::Prepared(StatementId id) { return *statements_[id]; }

bool RegistryDatabase::InGroup() const { return sqlite3_get_autocommit(db_) == 0; }

LONG RegistryDatabase::WithWriteTransaction(const std::function<LONG()>& body)
{
    if (groupFailed_)
        return ERROR_BADDB; // a write one at a time would break the group's all or nothing
    if (writeHook)
        writeHook();
    if (InGroup())
        return body();
    if (const LONG begun = Execute("BEGIN IMMEDIATE"); begun != ERROR_SUCCESS)
        return begun;
    const LONG result = body();
    if (result != ERROR_SUCCESS) {
        Execute("ROLLBACK");
        return result;
    }
    return Execute("COMMIT");
}

LONG RegistryDatabase::FindChild(KeyId parent, std::string_view name, KeyId& child)
{
    Query find(Prepared(FindChildSql));
    find->Bind(1, parent).Bind(2, Fold(name));
    switch (find->Step()) {
    case SQLITE_ROW: child = find->Integer(0); return ERROR_SUCCESS;
    case SQLITE_DONE: return ERROR_FILE_NOT_FOUND;
    default: return Fail("find key");
    }
}

LONG RegistryDatabase::CreateChild(KeyId parent, std::string_view name, KeyId& child)
{
    Query insert(Prepared(InsertKeySql));
    insert->Bind(1, parent).Bind(2, name).Bind(3, Fold(name));
    if (insert->Step() != SQLITE_DONE)
        return Fail("create key");
    child = sqlite3_last_insert_rowid(db_);
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::KeyAlive(KeyId key)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    Query alive(Prepared(KeyAliveSql));
    alive->Bind(1, key);
    switch (alive->Step()) {
    case SQLITE_ROW: return ERROR_SUCCESS;
    case SQLITE_DONE: return ERROR_KEY_DELETED;
    default: return Fail("find key");
    }
}

LONG RegistryDatabase::WalkPath(KeyId base, const std::vector<std::string_view>& names, bool create,
                                KeyId& key, bool* created)
{
    KeyId current = base;
    bool made = false;
    for (std::string_view name : names) {
        LONG found = FindChild(current, name, current);
        if (found == ERROR_FILE_NOT_FOUND && create) {
            found = CreateChild(current, name, current);
            made = true;
        }
        if (found != ERROR_SUCCESS)
            return found;
    }
    key = current;
    if (created)
        *created = made;
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::OpenPath(KeyId base, std::string_view path, bool create, KeyId& key, bool* created)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    const std::vector<std::string_view> names = SplitPath(path);
    for (std::string_view name : names)
        if (name.size() > MaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
    if (const LONG alive = KeyAlive(base); alive != ERROR_SUCCESS)
        return alive;
    // Look first without a write lock: only a missing key needs one.
    const LONG found = WalkPath(base, names, false, key, created);
    if (found != ERROR_FILE_NOT_FOUND || !create)
        return found;
    return WithWriteTransaction([&] { return WalkPath(base, names, true, key, created); });
}

LONG RegistryDatabase::DeleteKey(KeyId base, std::string_view path)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    return WithWriteTransaction([&]() -> LONG {
        KeyId key = 0;
        if (const LONG found = WalkPath(base, SplitPath(path), false, key, nullptr); found != ERROR_SUCCESS)
            return found;
        if (key == base || key == CurrentUserRoot || key == LocalMachineRoot)
            return ERROR_ACCESS_DENIED;
        {
            Query children(Prepared(HasChildSql));
            children->Bind(1, key);
            switch (children->Step()) {
            case SQLITE_ROW: return ERROR_ACCESS_DENIED;
            case SQLITE_DONE: break;
            default: return Fail("delete key");
            }
        }
        for (StatementId id : {DeleteKeyValuesSql, DeleteKeyRowSql}) {
            Query remove(Prepared(id));
            remove->Bind(1, key);
            if (remove->Step() != SQLITE_DONE)
                return Fail("delete key");
        }
        return ERROR_SUCCESS;
    });
}

LONG RegistryDatabase::QueryValue(KeyId key, std::string_view name, Value& value)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    Query query(Prepared(QueryValueSql));
    query->Bind(1, key).Bind(2, Fold(name));
    switch (query->Step()) {
    case SQLITE_ROW:
        value.name = query->Text(0);
        value.type = static_cast<DWORD>(query->Integer(1));
        value.data = query->Blob(2);
        return ERROR_SUCCESS;
    case SQLITE_DONE: return ERROR_FILE_NOT_FOUND;
    default: return Fail("read value");
    }
}

LONG RegistryDatabase::SetValue(KeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size)
{
    if (name.size() > MaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    if (!EnsureOpen())
        return ERROR_BADDB;
    return WithWriteTransaction([&]() -> LONG {
        Query set(Prepared(SetValueSql));
        set->Bind(1, key).Bind(2, name).Bind(3, Fold(name)).Bind(4, std::int64_t{type}).BindBlob(5, data, size);
        if (set->Step() != SQLITE_DONE)
            return Fail("write value");
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    });
}

LONG RegistryDatabase::DeleteValue(KeyId key, std::string_view name)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    return WithWriteTransaction([&]() -> LONG {
        Query remove(Prepared(DeleteValueSql));
        remove->Bind(1, key).Bind(2, Fold(name));
        if (remove->Step() != SQLITE_DONE)
            return Fail("delete value");
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegistryDatabase::EnumKey(KeyId key, DWORD index, std::string& name)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    Query list(Prepared(EnumKeySql));
    list->Bind(1, key).Bind(2, std::int64_t{index});
    switch (list->Step()) {
    case SQLITE_ROW: name = list->Text(0); return ERROR_SUCCESS;
    case SQLITE_DONE: return ERROR_NO_MORE_ITEMS;
    default: return Fail("list keys");
    }
}

LONG RegistryDatabase::EnumValue(KeyId key, DWORD index, Value& value)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    Query list(Prepared(EnumValueSql));
    list->Bind(1, key).Bind(2, std::int64_t{index});
    switch (list->Step()) {
    case SQLITE_ROW:
        value.name = list->Text(0);
        value.type = static_cast<DWORD>(list->Integer(1));
        value.data = list->Blob(2);
        return ERROR_SUCCESS;
    case SQLITE_DONE: return ERROR_NO_MORE_ITEMS;
    default: return Fail("list values");
    }
}

LONG RegistryDatabase::QueryInfo(KeyId key, KeyInfo& info)
{
    if (const LONG alive = KeyAlive(key); alive != ERROR_SUCCESS)
        return alive;
    Query keys(Prepared(KeyCountsSql));
    keys->Bind(1, key);
    if (keys->Step() != SQLITE_ROW)
        return Fail("count keys");
    Query values(Prepared(ValueCountsSql));
    values->Bind(1, key);
    if (values->Step() != SQLITE_ROW)
        return Fail("count values");
    info.subKeys = static_cast<DWORD>(keys->Integer(0));
    info.maxSubKeyLength = static_cast<DWORD>(keys->Integer(1));
    info.values = static_cast<DWORD>(values->Integer(0));
    info.maxValueNameLength = static_cast<DWORD>(values->Integer(1));
    info.maxValueLength = static_cast<DWORD>(values->Integer(2));
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::BeginGroup()
{
    const LONG result = EnsureOpen() ? Execute("BEGIN IMMEDIATE") : ERROR_BADDB;
    groupFailed_ = result != ERROR_SUCCESS;
    return result;
}

LONG RegistryDatabase::CommitGroup() { return db_ ? Execute("COMMIT") : ERROR_BADDB; }

void RegistryDatabase::RollbackGroup()
{
    groupFailed_ = false;
    if (db_ && InGroup())
        Execute("ROLLBACK");
}
