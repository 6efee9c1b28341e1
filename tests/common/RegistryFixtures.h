// Registry files in states the program itself does not make: keys deeper than
// it allows (made before it had a limit), files that are not a sound database,
// and a file its reader may not write. They work on the file's tables directly:
// keys(id, parent, name, fold) with the roots HKEY_CURRENT_USER = 1 and
// HKEY_LOCAL_MACHINE = 2, names folded to upper case in fold.
#pragma once
#include "TempMachineRoot.h"

#include "platform/RegistryDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace registry_fixtures {

inline std::filesystem::path RegistryFile(const TempMachineRoot& root) { return root.path() / "registry.db"; }

inline std::string Upper(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// "k\k\...\k", levels names long.
inline std::string KeyChain(std::size_t levels)
{
    std::string path = "k";
    for (std::size_t i = 1; i < levels; ++i)
        path += "\\k";
    return path;
}

// Runs one statement with its parameters bound in order; the first column of
// its row, or the new row's id when it gives none.
inline std::int64_t Run(sqlite3* db, const char* sql, std::int64_t id, const std::vector<std::string>& texts)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, id);
    for (std::size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i + 2), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    const bool row = sqlite3_step(statement) == SQLITE_ROW;
    const std::int64_t result = row ? sqlite3_column_int64(statement, 0) : sqlite3_last_insert_rowid(db);
    sqlite3_finalize(statement);
    return result;
}

// Adds KeyChain(levels) below HKEY_CURRENT_USER\parent (which must exist),
// with a value "bottom" in its last key.
inline void AddKeyChain(const TempMachineRoot& root, const std::string& parent, std::size_t levels)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(RegistryFile(root).c_str(), &db));
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::int64_t key = 1;
    for (std::size_t from = 0; from <= parent.size();) {
        const std::size_t cut = std::min(parent.find('\\', from), parent.size());
        key = Run(db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2", key, {Upper(parent.substr(from, cut - from))});
        from = cut + 1;
    }
    for (std::size_t i = 0; i < levels; ++i)
        key = Run(db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)", key, {"k", "K"});
    Run(db, "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, 1, X'7800')", key, {"bottom", "BOTTOM"});
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// How many keys the file holds, the two roots included.
inline std::int64_t KeyCount(const TempMachineRoot& root)
{
    sqlite3* db = nullptr;
    sqlite3_open(RegistryFile(root).c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM keys", -1, &statement, nullptr);
    const std::int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

enum class Breakage { Garbage, Truncated, Damaged, Folder };

// A sound registry file of 2000 keys in the current user's root.
inline void WriteSoundRegistry(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
        "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL,"
        "  fold TEXT NOT NULL, UNIQUE(parent, fold));"
        "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
        "  type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
        "INSERT INTO keys(id, parent, name, fold) VALUES (1, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
        "  (2, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        "  INSERT INTO keys(parent, name, fold) SELECT 1, 'Key' || i, 'KEY' || i FROM n;",
        nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// Puts a registry file in the root that cannot be read as one: a file of
// garbage, a sound registry cut to half its length or with one page in its
// middle overwritten (its first page whole), or a folder in its place.
inline void BreakRegistryFile(const TempMachineRoot& root, Breakage breakage)
{
    constexpr std::size_t PageSize = 4096;
    const std::filesystem::path file = RegistryFile(root);
    std::filesystem::remove_all(file);
    switch (breakage) {
    case Breakage::Garbage:
        std::ofstream(file) << std::string(PageSize, 'x');
        break;
    case Breakage::Folder:
        std::filesystem::create_directory(file);
        break;
    case Breakage::Truncated:
        WriteSoundRegistry(file);
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        break;
    case Breakage::Damaged: {
        WriteSoundRegistry(file);
        std::fstream pages(file, std::ios::in | std::ios::out | std::ios::binary);
        pages.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / PageSize / 2 * PageSize));
        pages << std::string(PageSize, 'x');
        break;
    }
    }
}

// Each breakage with the cause the program names for it.
inline const std::pair<Breakage, std::string> BreakagesAndCauses[] = {
    {Breakage::Garbage, "not a database"},
    {Breakage::Truncated, "damaged (not a valid database)"},
    {Breakage::Damaged, "damaged (not a valid database)"},
    {Breakage::Folder, "a folder, not a file"},
};

inline int ExitCode(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs body in a child process that may read the registry file but not write it
// (mode 0444; run as root, the child takes an unprivileged user who owns the
// machine root, since root writes whatever the mode). Body's result is the
// child's exit code, returned here; faults are not printed.
inline int InReadOnlyRegistry(const TempMachineRoot& root, const std::function<int()>& body)
{
    constexpr uid_t Unprivileged = 65534;
    std::filesystem::permissions(RegistryFile(root), std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
                lchown(entry.path().c_str(), Unprivileged, Unprivileged);
            if (lchown(root.path().c_str(), Unprivileged, Unprivileged) != 0 || setgroups(0, nullptr) != 0
                || setgid(Unprivileged) != 0 || setuid(Unprivileged) != 0)
                _exit(100);
        }
        RegistryDatabase::SetPrintFaults(false);
        MachineRoot::Use(root.path()); // a connection of the child's own
        _exit(body());
    }
    return ExitCode(child);
}

// Runs body in a child process with a registry connection of its own; body's
// result is the child's exit code, returned here.
inline int InOtherProcess(const TempMachineRoot& root, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        MachineRoot::Use(root.path());
        _exit(body());
    }
    return ExitCode(child);
}

// Runs body in a child process with a registry connection of its own, which
// ends at its writes-th registry write; true when it ended there.
inline bool EndsAtWrite(const TempMachineRoot& root, int writes, const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        MachineRoot::Use(root.path());
        int written = 0;
        RegistryDatabase::SetWriteHook([&written, writes] {
            if (++written == writes)
                _exit(0);
        });
        body();
        _exit(1);
    }
    return ExitCode(child) == 0;
}

} // namespace registry_fixtures
