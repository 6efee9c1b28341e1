/*
 * Runs the wepkey, protect and unprotect commands through RunCaptured and checks exit code,
 * standard output and standard error: 0 for success, 1 for refused input with a one-line message,
 * 2 for wrong usage with standard error starting at the usage line. Where expected text is not a
 * fixed literal, it comes from GenerateWepKeyDigits or ProtectSecret, so the command must agree
 * with those calls.
 */
#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"
#include "ctl/StandardInputFeed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempMachineRoot.h"
#include "platform/MachineRoot.h"
#include "profiles/SecretProtection.h"
#include "profiles/WepKeyGenerator.h"

namespace {

using Args = std::vector<std::string>;

// Bracketing keeps empty arguments visible in failure messages: {"--bits", ""} prints as
// "[--bits][]".
std::string Joined(const Args& args)
{
    std::string text;
    for (const std::string& arg : args) {
        text += "[" + arg + "]";
    }
    return text;
}

// find returns the first newline, so "a\n" passes while "a" and "a\nb\n" fail.
bool IsOneLine(const std::string& text)
{
    return !text.empty() && text.find('\n') == text.size() - 1;
}

std::string Repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line + "\n";
    }
    return text;
}

TEST(WepKeyCommandTest, PrintsTheFourKeysOfThePassphrase)
{
    const std::string k40 = "1C4D03ED97\n344A950F46\n6123E1DBAC\nFB775B2D6F\n";
    const std::string k104 = Repeated("83A9F7908D8A52326B1DC004F2", 4);
    // Option order is free and 104 bits is the default. After "--", "--bits" is the passphrase,
    // and a 104-bit run prints its one key four times.
    const std::pair<Args, std::string> kCases[] = {
        {{"--bits", "40", "MyWirelessPassphrase"}, k40},
        {{"MyWirelessPassphrase", "--bits", "40"}, k40},
        {{"MyWirelessPassphrase"}, k104},
        {{"--bits", "104", "MyWirelessPassphrase"}, k104},
        {{"--", "--bits"}, Repeated(GenerateWepKeyDigits("--bits", 104), 4)},
    };
    for (const auto& [args, expected] : kCases) {
        const CommandResult result = RunCaptured(RunWepKeyCommand, args);
        EXPECT_EQ(result.code, 0) << Joined(args);
        EXPECT_EQ(result.out, expected) << Joined(args);
        EXPECT_EQ(result.err, "") << Joined(args);
    }
}

TEST(WepKeyCommandTest, RejectsEmptyPassphraseAndOtherKeySizes)
{
    // Each case gives the text the one-line error must contain: the refused size in quotes, or the
    // word empty.
    const std::pair<Args, std::string> kCases[] = {
        {{"--bits", "64", "secret"}, "'64'"},
        {{"--bits", "forty", "secret"}, "'forty'"},
        {{""}, "empty"},
        {{"--bits", "40", ""}, "empty"},
    };
    for (const auto& [args, named] : kCases) {
        const CommandResult result = RunCaptured(RunWepKeyCommand, args);
        EXPECT_EQ(result.code, 1) << Joined(args);
        EXPECT_EQ(result.out, "") << Joined(args);
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    }
}

TEST(WepKeyCommandTest, WrongUsagePrintsUsage)
{
    // Missing or extra passphrases, --bits without a value and an unknown option are usage errors
    // with code 2, not refused input.
    const Args kCases[] = {{}, {"one", "two"}, {"--bits"}, {"--bits", "40"}, {"-x", "secret"}};
    for (const Args& args : kCases) {
        const CommandResult result = RunCaptured(RunWepKeyCommand, args);
        EXPECT_EQ(result.code, 2) << Joined(args);
        EXPECT_EQ(result.out, "") << Joined(args);
        // rfind from position 0 matches only at the start, so standard error must begin with the
        // usage line.
        EXPECT_EQ(result.err.rfind("usage: rx40ctl wepkey", 0), 0u) << result.err;
    }
}

// TearDown clears any key phrase source a test installed, so it cannot reach later tests; each
// test also gets its own temporary machine root.
class SecretCommandTest : public testing::Test {
protected:
    void TearDown() override { SetKeyPhraseSource(nullptr); }
    TempMachineRoot root;
};

TEST_F(SecretCommandTest, ProtectPrintsTheStoredFormAndUnprotectReadsItBack)
{
    // The command must print exactly what a separate ProtectSecret call returns, so one secret
    // must give the same stored form on each call.
    for (const std::string& secret : {std::string("password"), std::string(100, 'p')}) {
        const CommandResult stored = RunCaptured(RunProtectCommand, {secret});
        EXPECT_EQ(stored.code, 0);
        EXPECT_EQ(stored.out, ProtectSecret(secret).value() + "\n");
        ASSERT_TRUE(IsOneLine(stored.out));
        // Drops the newline so the stored form can go back in as an argument.
        const std::string storedForm = stored.out.substr(0, stored.out.size() - 1);
        EXPECT_TRUE(IsProtectedForm(storedForm));

        const CommandResult back = RunCaptured(RunUnprotectCommand, {storedForm});
        EXPECT_EQ(back.code, 0);
        EXPECT_EQ(back.out, secret + "\n");
    }
}

TEST_F(SecretCommandTest, UnprotectPrintsAPlainValueUnchanged)
{
    // A value not in protected form passes through instead of failing.
    const CommandResult result = RunCaptured(RunUnprotectCommand, {"plain value"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "plain value\n");
}

TEST_F(SecretCommandTest, WrongUsagePrintsUsage)
{
    const std::pair<CommandFunction, std::string> kCommands[] = {
        {RunProtectCommand, "usage: rx40ctl protect"},
        {RunUnprotectCommand, "usage: rx40ctl unprotect"},
    };
    for (const auto& [command, usage] : kCommands) {
        for (const Args& args : {Args{}, Args{"one", "two"}}) {
            const CommandResult result = RunCaptured(command, args);
            EXPECT_EQ(result.code, 2) << usage;
            EXPECT_EQ(result.out, "") << usage;
            EXPECT_EQ(result.err.rfind(usage, 0), 0u) << result.err;
        }
    }
}

TEST_F(SecretCommandTest, UnprotectRefusesAValueMadeUnderAnotherPhrase)
{
    // The value is protected under one phrase, then read back with the source cleared, so the
    // phrases differ and unprotect must refuse with code 1.
    SetKeyPhraseSource([] { return std::string("the phrase then"); });
    const std::string stored = ProtectSecret("correct horse").value();
    SetKeyPhraseSource(nullptr);
    const CommandResult result = RunCaptured(RunUnprotectCommand, {stored});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(IsOneLine(result.err)) << result.err;
    EXPECT_NE(result.err.find("does not decipher under the key phrase"), std::string::npos) << result.err;
}

TEST_F(SecretCommandTest, ProtectRefusesControlCharacters)
{
    const CommandResult result = RunCaptured(RunProtectCommand, {"tab\tbed"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rx40ctl protect: a secret must be text without control characters\n");
}

// "-" takes the word from one line of standard input instead of the command line.
TEST_F(SecretCommandTest, DashReadsTheWordFromStandardInput)
{
    const std::string stored = ProtectSecret("from stdin").value();
    struct Case {
        CommandFunction command;
        Args args;
        std::string input, out;
    };
    // The unprotect input ends in \r\n, so the carriage return must be dropped before the stored
    // form is read.
    const Case kCases[] = {
        {RunProtectCommand, {"-"}, "from stdin\n", stored + "\n"},
        {RunUnprotectCommand, {"-"}, stored + "\r\n", "from stdin\n"},
        {RunWepKeyCommand, {"--bits", "40", "-"}, "MyWirelessPassphrase\n", "1C4D03ED97\n344A950F46\n6123E1DBAC\nFB775B2D6F\n"},
    };
    for (const auto& [command, args, input, out] : kCases) {
        const StandardInputFeed feed(input);
        const CommandResult result = RunCaptured(command, args);
        EXPECT_EQ(result.code, 0) << Joined(args);
        EXPECT_EQ(result.out, out) << Joined(args);
    }
    // An empty standard input, at end of file at once, is an error for all three commands.
    for (const CommandFunction command : {RunProtectCommand, RunUnprotectCommand, RunWepKeyCommand}) {
        const StandardInputFeed feed("");
        const CommandResult result = RunCaptured(command, {"-"});
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find("nothing to read on standard input"), std::string::npos) << result.err;
    }
}

TEST_F(SecretCommandTest, AnUnreadableRegistryIsAnError)
{
    // 4096 bytes of 'x' replace the registry file, and MachineRoot::Use points the commands at
    // this root.
    std::ofstream(root.path() / "registry.db") << std::string(4096, 'x');
    MachineRoot::Use(root.path());
    for (const CommandFunction command : {RunProtectCommand, RunUnprotectCommand}) {
        const CommandResult result = RunCaptured(command, {"0123456789ABCDEFBFBFFBFBF"});
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("key phrase"), std::string::npos) << result.err;
    }
}

} // namespace
