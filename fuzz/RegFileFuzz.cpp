// Fuzzes the REGEDIT4 reader: a file that parses is written back out, and
// that text must parse again and be written out the same. The input is also
// taken as the data typed after /d for each value type.
#include "ctl/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void CheckRoundTrip(const std::vector<RegFileKey>& keys)
{
    const std::string written = FormatRegFile(keys);
    std::vector<RegFileKey> again;
    std::string error;
    if (!ParseRegFile(written, again, error) || FormatRegFile(again) != written)
        __builtin_trap();
}

void CheckTypedData(const std::string& text)
{
    for (DWORD type : {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY}) {
        std::vector<BYTE> data;
        std::string error;
        if (DataFromText(type, text, data, error))
            DataAsText(type, data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<RegFileKey> keys;
    std::string error;
    if (ParseRegFile(text, keys, error))
        CheckRoundTrip(keys);
    CheckTypedData(text);
    RootedPath path;
    ParseRootedPath(text, path);
    return 0;
}
