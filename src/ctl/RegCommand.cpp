// rx40ctl reg: query, add, delete, export and import registry keys and values,
// with the syntax and output layout people know from the system's reg tool.
#include "cli/Cli.h"
#include "ctl/Commands.h"
#include "ctl/RegFile.h"

#include "platform/RegistryKey.h"
#include "platform/RegistryReadScope.h"
#include "platform/RegistryTransaction.h"
#include "profiles/CRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

constexpr std::string_view kNotes =
    "\nKEY begins with HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.\n"
    "TYPE: REG_SZ (default), REG_EXPAND_SZ, REG_MULTI_SZ (items separated by \\0),\n"
    "      REG_DWORD (decimal or 0x hexadecimal), REG_BINARY (hexadecimal digits).\n";

// Messages worded as the system's reg tool words them.
const char* const NotFound = "ERROR: The system was unable to find the specified registry key or value.";
const char* const Done = "The operation completed successfully.";

// Every reg error goes to stderr with exit kError.
int Error(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return cli::kError;
}

// The value a call names: /v NAME, or the default value for /ve.
std::string ValueName(const cli::Arguments& args) { return args.Has("/ve") ? "" : args.Value("/v"); }

bool NamesAValue(const cli::Arguments& args) { return args.Has("/v") || args.Has("/ve"); }

// The prompt goes to stderr so stdout carries only the command's output. Only an answer starting
// with y or Y confirms, and end of input counts as No.
bool Confirm(const std::string& question)
{
    std::fprintf(stderr, "%s (Yes/No)? ", question.c_str());
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// An open key closed when the scope ends.
class Key {
public:
    Key() = default;
    ~Key() { if (handle_) RegCloseKey(handle_); }
    // Not copyable, so each open handle has exactly one owner that closes it.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    LONG Open(const RootedPath& path, REGSAM access)
    {
        // Opens the path below its root with the given access; the result is the Win32 status,
        // ERROR_SUCCESS on success.
        return RegOpenKeyExA(path.root, path.below.c_str(), 0, access, &handle_);
    }
    LONG Create(const RootedPath& path)
    {
        // Opens the key or creates it with any missing parents, persistent and with full access.
        return RegCreateKeyExA(path.root, path.below.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                               nullptr, &handle_, nullptr);
    }
    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

bool SameName(const std::string& a, const std::string& b)
{
    // Compares byte by byte ignoring ASCII case, as registry value names are case-insensitive.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

RootedPath Child(const RootedPath& parent, const std::string& name)
{
    RootedPath child = parent;
    // Directly under a root no separator is added: "" plus "Run" gives "Run", and "Software" plus
    // "X" gives "Software\X".
    child.below = parent.below.empty() ? name : parent.below + "\\" + name;
    return child;
}

// Visits a key and every key below it, each key before its subkeys, without
// recursion: one open key per level, each subkey opened from its parent and its
// path grown from its parent's, so a walk costs in proportion to what it lists.
template <typename Visit>
void WalkTree(const RootedPath& top, HKEY topKey, Visit visit)
{
    // names is the snapshot of subkeys taken when the level starts, next is the index of the next
    // one to visit, and pathLength is the length of path.below for this level's key.
    struct Level {
        HKEY key; // closed when its level ends, except the caller's topKey
        std::vector<std::string> names;
        std::size_t next;
        std::size_t pathLength;
    };
    RootedPath path = top;
    // The top key is visited before anything is pushed, so every key is visited before its
    // subkeys.
    visit(path, topKey);
    std::vector<Level> levels;
    levels.push_back({topKey, SubkeysOf(topKey), 0, path.below.size()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.names.size()) {
            // topKey belongs to the caller and is left open.
            if (level.key != topKey)
                RegCloseKey(level.key);
            levels.pop_back();
            continue;
        }
        const std::string& name = level.names[level.next++];
        HKEY child = nullptr;
        // A subkey that cannot be opened, or has vanished since it was listed, is skipped together
        // with everything below it.
        if (RegOpenKeyExA(level.key, name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;
        // Cuts the shared path back to the parent's length, then appends the child: a parent "A\B"
        // (pathLength 3) with child "C" gives "A\B\C".
        path.below.resize(level.pathLength);
        path.below += (path.below.empty() ? "" : "\\") + name;
        visit(path, child);
        levels.push_back({child, SubkeysOf(child), 0, path.below.size()});
    }
}

void PrintValue(const RegValue& value)
{
    // The default value has an empty name and is shown as "(Default)".
    std::printf("    %s    %s    %s\n", value.name.empty() ? "(Default)" : value.name.c_str(),
                TypeName(value.type).c_str(), DataAsText(value.type, value.data).c_str());
}

// A key's path and values; true when it has values.
bool PrintKeyAndValues(const RootedPath& path, HKEY key)
{
    std::printf("%s\n", path.Display().c_str());
    const std::vector<RegValue> values = ReadRegistryValues(key);
    for (const RegValue& value : values)
        PrintValue(value);
    return !values.empty();
}

// One key's listing: its path, values and subkeys' paths; with recurse, the
// listing of every key below it in place of the subkeys' paths.
void PrintTree(const RootedPath& path, HKEY key, bool recurse)
{
    // Recursive: every key, the top one included, prints its path, its values and a blank line.
    if (recurse) {
        WalkTree(path, key, [](const RootedPath& at, HKEY atKey) {
            PrintKeyAndValues(at, atKey);
            std::printf("\n");
        });
        return;
    }
    // Non-recursive: a blank line follows the values only when there are any, then each direct
    // subkey's full path.
    if (PrintKeyAndValues(path, key))
        std::printf("\n");
    for (const std::string& name : SubkeysOf(key))
        std::printf("%s\n", Child(path, name).Display().c_str());
}

int Query(const RootedPath& path, const cli::Arguments& args)
{
    // Held for the whole query, covering the open and every read below.
    const RegistryReadScope oneState;
    Key key;
    if (key.Open(path, KEY_READ) != ERROR_SUCCESS)
        return Error(NotFound);
    // Output begins with a blank line whenever the key opened.
    std::printf("\n");
    if (!NamesAValue(args)) {
        PrintTree(path, key.handle(), args.Has("/s"));
        return cli::kSuccess;
    }
    const std::string wanted = ValueName(args);
    const std::vector<RegValue> values = ReadRegistryValues(key.handle());
    // Case-insensitive lookup; with /ve the wanted name is "" and so matches the default value.
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const RegValue& value) { return SameName(value.name, wanted); });
    if (found == values.end()) {
        // A missing default value is not an error for /ve; it prints as "(value not set)".
        if (!args.Has("/ve"))
            return Error(NotFound);
        std::printf("%s\n    (Default)    REG_SZ    (value not set)\n\n", path.Display().c_str());
        return cli::kSuccess;
    }
    std::printf("%s\n", path.Display().c_str());
    PrintValue(*found);
    std::printf("\n");
    return cli::kSuccess;
}

int Add(const RootedPath& path, const cli::Arguments& args)
{
    // A type or data without a value name is a usage fault.
    if (!NamesAValue(args) && (args.Has("/t") || args.Has("/d")))
        return args.UsageFault("/t and /d need /v or /ve");
    const std::string typeName = args.Has("/t") ? args.Value("/t") : "REG_SZ";
    DWORD type = REG_SZ;
    if (!TypeFromName(typeName, type))
        return args.UsageFault("unknown type " + typeName);
    std::vector<BYTE> data;
    std::string error;
    // The data is converted before any key is created, so bad data leaves the registry untouched.
    if (!DataFromText(type, args.Value("/d"), data, error))
        return Error("ERROR: " + error);
    // The depth is checked before RegCreateKeyExA, so no partial chain of keys is created.
    if (KeyPathDepth(path.below) > MaxKeyDepth)
        return Error("ERROR: Cannot create a key more than " + std::to_string(MaxKeyDepth) + " levels deep.");
    Key key;
    if (key.Create(path) != ERROR_SUCCESS)
        return Error("ERROR: Cannot create the key " + path.Display() + ".");
    // Without /v or /ve, add only creates the key.
    if (NamesAValue(args)) {
        const std::string name = ValueName(args);
        DWORD size = 0;
        // A size-only query, used just to learn whether the value exists.
        const bool exists = RegQueryValueExA(key.handle(), name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        // /f skips the overwrite prompt; a declined prompt leaves the value unwritten.
        if (exists && !args.Has("/f") && !Confirm("Value " + (name.empty() ? std::string("(Default)") : name) + " exists, overwrite"))
            return Error("The operation was cancelled.");
        if (RegSetValueExA(key.handle(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()))
            != ERROR_SUCCESS)
            return Error("ERROR: Cannot write the value.");
    }
    std::printf("%s\n", Done);
    return cli::kSuccess;
}

int DeleteValues(const RootedPath& path, const cli::Arguments& args)
{
    Key key;
    if (key.Open(path, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return Error(NotFound);
    const bool allValues = args.Has("/va");
    std::vector<std::string> names;
    // With /va every value name is collected first, and the default value's empty name is among
    // them if it is set.
    if (allValues)
        for (const RegValue& value : ReadRegistryValues(key.handle()))
            names.push_back(value.name);
    else
        names.push_back(ValueName(args));
    const std::string question = allValues ? "Delete all values under the registry key " + path.Display()
                                           : "Delete the registry value " + (names[0].empty() ? "(Default)" : names[0]);
    if (!args.Has("/f") && !Confirm(question))
        return Error("The operation was cancelled.");
    RegistryTransaction group;
    // The first deletion that fails returns before Commit, so the deletions done so far are not
    // committed.
    for (const std::string& name : names)
        if (RegDeleteValueA(key.handle(), name.c_str()) != ERROR_SUCCESS)
            return Error(NotFound);
    if (!group.Commit())
        return Error("ERROR: The registry refused the change.");
    std::printf("%s\n", Done);
    return cli::kSuccess;
}

int Delete(const RootedPath& path, const cli::Arguments& args)
{
    // /v, /ve or /va delete values; otherwise the whole key goes.
    if (NamesAValue(args) || args.Has("/va"))
        return DeleteValues(path, args);
    if (path.below.empty())
        return Error("ERROR: A root key cannot be deleted.");
    CRegistry registry;
    registry.SetRoot(path.root);
    // CRegistry paths below the root begin with a backslash.
    if (!registry.KeyExists("\\" + path.below))
        return Error(NotFound);
    if (!args.Has("/f") && !Confirm("Permanently delete the registry key " + path.Display()))
        return Error("The operation was cancelled.");
    RegistryTransaction group;
    // A refused deletion and a refused commit give the same message.
    if (!registry.DeleteKey("\\" + path.below) || !group.Commit())
        return Error("ERROR: Cannot delete the key " + path.Display() + ".");
    std::printf("%s\n", Done);
    return cli::kSuccess;
}

int Export(const RootedPath& path, const cli::Arguments& args)
{
    const std::string& file = args.Positional()[1];
    Key key;
    if (key.Open(path, KEY_READ) != ERROR_SUCCESS)
        return Error(NotFound);
    // The file's existence is probed by opening it for reading; /y skips the overwrite prompt.
    if (std::ifstream(file) && !args.Has("/y") && !Confirm("File " + file + " already exists. Overwrite"))
        return Error("The operation was cancelled.");
    std::vector<RegFileKey> keys;
    const RegistryReadScope oneState;
    // Every key from KEY down, in visiting order, becomes an entry with its values and no
    // removals.
    WalkTree(path, key.handle(), [&keys](const RootedPath& at, HKEY atKey) { keys.push_back({at, false, ReadRegistryValues(atKey), {}, 0}); });
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << FormatRegFile(keys);
    // A failed write shows up when the stream is flushed.
    if (!out.flush())
        return Error("ERROR: Cannot write " + file + ".");
    std::printf("%s\n", Done);
    return cli::kSuccess;
}

bool ApplyKey(const RegFileKey& entry)
{
    if (entry.remove) {
        CRegistry registry;
        registry.SetRoot(entry.path.root);
        // A key to remove that is already gone counts as done.
        return !registry.KeyExists("\\" + entry.path.below) || registry.DeleteKey("\\" + entry.path.below);
    }
    Key key;
    if (key.Create(entry.path) != ERROR_SUCCESS)
        return false;
    // Removed values are deleted without checking the result, so a value that is already absent
    // does not fail the import.
    for (const std::string& name : entry.removedValues)
        RegDeleteValueA(key.handle(), name.c_str());
    for (const RegValue& value : entry.values)
        if (RegSetValueExA(key.handle(), value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            return false;
    return true;
}

// The whole file lands or nothing does.
int Import(const cli::Arguments& args)
{
    const std::string& file = args.Positional().front();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error("ERROR: Cannot open " + file + ".");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<RegFileKey> keys;
    std::string error;
    // The whole file is parsed before anything is written, so a syntax error writes nothing.
    if (!ParseRegFile(text, keys, error))
        return Error("ERROR: " + file + ": " + error);
    RegistryTransaction group;
    // The first key that fails returns before Commit, and the message gives that key's line in the
    // file.
    for (const RegFileKey& key : keys)
        if (!ApplyKey(key))
            return Error("ERROR: " + file + ": line " + std::to_string(key.line) + ": cannot write "
                         + key.path.Display() + "; nothing was imported.");
    if (!group.Commit())
        return Error("ERROR: The registry refused the import; nothing was imported.");
    std::printf("%s\n", Done);
    return cli::kSuccess;
}

// An operation on the key its first word names.
template <int (*Operation)(const RootedPath& path, const cli::Arguments& args)>
int OnKey(const cli::Arguments& args)
{
    // The first positional word is the key name.
    const std::string& keyName = args.Positional().front();
    RootedPath path;
    if (!ParseRootedPath(keyName, path))
        return args.UsageFault("invalid key name " + keyName);
    return Operation(path, args);
}

constexpr cli::Option kValueName{.name = "/v", .value = "NAME", .group = "value"};
constexpr cli::Option kDefaultValue{.name = "/ve", .group = "value"};
constexpr cli::Option kForce{"/f"};
constexpr cli::Option kQueryOptions[] = {kValueName, kDefaultValue, {"/s"}};
constexpr cli::Option kAddOptions[] = {kValueName, kDefaultValue, {"/t", "TYPE"}, {"/d", "DATA"}, kForce};
// /va shares the "value" group with /v and /ve.
constexpr cli::Option kDeleteOptions[] = {kValueName, kDefaultValue, {.name = "/va", .group = "value"}, kForce};
constexpr cli::Option kExportOptions[] = {{"/y"}};

constexpr cli::Syntax Switches(std::span<const cli::Option> options, std::size_t positional)
{
    // Switch-style options with an exact count of positional words.
    return {.options = options, .minPositional = positional, .maxPositional = positional, .style = cli::Style::Switch};
}

const cli::Command kOperations[] = {
    {"query", "KEY [/v NAME | /ve] [/s]", Switches(kQueryOptions, 1), OnKey<Query>},
    {"add", "KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]", Switches(kAddOptions, 1), OnKey<Add>},
    {"delete", "KEY [/v NAME | /ve | /va] [/f]", Switches(kDeleteOptions, 1), OnKey<Delete>},
    {"export", "KEY FILE [/y]", Switches(kExportOptions, 2), OnKey<Export>},
    {"import", "FILE", Switches({}, 1), Import},
};

const cli::CommandSet kReg{"rx40ctl reg", kOperations, kNotes};

} // namespace

int RunRegCommand(const std::vector<std::string>& args) { return cli::Run(kReg, args); }
