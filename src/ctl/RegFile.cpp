/*
 * Converts registry paths and value data between bytes and text, in two forms: data typed on a
 * command line and the REGEDIT4 file format. ParseRegFile first joins backslash-continued lines
 * with LogicalLines, then reads the header, [key] lines and value lines. ParseValueLine and
 * ParseData turn each value line into a type and bytes. FormatRegFile goes the other way through
 * ValueLine, while DataFromText and DataAsText convert single values. DWORD data is held as four
 * little-endian bytes, and strings as bytes ending in one zero.
 */
#include "ctl/RegFile.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Upper-cases ASCII a to z only; every other byte, including non-ASCII, passes unchanged, so
// comparisons do not depend on the locale.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return text;
}

// Callers treat the -1 for a non-hex character as rejection of the whole text.
int HexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two upper-case digits per byte, with the separator only between bytes; a null separator joins
// them, so {0x0A, 0xFF} gives "0A,FF" or "0AFF", and empty data gives "".
std::string HexBytes(const std::vector<BYTE>& data, const char* separator)
{
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i && separator)
            text += separator;
        std::snprintf(pair, sizeof pair, "%02X", data[i]);
        text += pair;
    }
    return text;
}

// Hex digit pairs, optionally separated by commas and blanks.
bool BytesFromHex(const std::string& text, bool commas, std::vector<BYTE>& data)
{
    data.clear();
    std::string digits;
    for (char c : text) {
        // Separators are dropped wherever they stand, so "a b,cd" still reads as AB CD; with
        // commas false, even a blank rejects the text.
        if (commas && (c == ',' || c == ' ' || c == '\t'))
            continue;
        if (HexNibble(c) < 0)
            return false;
        digits += c;
    }
    // An odd digit count such as "abc" is rejected; empty text gives empty data and true.
    if (digits.size() % 2)
        return false;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        data.push_back(static_cast<BYTE>(HexNibble(digits[i]) * 16 + HexNibble(digits[i + 1])));
    return true;
}

// One to eight hexadecimal digits: a number that fits 32 bits.
bool Hex32(const std::string& digits, std::uint32_t& value)
{
    // At most eight hex digits and nothing else, so the strtoul result fits 32 bits and no sign or
    // 0x prefix gets through.
    if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexNibble(c) >= 0; }))
        return false;
    value = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
}

std::vector<BYTE> DwordBytes(std::uint32_t value)
{
    std::vector<BYTE> data(4);
    // Little-endian: 0x12345678 becomes 78 56 34 12.
    WriteLe32(data.data(), value);
    return data;
}

std::vector<BYTE> TextBytes(const std::string& text)
{
    std::vector<BYTE> data(text.begin(), text.end());
    // The terminating zero is always added, so "ab" gives 61 62 00 and an empty string gives one
    // zero byte.
    data.push_back(0);
    return data;
}

// A REG_SZ value that is one clean string: exactly one zero, at the end.
bool IsPlainString(const std::vector<BYTE>& data)
{
    if (data.empty() || data.back() != 0)
        return false;
    // Newlines and carriage returns are excluded because Quoted escapes only backslash and quote,
    // and either would split the written line.
    return std::none_of(data.begin(), data.end() - 1, [](BYTE b) { return b == 0 || b == '\n' || b == '\r'; });
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Picks the quoted form for a plain REG_SZ and dword: for REG_DWORD data of exactly four bytes.
// Everything else gets comma-separated lower-case hex, for example 255 as dword:000000ff and a
// REG_EXPAND_SZ "a" as hex(2):61,00; an empty name is written as @.
std::string ValueLine(const RegValue& value)
{
    const std::string name = value.name.empty() ? "@" : Quoted(value.name);
    if (value.type == REG_SZ && IsPlainString(value.data))
        return name + "=" + Quoted(std::string(value.data.begin(), value.data.end() - 1));
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char number[16];
        std::snprintf(number, sizeof number, "%08x", ReadLe32(value.data.data()));
        return name + "=dword:" + number;
    }
    std::string hex = std::string(HexBytes(value.data, ","));
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (value.type == REG_BINARY)
        return name + "=hex:" + hex;
    char kind[16];
    // The type goes in lower-case hex without leading zeros, such as hex(7):, which ParseData
    // reads back through Hex32.
    std::snprintf(kind, sizeof kind, "hex(%x):", value.type);
    return name + "=" + kind + hex;
}

// Reads a quoted string starting at text[at] == '"'; at ends after the closing quote.
bool ReadQuoted(const std::string& text, std::size_t& at, std::string& out)
{
    out.clear();
    // A backslash takes the next character literally; a backslash that is the last character is
    // kept as itself, and a missing closing quote gives false.
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\' && at + 1 < text.size())
            c = text[++at];
        out += c;
    }
    return false;
}

// Parses the data after '=' of one value line.
bool ParseData(const std::string& text, RegValue& value, bool& remove)
{
    // "-" marks the value for deletion and leaves value untouched.
    remove = text == "-";
    if (remove)
        return true;
    if (!text.empty() && text.front() == '"') {
        std::size_t at = 0;
        std::string content;
        // The closing quote must end the data, so "a"x is rejected.
        if (!ReadQuoted(text, at, content) || at != text.size())
            return false;
        value.type = REG_SZ;
        value.data = TextBytes(content);
        return true;
    }
    if (text.rfind("dword:", 0) == 0) {
        std::uint32_t number = 0;
        if (!Hex32(text.substr(6), number))
            return false;
        value.type = REG_DWORD;
        value.data = DwordBytes(number);
        return true;
    }
    std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = text.substr(0, colon);
    if (kind == "hex") {
        value.type = REG_BINARY;
    } else if (kind.size() > 5 && kind.rfind("hex(", 0) == 0 && kind.back() == ')') {
        if (!Hex32(kind.substr(4, kind.size() - 5), value.type))
            return false;
    } else {
        return false;
    }
    // Hex data may use commas and blanks between digits; an empty list gives empty data.
    return BytesFromHex(text.substr(colon + 1), true, value.data);
}

std::string Trim(const std::string& text)
{
    // Carriage returns are stripped along with blanks and tabs, so CRLF files read like LF files;
    // an all-blank line becomes empty.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Joins continuation lines: hex data goes on in the next line after a trailing
// backslash. dangling: the number of a last line that ends in one, else 0.
std::vector<std::pair<int, std::string>> LogicalLines(const std::string& text, int& dangling)
{
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool continuing = false;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = Trim(raw);
        const bool continues = !line.empty() && line.back() == '\\';
        if (continues)
            line.pop_back();
        // continuing is only true after an entry has been added, so lines.back() exists here.
        if (continuing)
            lines.back().second += line;
        else
            lines.emplace_back(number, line);
        continuing = continues;
    }
    dangling = continuing ? number : 0;
    return lines;
}

bool ParseValueLine(const std::string& line, RegFileKey& key)
{
    RegValue value;
    std::size_t at = 0;
    // The caller skips empty lines, so front() has a character; the name is either @, which gives
    // an empty name, or a quoted string.
    if (line.front() == '@') {
        at = 1;
    } else if (!ReadQuoted(line, at, value.name)) {
        return false;
    }
    // No blank is allowed between the name and '='; the data after it is trimmed.
    if (at >= line.size() || line[at] != '=')
        return false;
    bool remove = false;
    if (!ParseData(Trim(line.substr(at + 1)), value, remove))
        return false;
    if (remove)
        key.removedValues.push_back(value.name);
    else
        key.values.push_back(std::move(value));
    return true;
}

} // namespace

bool ParseRootedPath(const std::string& text, RootedPath& path)
{
    // Only the part before the first backslash is the root, matched case-insensitively.
    const std::size_t cut = text.find('\\');
    const std::string root = Upper(text.substr(0, cut));
    if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE")
        path = {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", {}};
    else if (root == "HKCU" || root == "HKEY_CURRENT_USER")
        path = {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", {}};
    else
        return false;
    if (cut != std::string::npos)
        path.below = text.substr(cut + 1);
    // Trailing backslashes are dropped, so "HKLM\Soft\" gives below "Soft" and "hkcu" alone gives
    // an empty below.
    while (!path.below.empty() && path.below.back() == '\\')
        path.below.pop_back();
    return true;
}

std::string TypeName(DWORD type)
{
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: {
        char name[24];
        // Other types print as REG_0x plus hex, for example 11 as REG_0xB; TypeFromName does not
        // accept this form back.
        std::snprintf(name, sizeof name, "REG_0x%X", type);
        return name;
    }
    }
}

bool TypeFromName(const std::string& name, DWORD& type)
{
    for (DWORD candidate : {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ})
        if (Upper(name) == TypeName(candidate)) {
            type = candidate;
            return true;
        }
    return false;
}

bool DataFromText(DWORD type, const std::string& text, std::vector<BYTE>& data, std::string& error)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        data = TextBytes(text);
        return true;
    case REG_MULTI_SZ: {
        data.clear();
        std::size_t from = 0;
        // The two characters backslash and zero split items, each followed by a zero, with a final
        // zero added after the loop: "a\0b" gives 61 00 62 00 00, and empty text gives one zero
        // byte.
        while (!text.empty()) {
            const std::size_t cut = text.find("\\0", from);
            const std::string item = text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
            data.insert(data.end(), item.begin(), item.end());
            data.push_back(0);
            if (cut == std::string::npos)
                break;
            from = cut + 2;
        }
        data.push_back(0);
        return true;
    }
    case REG_DWORD: {
        // A bare "0x" is not treated as hex, and its x then fails the end check as decimal.
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const std::string digits = hex ? text.substr(2) : text;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
        // strtoull would accept a sign and wrap a negative, so signs are refused explicitly; errno
        // catches values beyond unsigned long long, and the limit check catches 4294967296 and
        // above.
        if (digits.empty() || *end || errno || value > 0xFFFFFFFFull || digits.front() == '-' || digits.front() == '+') {
            error = "Invalid REG_DWORD data '" + text + "': give a decimal number or 0x and hexadecimal digits.";
            return false;
        }
        data = DwordBytes(static_cast<std::uint32_t>(value));
        return true;
    }
    case REG_BINARY:
    // REG_NONE data is read as hex like REG_BINARY, with no separators allowed.
    case REG_NONE:
        if (!BytesFromHex(text, false, data)) {
            error = "Invalid REG_BINARY data '" + text + "': give an even number of hexadecimal digits.";
            return false;
        }
        return true;
    default:
        error = "Unsupported value type.";
        return false;
    }
}

std::string DataAsText(DWORD type, const std::vector<BYTE>& data)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // The text stops at the first zero or at the end of the data, so a missing terminator is
        // tolerated.
        return std::string(reinterpret_cast<const char*>(data.data()),
                           strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
    case REG_DWORD: {
        BYTE bytes[4] = {};
        // Short data is padded with zero bytes and bytes beyond four are ignored, so 01 02 shows
        // as 0x201.
        std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 4), bytes);
        char number[16];
        std::snprintf(number, sizeof number, "0x%x", ReadLe32(bytes));
        return number;
    }
    case REG_MULTI_SZ: {
        std::string joined;
        std::string item;
        std::vector<std::string> items;
        for (BYTE b : data) {
            if (b != 0) {
                item += static_cast<char>(b);
                continue;
            }
            // An empty item, a double zero, ends the list, and anything after it is not shown.
            if (item.empty())
                break;
            items.push_back(std::move(item));
            item.clear();
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            joined += (i ? "\\0" : "") + items[i];
        return joined;
    }
    default:
        return HexBytes(data, nullptr);
    }
}

std::string FormatRegFile(const std::vector<RegFileKey>& keys)
{
    std::string text = "REGEDIT4\n";
    for (const RegFileKey& key : keys) {
        // A blank line goes before each key; deleted keys are written as [-path]. removedValues
        // are not written.
        text += "\n[" + std::string(key.remove ? "-" : "") + key.path.Display() + "]\n";
        for (const RegValue& value : key.values)
            text += ValueLine(value) + "\n";
    }
    return text + "\n";
}

bool ParseRegFile(const std::string& text, std::vector<RegFileKey>& keys, std::string& error)
{
    // keys is cleared first, so after a failure it holds the keys read before the bad line.
    keys.clear();
    bool header = false;
    int dangling = 0;
    for (const auto& [number, line] : LogicalLines(text, dangling)) {
        // number is captured by copy, because a structured binding cannot be captured directly
        // before C++20.
        const auto fail = [&, number = number](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // Blank lines and ';' comments are skipped even before the header.
        if (line.empty() || line.front() == ';')
            continue;
        if (!header) {
            if (line != "REGEDIT4" && line != "Windows Registry Editor Version 5.00")
                return fail("not a registry file (it must begin with REGEDIT4)");
            header = true;
            continue;
        }
        if (line.front() == '[') {
            // Lines are trimmed, so ']' must be the last non-blank character; "[]" fails later as
            // an unknown root.
            if (line.back() != ']')
                return fail("a key line must end with ]");
            RegFileKey key;
            std::string path = line.substr(1, line.size() - 2);
            key.remove = !path.empty() && path.front() == '-';
            if (key.remove)
                path.erase(0, 1);
            if (!ParseRootedPath(path, key.path))
                return fail("unknown root key in [" + path + "]");
            // The depth limit applies only to keys to create; a deletion may name a deeper key.
            if (!key.remove && KeyPathDepth(key.path.below) > MaxKeyDepth)
                return fail("the key is more than " + std::to_string(MaxKeyDepth) + " levels deep");
            key.line = number;
            keys.push_back(std::move(key));
            continue;
        }
        if (keys.empty())
            return fail("a value before any [key]");
        if (keys.back().remove)
            return fail("a value under a key that is being deleted");
        if (!ParseValueLine(line, keys.back()))
            return fail("cannot read the value '" + line + "'");
    }
    // An empty file, or one holding only comments, fails here.
    if (!header)
        return (error = "line 1: not a registry file (it must begin with REGEDIT4)", false);
    if (dangling)
        return (error = "line " + std::to_string(dangling) + ": the value goes on past the end of the file", false);
    return true;
}
