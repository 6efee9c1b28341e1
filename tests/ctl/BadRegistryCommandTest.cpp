// rx40ctl on a registry it cannot use as it is: a file that does not read, one
// another process holds locked, one it may not write, and a store holding keys
// deeper than keys may now be made. One line names the file and the cause.
#include "ChildProcess.h"
#include "RegistryFixtures.h"
#include "SmallStack.h"
#include "TempMachineRoot.h"

#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using namespace registry_fixtures;

CommandResult Rx40ctl(const std::vector<std::string>& args) { return RunCaptured(RunRx40ctl, args); }

const std::vector<std::string> RegistryCommands[] = {
    {"profile", "list", "--adapter", "X"},
    {"profile", "show", "--adapter", "X", "0"},
    {"status"},
    {"reg", "query", "HKCU"},
    {"protect", "secret"},
};

// Exit code 1, nothing on standard output and one line on standard error,
// which names the file and the cause and quotes no database statement.
void ExpectOneLineFault(const CommandResult& result, const TempMachineRoot& root, const std::string& cause)
{
    EXPECT_EQ(1, result.code);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("rx40ctl: registry " + RegistryFile(root).string() + ": " + cause + "\n", result.err);
}

TEST(BadRegistryCommandTest, AFileThatDoesNotReadStopsEveryCommandWithOneLine)
{
    for (const auto& [breakage, cause] : BreakagesAndCauses) {
        TempMachineRoot root;
        BreakRegistryFile(root, breakage);
        MachineRoot::Use(root.path());
        for (const std::vector<std::string>& args : RegistryCommands) {
            SCOPED_TRACE(cause + ": " + testing::PrintToString(args));
            ExpectOneLineFault(Rx40ctl(args), root, cause);
        }
    }
}

// Another process holds the database locked for reading and writing
// (exclusive locking mode) past a short busy timeout.
TEST(BadRegistryCommandTest, ALockedFileStopsEveryCommandWithOneLine)
{
    TempMachineRoot root;
    ASSERT_EQ(0, Rx40ctl({"reg", "add", "HKCU\\K", "/f"}).code);
    {
        const TempMachineRoot elsewhere;
        RegistryDatabase::Instance().Check(); // this process's connection leaves the file, so another may take it whole
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(RegistryFile(root).c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                             "DELETE FROM vals WHERE 0;", nullptr, nullptr, nullptr));
    RegistryDatabase::SetBusyTimeout(50);
    for (const std::vector<std::string>& args : RegistryCommands) {
        SCOPED_TRACE(testing::PrintToString(args));
        MachineRoot::Use(root.path()); // each command opens the file afresh, as a new process does
        ExpectOneLineFault(Rx40ctl(args), root, "locked by another process");
    }
    RegistryDatabase::SetBusyTimeout(5000);
    sqlite3_close(other);
}

// The program itself, against a registry another process holds the write lock
// of, with the usual busy timeout: it waits that out once, not once per call.
TEST(BadRegistryCommandTest, ACommandAgainstALockedRegistryEndsAfterOneWait)
{
    TempMachineRoot root;
    ASSERT_EQ(0, Rx40ctl({"reg", "add", "HKCU\\K", "/f"}).code);
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(RegistryFile(root).c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    ChildProcess program({"/usr/bin/env", "RX40_ROOT=" + root.path().string(), RX40CTL_PATH, "profile", "list", "--adapter", "X"});
    EXPECT_EQ(1, program.Wait(std::chrono::seconds(15)));
    EXPECT_EQ("rx40ctl: registry " + RegistryFile(root).string() + ": locked by another process\n", program.Errors());
    sqlite3_close(other);
}

// A registry file its reader may not write: what reads works and exits 0; a
// command that needed to write fails, its last line saying the file is read-only.
TEST(BadRegistryCommandTest, AReadOnlyFileIsReadAndWritesSayWhyTheyFailed)
{
    TempMachineRoot root;
    ASSERT_EQ(0, Rx40ctl({"reg", "add", "HKCU\\K", "/v", "v", "/d", "kept", "/f"}).code);
    ASSERT_EQ(0, Rx40ctl({"profile", "add", "--adapter", "X", "--name", "Home", "--ssid", "HomeNet"}).code);
    const std::string refusal = "rx40ctl: registry " + RegistryFile(root).string() + ": read-only\n";
    const int failedStep = InReadOnlyRegistry(root, [&refusal] {
        const CommandResult query = Rx40ctl({"reg", "query", "HKCU\\K"});
        if (query.code != 0 || query.out.find("kept") == std::string::npos)
            return 1;
        const CommandResult list = Rx40ctl({"profile", "list", "--adapter", "X"});
        if (list.code != 0 || list.out.find("HomeNet") == std::string::npos || !list.err.empty())
            return 2;
        for (const std::vector<std::string>& write :
             {std::vector<std::string>{"reg", "add", "HKCU\\K", "/v", "v", "/d", "new", "/f"},
              std::vector<std::string>{"profile", "add", "--adapter", "X", "--name", "Work", "--ssid", "WorkNet"}}) {
            const CommandResult refused = Rx40ctl(write);
            const std::size_t lastLine = refused.err.rfind('\n', refused.err.size() - 2);
            if (refused.code != 1 || refused.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1) != refusal)
                return 3;
        }
        return 0;
    });
    EXPECT_EQ(0, failedStep);
}

// A profile store that holds a key deeper than keys may now be made (from
// before the limit) is rewritten without one call per level on the stack.
TEST(BadRegistryCommandTest, AProfileStoreWithAKeyOfAnyDepthIsRepaired)
{
    TempMachineRoot root;
    const std::string store = "Software\\TRELVO, Inc.\\RX40\\X\\Profiles\\0000";
    ASSERT_EQ(0, Rx40ctl({"reg", "add", "HKCU\\" + store, "/f"}).code);
    AddKeyChain(root, store, 10000);
    CommandResult added{};
    RunOnSmallStack([&added] { added = Rx40ctl({"profile", "add", "--adapter", "X", "--name", "Home", "--ssid", "HomeNet"}); });
    EXPECT_EQ(0, added.code) << added.err;
    EXPECT_LT(KeyCount(root), 100);
    EXPECT_NE(std::string::npos, Rx40ctl({"profile", "list", "--adapter", "X"}).out.find("HomeNet"));
}

} // namespace
