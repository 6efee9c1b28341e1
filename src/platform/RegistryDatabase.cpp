/*
 * Keeps the registry in an SQLite database: keys are rows of a tree linked by parent id, and
 * values are rows tied to a key id. Both are matched through an ASCII upper-cased copy of their
 * name. EnsureOpen opens the file, or reopens it when the machine root's generation moved, and
 * prepares the fixed statements that later calls run through Query guards. Writes go through
 * WithWriteTransaction, which either joins an open transaction or wraps the body in BEGIN
 * IMMEDIATE and COMMIT; read scopes keep one deferred transaction open between writes. Key ids,
 * listings and a group's per-key values are cached against a Version made of the generation,
 * SQLite's data_version and this connection's own change counters. Failures pass through Fail and
 * Record, which keep the first fault and the first refused write, mark an open group failed and
 * print each new message once.
 */
#include "platform/RegistryDatabase.h"

#include "platform/MachineRoot.h"
#include "platform/Registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte length of one path component, checked by OpenPath before any lookup; a longer name gives
// ERROR_INVALID_PARAMETER.
constexpr std::size_t MaxKeyNameLength = 255;
// Checked only by SetValue; QueryValue and DeleteValue take a name of any length.
constexpr std::size_t MaxValueNameLength = 16383;

// Used as the creation mode of a new database file and as the mask that RestrictToOwner applies to
// existing files.
constexpr mode_t OwnerOnlyFileMode = 0600;
// OpenFile compares the count from SchemaTablesSql against this: 0 or 1 tables found makes it run
// CreateSchema.
constexpr int SchemaTableCount = 2;

// Given to each connection through sqlite3_busy_timeout, unless lockedOut_ makes the timeout 0.
int busyTimeoutMs = 5000;
bool printFaults = true;
// Run at the start of every WithWriteTransaction that is not refused, before any write lock is
// taken.
std::function<void()> writeHook;

// Only the bytes a to z change, so "Software" folds to "SOFTWARE", while bytes above 127, such as
// UTF-8 letters, stay as they are and compare case-sensitively. The cast to unsigned char keeps
// those high bytes from being treated as negative values.
std::string Fold(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return folded;
}

// Gives 0 on a new file and 2 when both tables exist.
const char* const SchemaTablesSql =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'vals')";

// UNIQUE(parent, fold) makes key names unique under each parent regardless of ASCII case.
// AUTOINCREMENT keeps the id of a deleted key from being handed to a new one, so a stale id gets
// ERROR_KEY_DELETED from KeyAlive instead of reaching another key. Both roots have parent 0, which
// no row has as its id. INSERT OR IGNORE makes running the whole script again change nothing.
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

// Must stay in the order of StatementId, because Prepared indexes statements_ by the enum. The
// SetValue insert selects a row only while the key row exists, so a deleted key yields zero
// changes; on a name that already exists, the upsert replaces type and data but keeps the first
// name's case and its id, and so its place in the id-ordered listing. The length of CAST(name AS
// BLOB) counts bytes, not characters.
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
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold, id",
    "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id",
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?1",
    ("SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
     "  coalesce(max(length(data)), 0) FROM vals WHERE key = ?1"),
    "PRAGMA data_version",
    "UPDATE keys SET name = ?2, fold = ?3 WHERE id = ?1",
};

// Takes group and other permission bits off a file or folder the process owns.
void RestrictToOwner(const std::string& path, mode_t allowed)
{
    struct stat status {};
    // Acts only when the file exists, belongs to the effective user and has a bit outside allowed;
    // for example 0644 with allowed 0600 becomes 0600. A file owned by another user is left alone.
    if (stat(path.c_str(), &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 0777 & ~allowed))
        chmod(path.c_str(), status.st_mode & 0777 & allowed);
}

// The database file is created readable by its owner only, whatever the umask;
// the database engine gives its -wal and -shm files the same mode. Files made
// before keep their contents and lose the other users' permissions.
void PrepareFiles(const std::string& file)
{
    // O_EXCL makes the open fail on an existing file, so only a file that is missing gets created
    // here and existing contents are never touched.
    const int created = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnlyFileMode);
    if (created >= 0) {
        // The mode given to open is reduced by the umask; fchmod sets exactly 0600.
        fchmod(created, OwnerOnlyFileMode);
        close(created);
    }
    // Covers the database and its WAL side files; a side file that does not exist yet fails stat
    // and is skipped.
    for (const char* suffix : {"", "-wal", "-shm"})
        RestrictToOwner(file + suffix, OwnerOnlyFileMode);
}

// Shared by Cause for SQLITE_CORRUPT and by Intact when quick_check reports anything but ok.
const char* const Damaged = "damaged (not a valid database)";

// What a failed database call means, in plain words.
std::string Cause(sqlite3* db)
{
    // A null handle means sqlite3_open_v2 could not even allocate a connection, which is reported
    // as out of memory. Masking with 0xFF turns an extended code into its primary one;
    // SQLITE_BUSY_SNAPSHOT, for example, lands on the SQLITE_BUSY case.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "locked by another process";
    case SQLITE_NOTADB: return "not a database";
    case SQLITE_CORRUPT: return Damaged;
    case SQLITE_READONLY: return "read-only";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "permission denied";
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // Opening a path that is a directory fails with EISDIR.
        if (systemError == EISDIR)
            return "a folder, not a file";
        return std::string("cannot be read or written") + (systemError ? ": " + std::string(std::strerror(systemError)) : "");
    // Any other code falls back to SQLite's own English text for it.
    default: return sqlite3_errstr(code);
    }
}

} // namespace

// Each enumerator indexes statements_, which OpenFile fills in StatementText order, so the two
// lists must match one for one.
enum RegistryDatabase::StatementId : int {
    FindChildSql, InsertKeySql, KeyAliveSql, HasChildSql, DeleteKeyValuesSql, DeleteKeyRowSql,
    QueryValueSql, SetValueSql, DeleteValueSql, EnumKeySql, EnumValueSql, KeyCountsSql,
    ValueCountsSql, DataVersionSql, RenameKeySql, StatementCount
};

// A prepared statement, reset after each use.
class RegistryDatabase::Statement {
public:
    // If preparation fails, stmt_ stays null and the error remains on the connection, where Fail
    // reads it after Valid returns false.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Valid() const { return stmt_ != nullptr; }

    Statement& Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); return *this; }
    Statement& Bind(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may go away before
        // Step. The explicit length means no terminating NUL is needed.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const BYTE* data, DWORD size)
    {
        // A null data pointer would bind SQL NULL, which the NOT NULL data column rejects, so a
        // zero-size value binds a non-null pointer and becomes a zero-length blob.
        sqlite3_bind_blob(stmt_, index, size ? data : reinterpret_cast<const BYTE*>(""), static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    // Clearing the bindings as well keeps a parameter from one call from carrying into the next.
    void Reset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); }

    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const
    {
        // Reading the column as a blob returns its bytes unconverted, sized by
        // sqlite3_column_bytes, so embedded NULs survive; an empty value can come back as a null
        // pointer and then gives an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::vector<BYTE> Blob(int column) const
    {
        const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
        // For an empty blob both pointers are the same, so the vector comes out empty.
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
    // The reset runs on every way out, including early returns from a switch, so the statement
    // ends its pass, stops holding a read on the database and can be stepped again on the next
    // call.
    ~Query() { statement_.Reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    S* operator->() { return &statement_; }
    S& operator*() { return statement_; }

private:
    S& statement_;
};

} // namespace

RegistryDatabase& RegistryDatabase::Instance()
{
    // Built on first use and never replaced; EnsureOpen switches the file it uses when the machine
    // root changes.
    static RegistryDatabase database;
    return database;
}

std::recursive_mutex& RegistryDatabase::Mutex()
{
    // Recursive because locked paths call other locked functions on the same thread, as Check
    // reaches ClearFault through EnsureOpen.
    static std::recursive_mutex mutex;
    return mutex;
}

std::vector<std::string_view> RegistryDatabase::SplitPath(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        // The returned views point into path, so the caller's string must outlive them. For
        // example, "Software\\\\Vendor\\" gives {"Software", "Vendor"}, and an empty path gives no
        // names, which WalkPath answers with base itself.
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

void RegistryDatabase::SetBusyTimeout(int milliseconds)
{
    std::lock_guard lock(Mutex());
    busyTimeoutMs = milliseconds;
    // Also ends a lockout and applies the new timeout to an open connection at once.
    Instance().WaitForLocks(true);
}

void RegistryDatabase::SetWriteHook(std::function<void()> hook)
{
    std::lock_guard lock(Mutex());
    writeHook = std::move(hook);
}

void RegistryDatabase::SetPrintFaults(bool print)
{
    std::lock_guard lock(Mutex());
    printFaults = print;
}

std::string RegistryDatabase::Fault() const
{
    std::lock_guard lock(Mutex());
    return fault_;
}

std::string RegistryDatabase::WriteRefusal() const
{
    std::lock_guard lock(Mutex());
    return refusal_;
}

void RegistryDatabase::ClearFault()
{
    std::lock_guard lock(Mutex());
    // lastError_ is kept, so the same message is not printed again straight away.
    fault_.clear();
    refusal_.clear();
}

bool RegistryDatabase::Check()
{
    std::lock_guard lock(Mutex());
    // Opening only prepares statements; Intact is what reads the whole file.
    return EnsureOpen() && Intact();
}

// Reads every page and checks the structure, so a truncated or damaged file
// shows before a caller relies on it rather than part way through.
bool RegistryDatabase::Intact()
{
    // A statement made just for this call and finalized at scope end. Limiting the check to 1 row
    // makes it return a single row that says "ok" or names the first problem.
    Statement check(db_, "PRAGMA quick_check(1)");
    if (!check.Valid() || check.Step() != SQLITE_ROW) {
        Fail("check");
        return false;
    }
    if (check.Text(0) == "ok")
        return true;
    // Damage is a fault, not a refused write, even when the file is read-only.
    Record("check", Damaged, false);
    return false;
}

RegistryDatabase::~RegistryDatabase() { CloseFile(); }

// A lock another process held past the busy timeout is likely to stay: until a
// write gets the lock again, calls do not wait for it.
void RegistryDatabase::WaitForLocks(bool wait)
{
    // lockedOut_ is kept so that OpenFile gives a reopened connection a zero timeout as well.
    lockedOut_ = !wait;
    if (db_)
        sqlite3_busy_timeout(db_, wait ? busyTimeoutMs : 0);
}

LONG RegistryDatabase::Fail(const char* what)
{
    // Without a connection the code counts as SQLITE_CANTOPEN. A busy error here means the full
    // timeout was already waited out, so later calls stop waiting.
    const int code = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
    if (code == SQLITE_BUSY)
        WaitForLocks(false);
    // Read-only errors go to refusal_ rather than fault_; every path returns ERROR_BADDB, so
    // callers can return the result directly.
    Record(what, Cause(db_), code == SQLITE_READONLY);
    return ERROR_BADDB;
}

void RegistryDatabase::Record(const char* what, const std::string& cause, bool refusal)
{
    // Only the first cause since ClearFault is kept; later ones reach only the printed message.
    std::string& first = refusal ? refusal_ : fault_;
    if (first.empty())
        first = file_ + ": " + cause;
    if (groupOpen_)
        groupFailed_ = true; // what the group did so far must not land without this part
    std::string message = file_ + ": " + what + ": " + cause;
    // A failure that repeats call after call, such as a held lock, prints once until another
    // message comes between.
    if (message != lastError_) {
        if (printFaults)
            std::fprintf(stderr, "rx40: registry: %s\n", message.c_str());
        lastError_ = std::move(message);
    }
}

bool RegistryDatabase::EnsureOpen()
{
    const unsigned generation = MachineRoot::Generation();
    // Fast path: the connection is current, and a read scope's transaction that a write ended is
    // restarted.
    if (db_ && generation == generation_) {
        ResumeReading();
        return true;
    }
    // A new generation means a different file, so old faults and any lockout no longer apply. When
    // the last open failed, db_ is null and each call tries again.
    if (generation != generation_) {
        ClearFault();
        lockedOut_ = false;
    }
    CloseFile();
    file_ = MachineRoot::RegistryFile().string();
    generation_ = MachineRoot::Generation();
    if (!OpenFile())
        return false;
    ResumeReading();
    return true;
}

// Reads the layout first and writes it only into a database that lacks it, so
// opening needs no write lock and works on a read-only file.
bool RegistryDatabase::OpenFile()
{
    // Done before opening so SQLite finds an owner-only file instead of creating one with the
    // umask's mode.
    PrepareFiles(file_);
    // SQLITE_OPEN_NOMUTEX leaves the connection unserialized by SQLite, so concurrent use has to
    // be prevented outside this class. A failed open can still return a handle, which CloseFile
    // releases.
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Fail("open");
        CloseFile();
        return false;
    }
    // Keeps a lockout across a reopen.
    sqlite3_busy_timeout(db_, lockedOut_ ? 0 : busyTimeoutMs);
    // On a complete database this only reads, so a read-only file still opens; -1 means the layout
    // could not be read at all.
    const int tables = SchemaTables();
    if (tables < 0 || (tables < SchemaTableCount && !CreateSchema())
        || Execute("PRAGMA synchronous=NORMAL", "open") != ERROR_SUCCESS) {
        CloseFile();
        return false;
    }
    // Prepared in StatementText order so each lands at its StatementId index; any failure leaves
    // nothing half-prepared, since CloseFile clears the list.
    for (const char* sql : StatementText) {
        statements_.push_back(std::make_unique<Statement>(db_, sql));
        if (!statements_.back()->Valid()) {
            Fail("read the layout");
            CloseFile();
            return false;
        }
    }
    // Cleared so the first failure after a good open prints even if it matches the last message
    // printed.
    lastError_.clear();
    return true;
}

// How many of the registry's tables the database has; -1 when it cannot be read.
int RegistryDatabase::SchemaTables()
{
    Statement count(db_, SchemaTablesSql);
    if (!count.Valid() || count.Step() != SQLITE_ROW) {
        Fail("read the layout");
        return -1;
    }
    return static_cast<int>(count.Integer(0));
}

bool RegistryDatabase::CreateSchema()
{
    // The WAL journal mode is stored in the file, so it is set only here. BEGIN IMMEDIATE takes
    // the write lock before the tables are created, so two processes creating at once run one
    // after the other, and IF NOT EXISTS and INSERT OR IGNORE make the second one change nothing.
    if (Execute("PRAGMA journal_mode=WAL", "create the layout") != ERROR_SUCCESS
        || Execute("BEGIN IMMEDIATE", "create the layout") != ERROR_SUCCESS)
        return false;
    if (Execute(Schema, "create the layout") != ERROR_SUCCESS) {
        // The fault is already recorded by Execute; the rollback result is not checked.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return Execute("COMMIT", "create the layout") == ERROR_SUCCESS;
}

void RegistryDatabase::CloseFile()
{
    // Every cache tied to this connection is dropped. Statements are finalized before the close so
    // the connection closes at once instead of staying alive until they are.
    reading_ = false;
    readVersionKnown_ = false;
    ForgetKeys();
    subkeyListing_.loaded = false;
    valueListing_.loaded = false;
    statements_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

LONG RegistryDatabase::Execute(const char* sql, const char* what)
{
    // sqlite3_exec runs every statement in sql, so the whole Schema script goes through one call.
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? ERROR_SUCCESS : Fail(what);
}

// Valid only after a successful OpenFile, since statements_ is empty while closed.
RegistryDatabase::Statement& RegistryDatabase::Prepared(StatementId id) { return *statements_[id]; }

// Autocommit off means some transaction is open on this connection: a group, a read scope or a
// single write.
bool RegistryDatabase::InGroup() const { return sqlite3_get_autocommit(db_) == 0; }

LONG RegistryDatabase::BeginWrite()
{
    // BEGIN cannot start inside the read scope's open transaction, so that transaction ends first;
    // the write then sees the latest state.
    StopReading();
    const LONG begun = Execute("BEGIN IMMEDIATE", "begin a change");
    // Getting the write lock shows the earlier lock holder is gone, so waiting for locks is turned
    // back on.
    if (begun == ERROR_SUCCESS && lockedOut_)
        WaitForLocks(true);
    return begun;
}

LONG RegistryDatabase::WithWriteTransaction(const std::function<LONG()>& body)
{
    if (groupFailed_)
        return ERROR_BADDB; // a write one at a time would break the group's all or nothing
    if (writeHook)
        writeHook();
    NoteOwnChange(false);
    StopReading();
    // Inside a group or another open transaction the body runs in it and nothing commits here; a
    // Fail in the body marks the group failed through Record.
    if (InGroup())
        return body();
    if (const LONG begun = BeginWrite(); begun != ERROR_SUCCESS)
        return begun;
    const LONG result = body();
    if (result != ERROR_SUCCESS) {
        Execute("ROLLBACK", "undo a change");
        // The rollback may remove keys whose ids CreateChild just remembered, so counting a key
        // change makes RefreshKeyCache drop them.
        NoteOwnChange(true);
        return result;
    }
    const LONG committed = Execute("COMMIT", "save a change");
    if (committed != ERROR_SUCCESS)
        NoteOwnChange(true);
    return committed;
}

void RegistryDatabase::BeginRead()
{
    // Only the outermost BeginRead starts the transaction, and only the matching outermost EndRead
    // ends it.
    if (readDepth_++ == 0)
        ResumeReading();
}

void RegistryDatabase::EndRead()
{
    if (--readDepth_ == 0)
        StopReading();
}

void RegistryDatabase::ResumeReading()
{
    // Nothing starts when there is no scope, one already runs, a group's write transaction already
    // serves reads, the file is closed, or a single write is in progress. A plain BEGIN is
    // deferred, so the snapshot is taken at the first read.
    if (readDepth_ == 0 || reading_ || groupOpen_ || !db_ || InGroup())
        return;
    // If BEGIN fails, reads run in autocommit, each seeing the latest state.
    reading_ = Execute("BEGIN", "begin reading") == ERROR_SUCCESS;
    readVersionKnown_ = false;
}

void RegistryDatabase::StopReading()
{
    if (!reading_)
        return;
    reading_ = false;
    readVersionKnown_ = false;
    if (db_ && InGroup()) // never a group's: reading does not begin while one is open
        Execute("COMMIT", "end reading");
}

LONG RegistryDatabase::ReadDatabaseVersion(std::int64_t& version)
{
    // Within one read transaction the snapshot cannot change, so the count is read once; outside
    // one it is queried every time.
    if (reading_ && readVersionKnown_) {
        version = databaseVersion_;
        return ERROR_SUCCESS;
    }
    Query read(Prepared(DataVersionSql));
    if (read->Step() != SQLITE_ROW)
        return Fail("read the change count");
    version = databaseVersion_ = read->Integer(0);
    readVersionKnown_ = reading_;
    return ERROR_SUCCESS;
}

RegistryDatabase::Version RegistryDatabase::CurrentVersion()
{
    std::lock_guard lock(Mutex());
    std::int64_t database = -1;
    if (!EnsureOpen() || ReadDatabaseVersion(database) != ERROR_SUCCESS)
        return {generation_, -1, ownKeyChanges_, ++ownWrites_};
    return {generation_, database, ownKeyChanges_, ownWrites_};
}

void RegistryDatabase::NoteOwnChange(bool keys)
{
    // Every own change of a value or key moves ownWrites_; only key changes and rollbacks move
    // ownKeyChanges_.
    ++ownWrites_;
    if (keys)
        ++ownKeyChanges_;
}

void RegistryDatabase::ForgetKeys()
{
    childIds_.clear();
    aliveIds_.clear();
    // The default Version has database -1, so KeyCacheUsable stays false until RefreshKeyCache
    // stores a version that could be read.
    keyCacheVersion_ = {};
}

void RegistryDatabase::RefreshKeyCache()
{
    std::int64_t database = -1;
    if (ReadDatabaseVersion(database) != ERROR_SUCCESS) {
        ForgetKeys();
        return;
    }
    // ownWrites is fixed at 0, so a value write by this connection keeps the key ids, while
    // another process's commit (a new data_version) or an own key change drops them.
    const Version now{generation_, database, ownKeyChanges_, 0};
    if (now != keyCacheVersion_) {
        ForgetKeys();
        keyCacheVersion_ = now;
    }
}

bool RegistryDatabase::KeyCacheUsable() const { return keyCacheVersion_.database >= 0; }

void RegistryDatabase::RememberChild(KeyId parent, const std::string& fold, KeyId child)
{
    if (!KeyCacheUsable())
        return;
    // Parent 2 and name "Software" give the key "2\\SOFTWARE".
    childIds_[std::to_string(parent) + '\\' + fold] = child;
    aliveIds_.insert(child);
}

LONG RegistryDatabase::FindChild(KeyId parent, std::string_view name, KeyId& child)
{
    const std::string fold = Fold(name);
    // The map is not refreshed here; OpenPath refreshes it through KeyAlive before walking, and
    // ChangeKey empties it first.
    if (const auto known = childIds_.find(std::to_string(parent) + '\\' + fold); known != childIds_.end()) {
        child = known->second;
        return ERROR_SUCCESS;
    }
    Query find(Prepared(FindChildSql));
    find->Bind(1, parent).Bind(2, fold);
    switch (find->Step()) {
    case SQLITE_ROW:
        child = find->Integer(0);
        RememberChild(parent, fold, child);
        return ERROR_SUCCESS;
    // A missing child is not a fault; WalkPath may create it.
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
    // The id the insert gave on this connection; a name clash makes the step fail and goes to
    // Fail.
    child = sqlite3_last_insert_rowid(db_);
    RememberChild(parent, Fold(name), child);
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::KeyAlive(KeyId key)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    // Refreshing first means an id remembered before another process deleted that key is not taken
    // as alive.
    RefreshKeyCache();
    if (aliveIds_.contains(key))
        return ERROR_SUCCESS;
    Query alive(Prepared(KeyAliveSql));
    alive->Bind(1, key);
    switch (alive->Step()) {
    case SQLITE_ROW:
        // Remembered only when the version read worked, since otherwise nothing would show when
        // the entry goes stale.
        if (KeyCacheUsable())
            aliveIds_.insert(key);
        return ERROR_SUCCESS;
    // The id no longer has a row, for example after a DeleteKey by any process since the key was
    // opened.
    case SQLITE_DONE: return ERROR_KEY_DELETED;
    default: return Fail("find key");
    }
}

LONG RegistryDatabase::WalkPath(Place base, const std::vector<std::string_view>& names, bool create,
                                Place& key, bool* created)
{
    Place current = base;
    bool made = false;
    for (std::string_view name : names) {
        ++current.depth;
        // FindChild takes the parent by value, so the same field can receive the child's id.
        LONG found = FindChild(current.id, name, current.id);
        if (found == ERROR_FILE_NOT_FOUND && create) {
            // Depth grows before the check, so the first missing key that would lie below
            // MaxKeyDepth is refused; existing deeper keys are still found.
            if (current.depth > MaxKeyDepth)
                return ERROR_INVALID_PARAMETER;
            found = CreateChild(current.id, name, current.id);
            made = true;
        }
        if (found != ERROR_SUCCESS)
            return found;
    }
    // key and created are written only when the whole walk succeeds.
    key = current;
    if (created)
        *created = made;
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::OpenPath(Place base, std::string_view path, bool create, Place& key, bool* created)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    const std::vector<std::string_view> names = SplitPath(path);
    for (std::string_view name : names)
        if (name.size() > MaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
    if (const LONG alive = KeyAlive(base.id); alive != ERROR_SUCCESS)
        return alive;
    // Look first without a write lock: only a missing key needs one.
    const LONG found = WalkPath(base, names, false, key, created);
    // Only a missing key with create asked for goes on to the write.
    if (found != ERROR_FILE_NOT_FOUND || !create)
        return found;
    // The whole walk runs again under the write lock, because another process may have added or
    // removed keys between the lock-free walk and BEGIN IMMEDIATE.
    return WithWriteTransaction([&] { return WalkPath(base, names, true, key, created); });
}

// Runs a change of the key at path below base itself (never base or a root)
// in one write transaction; the key ids and listings known are forgotten.
LONG RegistryDatabase::ChangeKey(KeyId base, std::string_view path, const std::function<LONG(KeyId)>& change)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    NoteOwnChange(true);
    // Emptying the cache also makes it unusable, so the walk below neither trusts nor remembers
    // ids while keys change.
    ForgetKeys();
    return WithWriteTransaction([&]() -> LONG {
        Place place;
        // Walking from depth 0 with create off; an empty path or "\\" names base itself and ends
        // up refused below.
        if (const LONG found = WalkPath({base, 0}, SplitPath(path), false, place, nullptr); found != ERROR_SUCCESS)
            return found;
        if (place.id == base || place.id == CurrentUserRoot || place.id == LocalMachineRoot)
            return ERROR_ACCESS_DENIED;
        return change(place.id);
    });
}

LONG RegistryDatabase::DeleteKey(KeyId base, std::string_view path)
{
    return ChangeKey(base, path, [&](KeyId key) -> LONG {
        {
            // The inner braces reset this statement before the deletes run. A subkey makes the
            // body fail, and WithWriteTransaction rolls back, which leaves everything as it was.
            Query children(Prepared(HasChildSql));
            children->Bind(1, key);
            switch (children->Step()) {
            case SQLITE_ROW: return ERROR_ACCESS_DENIED;
            case SQLITE_DONE: break;
            default: return Fail("delete key");
            }
        }
        // Values go first and then the key row, in the same transaction.
        for (StatementId id : {DeleteKeyValuesSql, DeleteKeyRowSql}) {
            Query remove(Prepared(id));
            remove->Bind(1, key);
            if (remove->Step() != SQLITE_DONE)
                return Fail("delete key");
        }
        return ERROR_SUCCESS;
    });
}

// The key keeps its id, values and subkeys; only its name changes.
LONG RegistryDatabase::RenameKey(KeyId base, std::string_view path, std::string_view newName)
{
    // A backslash would make the new name a path, and an empty name could not be found by
    // SplitPath, so both are refused before the database is opened.
    if (newName.empty() || newName.find('\\') != std::string_view::npos)
        return ERROR_INVALID_PARAMETER;
    return ChangeKey(base, path, [&](KeyId key) -> LONG {
        Query rename(Prepared(RenameKeySql));
        rename->Bind(1, key).Bind(2, newName).Bind(3, Fold(newName));
        // Masking also catches extended constraint codes. Changing only the case, as "Software" to
        // "SOFTWARE", updates the same row with the same fold and meets no conflict; a sibling's
        // fold does.
        switch (rename->Step() & 0xFF) {
        case SQLITE_DONE: return ERROR_SUCCESS;
        case SQLITE_CONSTRAINT: return ERROR_ALREADY_EXISTS;
        default: return Fail("rename key");
        }
    });
}

// Inside a group (where whole keys are loaded and saved) every value of a
// small key is read in one query and kept while the registry's version
// stays; elsewhere one value is.
LONG RegistryDatabase::QueryValue(KeyId key, std::string_view name, Value& value)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    // When the key is too large or its values cannot be listed, this falls back to the
    // single-value query below.
    if (groupOpen_ && LoadKeyValues(key)) {
        const auto found = keyValues_.byFold.find(Fold(name));
        if (found == keyValues_.byFold.end())
            return ERROR_FILE_NOT_FOUND;
        value = found->second;
        return ERROR_SUCCESS;
    }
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

// False when the key holds too many values to keep or cannot be read.
bool RegistryDatabase::LoadKeyValues(KeyId key)
{
    // On the 257th row the map holds 256 entries; it is emptied and the key is not kept.
    constexpr std::size_t MaxKeptValues = 256;
    // This version includes ownWrites_, so a SetValue inside the group makes the next QueryValue
    // load the key again.
    const Version version = CurrentVersion();
    if (keyValues_.loaded && keyValues_.key == key && keyValues_.version == version)
        return true;
    keyValues_.loaded = false;
    keyValues_.byFold.clear();
    Query list(Prepared(EnumValueSql));
    list->Bind(1, key);
    int step = SQLITE_ROW;
    while ((step = list->Step()) == SQLITE_ROW) {
        if (keyValues_.byFold.size() == MaxKeptValues) {
            keyValues_.byFold.clear();
            return false;
        }
        Value value;
        ReadItem(*list, value);
        keyValues_.byFold.emplace(Fold(value.name), std::move(value));
    }
    keyValues_.key = key;
    keyValues_.version = version;
    // A listing that hit an error, or whose version could not be read, is not reused.
    keyValues_.loaded = step == SQLITE_DONE && version.database >= 0;
    return keyValues_.loaded;
}

LONG RegistryDatabase::SetValue(KeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size)
{
    if (name.size() > MaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    if (!EnsureOpen())
        return ERROR_BADDB;
    return WithWriteTransaction([&]() -> LONG {
        Query set(Prepared(SetValueSql));
        // The type goes in as a 64-bit integer, so each DWORD value is stored without change.
        set->Bind(1, key).Bind(2, name).Bind(3, Fold(name)).Bind(4, std::int64_t{type}).BindBlob(5, data, size);
        if (set->Step() != SQLITE_DONE)
            return Fail("write value");
        // No row changed means the EXISTS test found no key row, so the key was deleted; the error
        // rolls the transaction back.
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
        // No row deleted means no value of that name, compared by fold.
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

void RegistryDatabase::ReadItem(const Statement& row, std::string& name) { name = row.Text(0); }

// Column order matches EnumValueSql, which returns name, type and data.
void RegistryDatabase::ReadItem(const Statement& row, Value& value)
{
    value.name = row.Text(0);
    value.type = static_cast<DWORD>(row.Integer(1));
    value.data = row.Blob(2);
}

// Lists the whole key once per version of the registry, so walking a key's
// items one index at a time reads it once rather than skipping to each index.
template <typename Item>
LONG RegistryDatabase::EnumListed(Listing<Item>& listing, StatementId id, KeyId key, DWORD index, Item& item,
                                  const char* what)
{
    if (!EnsureOpen())
        return ERROR_BADDB;
    // A SetValue between two indexes changes ownWrites_, so the next index lists the key again,
    // and items may have moved.
    const Version version = CurrentVersion();
    if (!listing.loaded || listing.key != key || listing.version != version) {
        listing.loaded = false;
        listing.items.clear();
        Query list(Prepared(id));
        list->Bind(1, key);
        int step = SQLITE_ROW;
        while ((step = list->Step()) == SQLITE_ROW)
            ReadItem(*list, listing.items.emplace_back());
        // The listing stays unloaded, with whatever part of the items was read.
        if (step != SQLITE_DONE)
            return Fail(what);
        listing.key = key;
        listing.version = version;
        // Without a readable version the list serves only this call.
        listing.loaded = version.database >= 0;
    }
    // A key with no rows, including one that no longer exists, answers ERROR_NO_MORE_ITEMS at
    // index 0.
    if (index >= listing.items.size())
        return ERROR_NO_MORE_ITEMS;
    item = listing.items[index];
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::EnumKey(KeyId key, DWORD index, std::string& name)
{
    return EnumListed(subkeyListing_, EnumKeySql, key, index, name, "list keys");
}

LONG RegistryDatabase::EnumValue(KeyId key, DWORD index, Value& value)
{
    return EnumListed(valueListing_, EnumValueSql, key, index, value, "list values");
}

LONG RegistryDatabase::QueryInfo(KeyId key, KeyInfo& info)
{
    // Without this check, a missing key would count as one with no subkeys and no values.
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
    // Name lengths are in bytes, from the CAST to BLOB; maxValueLength is the largest data size in
    // bytes.
    info.maxSubKeyLength = static_cast<DWORD>(keys->Integer(1));
    info.values = static_cast<DWORD>(values->Integer(0));
    info.maxValueNameLength = static_cast<DWORD>(values->Integer(1));
    info.maxValueLength = static_cast<DWORD>(values->Integer(2));
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::BeginGroup()
{
    StopReading();
    // Marked open before EnsureOpen, so the ResumeReading inside it does not start a read
    // transaction the group's BEGIN would collide with.
    groupOpen_ = true;
    const LONG result = EnsureOpen() ? BeginWrite() : ERROR_BADDB;
    // A group that failed to begin stays open but refuses writes and commits until RollbackGroup.
    groupFailed_ = result != ERROR_SUCCESS;
    return result;
}

LONG RegistryDatabase::CommitGroup()
{
    // Only RollbackGroup can end a failed group.
    if (!db_ || groupFailed_)
        return ERROR_BADDB;
    const LONG result = Execute("COMMIT", "save a change");
    // A failed COMMIT goes through Fail, which marks the group failed, and leaves it open so
    // RollbackGroup can end it.
    groupOpen_ = result != ERROR_SUCCESS;
    if (!groupOpen_)
        ResumeReading();
    return result;
}

void RegistryDatabase::RollbackGroup()
{
    // The flags are cleared first, so a failing ROLLBACK does not mark a later group failed.
    // Counting a key change drops key ids remembered during the group, since their rows may be
    // rolled back. The rollback runs only when a transaction is open, which it is not after a
    // failed begin.
    groupOpen_ = false;
    groupFailed_ = false;
    NoteOwnChange(true);
    if (db_ && InGroup())
        Execute("ROLLBACK", "undo a change");
    ResumeReading();
}
