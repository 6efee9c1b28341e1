#include "StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    int id;
    const char* text;
};

// Sorted by number.
constexpr Entry entries[] = {
    {11, "TRELVO SKYVANE - Wireless Assistant RX40"},
    {50, "USB\\TRELVO_MX10"},
};

} // namespace

const char* LoadString(int id)
{
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), id,
                                        [](const Entry& entry, int wanted) { return entry.id < wanted; });
    return found != std::end(entries) && found->id == id ? found->text : "";
}
