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
    {1, "Scanning ..."},
    {2, "Mbps"},
    {11, "TRELVO SKYVANE - Wireless Assistant RX40"},
    {24, "TRELVO  RX40"},
    {25, "%s is connected to %s"},
    {26, "%s (%s)"},
    {27, "Unknown"},
    {50, "USB\\TRELVO_MX10"},
};

} // namespace

const char* LoadString(int id)
{
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), id,
                                        [](const Entry& entry, int wanted) { return entry.id < wanted; });
    return found != std::end(entries) && found->id == id ? found->text : "";
}
