// rx40ctl reg: query, add, delete, export and import registry keys and values,
// with the syntax and output layout people know from the system's reg tool.
#include "ctl/Commands.h"
#include "ctl/RegFile.h"

#include "platform/RegistryKey.h"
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

const char* const Usage =
    "usage: rx40ctl reg query KEY [/v NAME | /ve] [/s]\n"
    "       rx40ctl reg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]\n"
    "       rx40ctl reg delete KEY [/v NAME | /ve | /va] [/f]\n"
    "       rx40ctl reg export KEY FILE [/y]\n"
    "       rx40ctl reg import FILE\n"
    "KEY begins with HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.\n"
    "TYPE: REG_SZ (default), REG_EXPAND_SZ, REG_MULTI_SZ (items separated by \\0),\n"
    "      REG_DWORD (decimal or 0x hexadecimal), REG_BINARY (hexadecimal digits).\n";

const char* const NotFound = "ERROR: The system was unable to find the specified registry key or value.";
const char* const Done = "The operation completed successfully.";

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "ERROR: %s\n%s", what.c_str(), Usage);
    return 2;
}

int Error(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// The switches of one reg call: /x alone or /x WORD.
struct Switches {
    std::vector<std::string> positional;
    bool valueGiven = false, defaultValue = false, allValues = false, recurse = false, force = false;
    std::string valueName, type = "REG_SZ", data;
    bool typeGiven = false, dataGiven = false, overwriteFile = false;
};

bool IsSwitch(const std::string& word, const char* name)
{
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-'))
        return false;
    std::string rest = word.substr(1);
    for (char& c : rest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rest == name;
}

// "/x" or "/xy": a switch; anything longer (such as /tmp/file.reg) is a word.
bool LooksLikeSwitch(const std::string& word)
{
    return word.size() >= 2 && word.size() <= 3 && (word[0] == '/' || word[0] == '-')
        && std::all_of(word.begin() + 1, word.end(), [](unsigned char c) { return std::isalpha(c); });
}

bool ParseSwitches(const std::vector<std::string>& args, Switches& out, std::string& error)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        const auto next = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = word + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (IsSwitch(word, "v")) {
            out.valueGiven = true;
            if (!next(out.valueName))
                return false;
        } else if (IsSwitch(word, "ve")) {
            out.defaultValue = true;
        } else if (IsSwitch(word, "va")) {
            out.allValues = true;
        } else if (IsSwitch(word, "s")) {
            out.recurse = true;
        } else if (IsSwitch(word, "f")) {
            out.force = true;
        } else if (IsSwitch(word, "y")) {
            out.overwriteFile = true;
        } else if (IsSwitch(word, "t")) {
            out.typeGiven = true;
            if (!next(out.type))
                return false;
        } else if (IsSwitch(word, "d")) {
            out.dataGiven = true;
            if (!next(out.data))
                return false;
        } else if (LooksLikeSwitch(word)) {
            error = "Invalid syntax: unknown switch " + word;
            return false;
        } else {
            out.positional.push_back(word);
        }
    }
    if (out.valueGiven + out.defaultValue + out.allValues > 1) {
        error = "Invalid syntax: give only one of /v, /ve and /va";
        return false;
    }
    return true;
}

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
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    LONG Open(const RootedPath& path, REGSAM access)
    {
        return RegOpenKeyExA(path.root, path.below.c_str(), 0, access, &handle_);
    }
    LONG Create(const RootedPath& path)
    {
        return RegCreateKeyExA(path.root, path.below.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                               nullptr, &handle_, nullptr);
    }
    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

RootedPath Child(const RootedPath& parent, const std::string& name)
{
    RootedPath child = parent;
    child.below = parent.below.empty() ? name : parent.below + "\\" + name;
    return child;
}

// Visits a key and every key below it, each key before its subkeys, without
// recursion: one open key per level, each subkey opened from its parent and its
// path grown from its parent's, so a walk costs in proportion to what it lists.
template <typename Visit>
void WalkTree(const RootedPath& top, HKEY topKey, Visit visit)
{
    struct Level {
        HKEY key; // closed when its level ends, except the caller's topKey
        std::vector<std::string> names;
        std::size_t next;
        std::size_t pathLength;
    };
    RootedPath path = top;
    visit(path, topKey);
    std::vector<Level> levels;
    levels.push_back({topKey, SubkeysOf(topKey), 0, path.below.size()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.names.size()) {
            if (level.key != topKey)
                RegCloseKey(level.key);
            levels.pop_back();
            continue;
        }
        const std::string& name = level.names[level.next++];
        HKEY child = nullptr;
        if (RegOpenKeyExA(level.key, name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;
        path.below.resize(level.pathLength);
        path.below += (path.below.empty() ? "" : "\\") + name;
        visit(path, child);
        levels.push_back({child, SubkeysOf(child), 0, path.below.size()});
    }
}

void PrintValue(const RegValue& value)
{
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
    if (recurse) {
        WalkTree(path, key, [](const RootedPath& at, HKEY atKey) {
            PrintKeyAndValues(at, atKey);
            std::printf("\n");
        });
        return;
    }
    if (PrintKeyAndValues(path, key))
        std::printf("\n");
    for (const std::string& name : SubkeysOf(key))
        std::printf("%s\n", Child(path, name).Display().c_str());
}

int Query(const RootedPath& path, const Switches& s)
{
    Key key;
    if (key.Open(path, KEY_READ) != ERROR_SUCCESS)
        return Error(NotFound);
    std::printf("\n");
    if (!s.valueGiven && !s.defaultValue) {
        PrintTree(path, key.handle(), s.recurse);
        return 0;
    }
    const std::string wanted = s.defaultValue ? "" : s.valueName;
    const std::vector<RegValue> values = ReadRegistryValues(key.handle());
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const RegValue& value) { return SameName(value.name, wanted); });
    if (found == values.end()) {
        if (!s.defaultValue)
            return Error(NotFound);
        std::printf("%s\n    (Default)    REG_SZ    (value not set)\n\n", path.Display().c_str());
        return 0;
    }
    std::printf("%s\n", path.Display().c_str());
    PrintValue(*found);
    std::printf("\n");
    return 0;
}

int Add(const RootedPath& path, const Switches& s)
{
    if (s.allValues)
        return UsageError("Invalid syntax: /va does not go with add");
    if (!s.valueGiven && !s.defaultValue && (s.typeGiven || s.dataGiven))
        return UsageError("Invalid syntax: /t and /d need /v or /ve");
    DWORD type = REG_SZ;
    if (!TypeFromName(s.type, type))
        return UsageError("Invalid syntax: unknown type " + s.type);
    std::vector<BYTE> data;
    std::string error;
    if (!DataFromText(type, s.data, data, error))
        return Error("ERROR: " + error);
    if (KeyPathDepth(path.below) > MaxKeyDepth)
        return Error("ERROR: Cannot create a key more than " + std::to_string(MaxKeyDepth) + " levels deep.");
    Key key;
    if (key.Create(path) != ERROR_SUCCESS)
        return Error("ERROR: Cannot create the key " + path.Display() + ".");
    if (s.valueGiven || s.defaultValue) {
        const std::string name = s.defaultValue ? "" : s.valueName;
        DWORD size = 0;
        const bool exists = RegQueryValueExA(key.handle(), name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        if (exists && !s.force && !Confirm("Value " + (name.empty() ? std::string("(Default)") : name) + " exists, overwrite"))
            return Error("The operation was cancelled.");
        if (RegSetValueExA(key.handle(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()))
            != ERROR_SUCCESS)
            return Error("ERROR: Cannot write the value.");
    }
    std::printf("%s\n", Done);
    return 0;
}

int DeleteValues(const RootedPath& path, const Switches& s)
{
    Key key;
    if (key.Open(path, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return Error(NotFound);
    std::vector<std::string> names;
    if (s.allValues)
        for (const RegValue& value : ReadRegistryValues(key.handle()))
            names.push_back(value.name);
    else
        names.push_back(s.defaultValue ? "" : s.valueName);
    const std::string question = s.allValues ? "Delete all values under the registry key " + path.Display()
                                             : "Delete the registry value " + (names[0].empty() ? "(Default)" : names[0]);
    if (!s.force && !Confirm(question))
        return Error("The operation was cancelled.");
    RegistryTransaction group;
    for (const std::string& name : names)
        if (RegDeleteValueA(key.handle(), name.c_str()) != ERROR_SUCCESS)
            return Error(NotFound);
    if (!group.Commit())
        return Error("ERROR: The registry refused the change.");
    std::printf("%s\n", Done);
    return 0;
}

int Delete(const RootedPath& path, const Switches& s)
{
    if (s.typeGiven || s.dataGiven)
        return UsageError("Invalid syntax: /t and /d do not go with delete");
    if (s.valueGiven || s.defaultValue || s.allValues)
        return DeleteValues(path, s);
    if (path.below.empty())
        return Error("ERROR: A root key cannot be deleted.");
    CRegistry registry;
    registry.SetRoot(path.root);
    if (!registry.KeyExists("\\" + path.below))
        return Error(NotFound);
    if (!s.force && !Confirm("Permanently delete the registry key " + path.Display()))
        return Error("The operation was cancelled.");
    RegistryTransaction group;
    if (!registry.DeleteKey("\\" + path.below) || !group.Commit())
        return Error("ERROR: Cannot delete the key " + path.Display() + ".");
    std::printf("%s\n", Done);
    return 0;
}

int Export(const RootedPath& path, const std::string& file, const Switches& s)
{
    Key key;
    if (key.Open(path, KEY_READ) != ERROR_SUCCESS)
        return Error(NotFound);
    if (std::ifstream(file) && !s.overwriteFile && !Confirm("File " + file + " already exists. Overwrite"))
        return Error("The operation was cancelled.");
    std::vector<RegFileKey> keys;
    WalkTree(path, key.handle(), [&keys](const RootedPath& at, HKEY atKey) { keys.push_back({at, false, ReadRegistryValues(atKey), {}, 0}); });
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << FormatRegFile(keys);
    if (!out.flush())
        return Error("ERROR: Cannot write " + file + ".");
    std::printf("%s\n", Done);
    return 0;
}

bool ApplyKey(const RegFileKey& entry)
{
    if (entry.remove) {
        CRegistry registry;
        registry.SetRoot(entry.path.root);
        return !registry.KeyExists("\\" + entry.path.below) || registry.DeleteKey("\\" + entry.path.below);
    }
    Key key;
    if (key.Create(entry.path) != ERROR_SUCCESS)
        return false;
    for (const std::string& name : entry.removedValues)
        RegDeleteValueA(key.handle(), name.c_str());
    for (const RegValue& value : entry.values)
        if (RegSetValueExA(key.handle(), value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            return false;
    return true;
}

// The whole file lands or nothing does.
int Import(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error("ERROR: Cannot open " + file + ".");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<RegFileKey> keys;
    std::string error;
    if (!ParseRegFile(text, keys, error))
        return Error("ERROR: " + file + ": " + error);
    RegistryTransaction group;
    for (const RegFileKey& key : keys)
        if (!ApplyKey(key))
            return Error("ERROR: " + file + ": line " + std::to_string(key.line) + ": cannot write "
                         + key.path.Display() + "; nothing was imported.");
    if (!group.Commit())
        return Error("ERROR: The registry refused the import; nothing was imported.");
    std::printf("%s\n", Done);
    return 0;
}

} // namespace

int RunRegCommand(const std::vector<std::string>& args)
{
    if (args.empty() || args[0] == "/?" || args[0] == "--help")
        return args.empty() ? UsageError("Invalid syntax") : (std::printf("%s", Usage), 0);
    Switches s;
    std::string error;
    if (!ParseSwitches(args, s, error))
        return UsageError(error);
    const std::string& operation = args[0];
    if (operation == "import")
        return s.positional.size() == 1 ? Import(s.positional[0]) : UsageError("Invalid syntax: import FILE");
    const std::size_t wanted = operation == "export" ? 2 : 1;
    if (s.positional.size() != wanted)
        return UsageError("Invalid syntax");
    RootedPath path;
    if (!ParseRootedPath(s.positional[0], path))
        return UsageError("Invalid key name " + s.positional[0]);
    if (operation == "query")
        return Query(path, s);
    if (operation == "add")
        return Add(path, s);
    if (operation == "delete")
        return Delete(path, s);
    if (operation == "export")
        return Export(path, s.positional[1], s);
    return UsageError("Invalid syntax: unknown operation " + operation);
}
