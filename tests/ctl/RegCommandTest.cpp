// rx40ctl reg: output layout, value types, errors and REGEDIT4 files.
#include "RegistryFixtures.h"
#include "SmallStack.h"
#include "TempMachineRoot.h"

#include "ctl/CommandCapture.h"
#include "ctl/Commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using registry_fixtures::KeyChain;

// Arguments go straight to RunRegCommand, so args[0] is the reg subcommand.
CommandResult Reg(const std::vector<std::string>& args) { return RunCaptured(RunRegCommand, args); }

class RegCommandTest : public ::testing::Test {
protected:
    void Add(std::vector<std::string> args)
    {
        // "add" is prepended and "/f" appended, so existing values are replaced without a prompt.
        // A failed add stops the test and prints its stderr.
        args.insert(args.begin(), "add");
        args.push_back("/f");
        const CommandResult result = Reg(args);
        ASSERT_EQ(0, result.code) << result.err;
    }
    // Builds file paths inside the test's temporary root.
    std::string File(const std::string& name) const { return (root.path() / name).string(); }

    TempMachineRoot root;
};

TEST_F(RegCommandTest, QueryListsValuesThenSubkeys)
{
    Add({"HKLM\\Software\\Test", "/v", "Name", "/d", "hello world"});
    Add({"HKLM\\Software\\Test", "/v", "Count", "/t", "REG_DWORD", "/d", "255"});
    Add({"HKLM\\Software\\Test", "/v", "Mask", "/t", "REG_DWORD", "/d", "0xFFFFFFFF"});
    Add({"HKLM\\Software\\Test", "/v", "Items", "/t", "REG_MULTI_SZ", "/d", "one\\0two"});
    Add({"HKLM\\Software\\Test", "/v", "Raw", "/t", "REG_BINARY", "/d", "00a1ff"});
    Add({"HKLM\\Software\\Test", "/ve", "/t", "REG_EXPAND_SZ", "/d", "%PATH%"});
    Add({"HKLM\\Software\\Test\\zed"});
    Add({"HKLM\\Software\\Test\\Alpha"});

    const CommandResult result = Reg({"query", "HKEY_LOCAL_MACHINE\\Software\\Test"});
    EXPECT_EQ(0, result.code);
    // A blank line precedes the key, and values follow in the order they were added, indented four
    // spaces with four-space separators. DWORDs are lowercase hex, binary is uppercase, and the
    // /ve value shows as (Default). Subkeys come after another blank line, with Alpha before zed
    // though added after it.
    EXPECT_EQ("\n"
              "HKEY_LOCAL_MACHINE\\Software\\Test\n"
              "    Name    REG_SZ    hello world\n"
              "    Count    REG_DWORD    0xff\n"
              "    Mask    REG_DWORD    0xffffffff\n"
              "    Items    REG_MULTI_SZ    one\\0two\n"
              "    Raw    REG_BINARY    00A1FF\n"
              "    (Default)    REG_EXPAND_SZ    %PATH%\n"
              "\n"
              "HKEY_LOCAL_MACHINE\\Software\\Test\\Alpha\n"
              "HKEY_LOCAL_MACHINE\\Software\\Test\\zed\n",
              result.out);
}

TEST_F(RegCommandTest, QueryOfOneValueAndRecursiveQuery)
{
    Add({"HKCU\\Top", "/v", "a", "/d", "1"});
    Add({"HKCU\\Top\\Sub", "/v", "b", "/d", "2"});
    // /v "A" finds value "a", but the output shows the stored name.
    EXPECT_EQ("\nHKEY_CURRENT_USER\\Top\n    a    REG_SZ    1\n\n", Reg({"query", "HKCU\\Top", "/v", "A"}).out);
    // With /s, each key's block ends with a blank line, and the parent comes before the subkey.
    EXPECT_EQ("\nHKEY_CURRENT_USER\\Top\n    a    REG_SZ    1\n\n"
              "HKEY_CURRENT_USER\\Top\\Sub\n    b    REG_SZ    2\n\n",
              Reg({"query", "HKCU\\Top", "/s"}).out);
    const CommandResult missing = Reg({"query", "HKCU\\Top", "/v", "nope"});
    EXPECT_EQ(1, missing.code);
    EXPECT_NE(std::string::npos, missing.err.find("unable to find"));
}

TEST_F(RegCommandTest, BadInputIsRefusedAndChangesNothing)
{
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Bad data exits 1: a non-numeric DWORD, one wider than 32 bits, a negative one, or odd-length
    // hex. Usage errors such as an unknown type, root or subcommand, /v with /ve, a missing value
    // name or a stray option exit 2.
    const Case cases[] = {
        {{"add", "HKCU\\K", "/v", "n", "/t", "REG_DWORD", "/d", "12x"}, 1},
        {{"add", "HKCU\\K", "/v", "n", "/t", "REG_DWORD", "/d", "0x100000000"}, 1},
        {{"add", "HKCU\\K", "/v", "n", "/t", "REG_DWORD", "/d", "-1"}, 1},
        {{"add", "HKCU\\K", "/v", "n", "/t", "REG_BINARY", "/d", "abc"}, 1},
        {{"add", "HKCU\\K", "/v", "n", "/t", "REG_QWORD", "/d", "1"}, 2},
        {{"add", "HKXX\\K", "/v", "n"}, 2},
        {{"add", "HKCU\\K", "/v", "n", "/ve"}, 2},
        {{"add", "HKCU\\K", "/v"}, 2},
        {{"query"}, 2},
        {{"frobnicate", "HKCU\\K"}, 2},
        {{"query", "HKCU\\K", "/zz"}, 2},
        {{"add", "HKCU\\K", "/va", "/f"}, 2},
        {{"add", "HKCU\\K", "/t", "REG_SZ", "/f"}, 2},
        {{"delete", "HKCU\\K", "/v", "n", "/d", "x", "/f"}, 2},
        {{"export", "HKCU\\K"}, 2},
    };
    for (const Case& c : cases) {
        const CommandResult result = Reg(c.args);
        EXPECT_EQ(c.code, result.code) << testing::PrintToString(c.args);
        EXPECT_FALSE(result.err.empty());
    }
    // None of the refused adds created the key.
    EXPECT_EQ(1, Reg({"query", "HKCU\\K"}).code);
}

// Standard input reads the given text for the life of the scope.
class StdinText {
public:
    // text_ is declared before saved_, so it is constructed first and its buffer exists when it is
    // swapped into std::cin. The destructor puts the saved buffer back.
    explicit StdinText(const std::string& text) : text_(text), saved_(std::cin.rdbuf(text_.rdbuf())) {}
    ~StdinText() { std::cin.rdbuf(saved_); }

private:
    std::istringstream text_;
    std::streambuf* saved_;
};

TEST_F(RegCommandTest, AddWithoutForceReplacesAValueOnlyWhenConfirmed)
{
    struct Case {
        const char* answer;
        int code;
        const char* kept;
    };
    // Empty input, "n" and "yes" are tried. Only "yes" replaces the value and exits 0.
    const Case cases[] = {{"", 1, "first"}, {"n\n", 1, "first"}, {"yes\n", 0, "second"}};
    for (const Case& c : cases) {
        // Each round first resets the value to "first" with /f.
        Add({"HKCU\\K", "/v", "n", "/d", "first"});
        const StdinText stdinText(c.answer);
        EXPECT_EQ(c.code, Reg({"add", "HKCU\\K", "/v", "n", "/d", "second"}).code) << c.answer;
        EXPECT_NE(std::string::npos, Reg({"query", "HKCU\\K", "/v", "n"}).out.find(c.kept)) << c.answer;
    }
}

TEST_F(RegCommandTest, DeleteValuesAndWholeKeys)
{
    Add({"HKCU\\K", "/v", "a", "/d", "1"});
    Add({"HKCU\\K", "/v", "b", "/d", "2"});
    Add({"HKCU\\K\\Deep\\Deeper", "/v", "c", "/d", "3"});
    // One value is removed first, then /va removes every remaining value, and then the whole key
    // goes with its nested subkeys. A second delete of the gone key exits 1.
    EXPECT_EQ(0, Reg({"delete", "HKCU\\K", "/v", "a", "/f"}).code);
    EXPECT_EQ(1, Reg({"query", "HKCU\\K", "/v", "a"}).code);
    EXPECT_EQ(0, Reg({"delete", "HKCU\\K", "/va", "/f"}).code);
    EXPECT_EQ(1, Reg({"query", "HKCU\\K", "/v", "b"}).code);
    EXPECT_EQ(0, Reg({"delete", "HKCU\\K", "/f"}).code);
    EXPECT_EQ(1, Reg({"query", "HKCU\\K"}).code);
    EXPECT_EQ(1, Reg({"delete", "HKCU\\K", "/f"}).code);
}

TEST_F(RegCommandTest, ExportWritesRegedit4AndImportRestoresIt)
{
    Add({"HKLM\\Software\\Exp", "/v", "Quote", "/d", "say \"hi\" C:\\dir"});
    Add({"HKLM\\Software\\Exp", "/v", "Num", "/t", "REG_DWORD", "/d", "10"});
    Add({"HKLM\\Software\\Exp", "/v", "Bin", "/t", "REG_BINARY", "/d", "01FF"});
    Add({"HKLM\\Software\\Exp", "/v", "Multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b"});
    Add({"HKLM\\Software\\Exp\\Sub", "/ve", "/d", "default"});
    const std::string file = File("out.reg");
    ASSERT_EQ(0, Reg({"export", "HKLM\\Software\\Exp", file}).code);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Quotes and backslashes are escaped, and a DWORD is 8 lowercase digits (10 becomes 0000000a).
    // Binary is comma-separated lowercase hex. MULTI_SZ becomes hex(7) bytes 61,00,62,00,00, with
    // each string ending in 00 plus a final 00. The default value is @, and every key block ends
    // with a blank line.
    EXPECT_EQ("REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Exp]\n"
              "\"Quote\"=\"say \\\"hi\\\" C:\\\\dir\"\n"
              "\"Num\"=dword:0000000a\n"
              "\"Bin\"=hex:01,ff\n"
              "\"Multi\"=hex(7):61,00,62,00,00\n"
              "\n[HKEY_LOCAL_MACHINE\\Software\\Exp\\Sub]\n"
              "@=\"default\"\n\n",
              text.str());

    // The recursive query before deletion must equal the one after import.
    const std::string before = Reg({"query", "HKLM\\Software\\Exp", "/s"}).out;
    ASSERT_EQ(0, Reg({"delete", "HKLM\\Software\\Exp", "/f"}).code);
    ASSERT_EQ(0, Reg({"import", file}).code);
    EXPECT_EQ(before, Reg({"query", "HKLM\\Software\\Exp", "/s"}).out);
}

TEST_F(RegCommandTest, ImportAppliesDeletionsAndContinuedHexLines)
{
    Add({"HKCU\\Old", "/v", "x", "/d", "1"});
    Add({"HKCU\\Keep", "/v", "gone", "/d", "1"});
    const std::string file = File("in.reg");
    // The file uses CRLF line ends and contains a ; comment. [-KEY] deletes a key, "name"=-
    // deletes a value, and a trailing backslash continues a hex line.
    std::ofstream(file) << "REGEDIT4\r\n\r\n; a comment\r\n[-HKEY_CURRENT_USER\\Old]\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Keep]\r\n\"gone\"=-\r\n\"long\"=hex:01,02,\\\r\n  03,04\r\n";
    const CommandResult result = Reg({"import", file});
    ASSERT_EQ(0, result.code) << result.err;
    EXPECT_EQ(1, Reg({"query", "HKCU\\Old"}).code);
    EXPECT_EQ("\nHKEY_CURRENT_USER\\Keep\n    long    REG_BINARY    01020304\n\n", Reg({"query", "HKCU\\Keep"}).out);
}

TEST_F(RegCommandTest, ABadImportFileNamesTheLineAndImportsNothing)
{
    const std::string file = File("bad.reg");
    std::ofstream(file) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\New]\n\"ok\"=\"1\"\n\"broken\"=dword:xyz\n";
    const CommandResult result = Reg({"import", file});
    EXPECT_EQ(1, result.code);
    EXPECT_NE(std::string::npos, result.err.find("line 5")) << result.err;
    EXPECT_EQ(1, Reg({"query", "HKCU\\New"}).code);

    std::ofstream(file) << "not a registry file\n";
    EXPECT_EQ(1, Reg({"import", file}).code);
    EXPECT_EQ(1, Reg({"import", File("missing.reg")}).code);
}

// Each file: the header, a blank line, the key on line 3, then the value.
TEST_F(RegCommandTest, ImportRefusesNumbersWiderThan32BitsAndAValueCutOffAtTheEnd)
{
    struct Case {
        const char* value;
        int line;
    };
    const Case cases[] = {
        {"\"t\"=hex(100000004):01,00,00,00", 4},
        {"\"t\"=hex(ffffffffff):01", 4},
        {"\"t\"=hex(-1):01", 4},
        {"\"t\"=hex(0x7):61,00,00", 4},
        {"\"d\"=dword:1ffffffff", 4},
        {"\"d\"=dword:000000001", 4},
        {"\"b\"=hex:01,\\", 4},
        {"\"b\"=hex:01,\\\n  02,\\", 5},
    };
    const std::string file = File("wide.reg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::ofstream(file) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Wide]\n" << c.value << "\n";
        const CommandResult result = Reg({"import", file});
        EXPECT_EQ(1, result.code);
        EXPECT_NE(std::string::npos, result.err.find(file + ": line " + std::to_string(c.line) + ":")) << result.err;
        EXPECT_EQ(1, Reg({"query", "HKCU\\Wide"}).code);
    }
    // The widest type, ffffffff, is accepted, and query shows it as REG_0xFFFFFFFF.
    std::ofstream(file) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Wide]\n\"t\"=hex(ffffffff):01\n\"d\"=dword:ffffffff\n";
    ASSERT_EQ(0, Reg({"import", file}).code);
    EXPECT_EQ("\nHKEY_CURRENT_USER\\Wide\n    t    REG_0xFFFFFFFF    01\n    d    REG_DWORD    0xffffffff\n\n",
              Reg({"query", "HKCU\\Wide"}).out);
}

TEST_F(RegCommandTest, KeysMoreThan512LevelsDeepAreRefused)
{
    // Ok plus KeyChain(511) is the deepest key allowed. Deep plus KeyChain(512) goes one level
    // further.
    const std::string deepest = "HKEY_CURRENT_USER\\Ok\\" + KeyChain(511);
    const std::string tooDeep = "HKEY_CURRENT_USER\\Deep\\" + KeyChain(512);
    const std::string file = File("deep.reg");
    std::ofstream(file) << "REGEDIT4\n\n[" << deepest << "]\n\"v\"=\"1\"\n[" << tooDeep << "]\n";
    const CommandResult refused = Reg({"import", file});
    EXPECT_EQ(1, refused.code);
    EXPECT_NE(std::string::npos, refused.err.find(file + ": line 5: the key is more than 512 levels deep")) << refused.err;
    EXPECT_EQ(1, Reg({"query", "HKCU\\Ok"}).code);

    std::ofstream(file) << "REGEDIT4\n\n[" << deepest << "]\n\"v\"=\"1\"\n";
    EXPECT_EQ(0, Reg({"import", file}).code);
    EXPECT_EQ(0, Reg({"query", deepest, "/v", "v"}).code);

    const CommandResult added = Reg({"add", tooDeep, "/f"});
    EXPECT_EQ(1, added.code);
    EXPECT_EQ("ERROR: Cannot create a key more than 512 levels deep.\n", added.err);
    // The same depth as deepest is accepted by add.
    EXPECT_EQ(0, Reg({"add", "HKCU\\Added\\" + KeyChain(511), "/f"}).code);
}

// A store made before keys had a depth limit may hold a tree of any depth:
// query, export, import and delete walk it without one call per level on the stack.
TEST_F(RegCommandTest, ATreeOfAnyDepthIsListedExportedAndDeleted)
{
    // The tree is built through the fixture because add refuses keys this deep.
    constexpr std::size_t Levels = 3000;
    Add({"HKCU\\Deep"});
    registry_fixtures::AddKeyChain(root, "Deep", Levels);
    const std::string bottom = "HKEY_CURRENT_USER\\Deep\\" + KeyChain(Levels);
    const std::string file = File("deep.reg");
    // The commands run on a small stack, so walking one call per level would overflow it.
    RunOnSmallStack([&] {
        const CommandResult query = Reg({"query", "HKCU\\Deep", "/s"});
        EXPECT_EQ(0, query.code);
        // The expected count is one header line for Deep plus one per chained level.
        EXPECT_EQ(Levels + 1, static_cast<std::size_t>(std::count(query.out.begin(), query.out.end(), 'H')));
        EXPECT_NE(std::string::npos, query.out.find("\n" + bottom + "\n    bottom    REG_SZ    x\n\n"));

        ASSERT_EQ(0, Reg({"export", "HKCU\\Deep", file}).code);
        std::stringstream exported;
        exported << std::ifstream(file).rdbuf();
        EXPECT_NE(std::string::npos, exported.str().find("\n[" + bottom + "]\n\"bottom\"=\"x\"\n"));

        // Trimming two characters from bottom names a key deeper than the 512-level limit, and
        // import still deletes it.
        const std::string bottomParent = bottom.substr(0, bottom.size() - 2); // deeper than keys may be made
        std::ofstream(File("remove.reg")) << "REGEDIT4\n\n[-" << bottomParent << "]\n";
        EXPECT_EQ(0, Reg({"import", File("remove.reg")}).code);
        EXPECT_EQ(0, Reg({"delete", "HKCU\\Deep", "/f"}).code);
    });
    // After the whole of Deep is deleted, KeyCount reports 2 keys left in the store.
    EXPECT_EQ(2, registry_fixtures::KeyCount(root));
}

} // namespace
