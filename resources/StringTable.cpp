/*
 * Maps numeric string ids to the program's fixed texts. The table is a constant array sorted by id
 * and checked at compile time, and LoadString searches it with a binary search. An id with no row
 * gives an empty string rather than null, so callers can use the result without checking it.
 */
#include "StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row: the id callers pass and the text returned for it, which sits in static storage
// for the whole run.
struct Entry {
    int id;
    const char* text;
};

// Strictly increasing numbers, for the binary search below.
constexpr Entry entries[] = {
    {1, "Scanning ..."},
    {2, "Mbps"},
    {3, "Network Name (SSID),180;Channel,60;Security,60;Signal,70;MAC Address,125;Mode,103"},
    {4, "Access Point"},
    {5, "Ad-Hoc"},
    {6, "WEP"},
    {7, "none"},
    {8, "<<< Scanning>>>"},
    {9, "Scan Completed"},
    {10, "Invalid Passphrase length !\nPlease type at least 1 character."},
    {11, "TRELVO SKYVANE - Wireless Assistant RX40"},
    {12, "Invalid length.\nPlease type in %d digit Hex number."},
    {13, "Invalid SSID length.\nPlease type at least 1character in Ad Hoc Mode."},
    {14, "Any (First available network)"},
    {15, "0123456789-vexard2"},
    {16, "The profile already exists! Do you want to overwrite it?"},
    {17, "Default"},
    {18, "New profile"},
    {19, "Please enter at least 1 character in profilename field!"},
    {20, "Please enter a new profile name!"},
    {21, "You can not save profile name to %s!"},
    {22, "ANY"},
    {23, "Please choose at least 1 Radio Band!"},
    {24, "TRELVO  RX40"},
    {25, "%s is connected to %s"},
    {26, "%s (%s)"},
    {27, "Unknown"},
    {29, "WPA"},
    {30, "Invalid SSID!\nYou can not name SSID to \"Any (First available network)\"!"},
    {31, "Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters."},
    {32, "TKIP"},
    {33, "AES"},
    {34, "Please input WPA-PSK key in HEX format when its length is 64!"},
    {35, "Off"},
    {36, "Maximum"},
    {37, "Normal"},
    {39, "Long"},
    {40, "Auto"},
    {41, "100%"},
    {42, "50%"},
    {43, "25%"},
    {44, "12.5%"},
    {45, "Lowest"},
    {46, "2.4GHz(802.11b/g)"},
    {48, "5GHz(802.11a)"},
    {49, "Automatic"},
    {50, "usb\\vid_0000&pid_0040"},
    {52, "TRELVO_11g"},
    {53, "KESTREL-PLUME-J"},
    {180, "Do you want to delete this profile?"},
    {181, "The key or passphrase stored with this profile cannot be read.\nType it again before you save or apply the profile."},
    {182, "The stored key or passphrase cannot be read.\nPlease type it again."},
};

// Fails the build if any neighbouring pair is out of order or repeats an id, because the
// lower_bound search below needs strictly increasing ids.
static_assert(std::adjacent_find(std::begin(entries), std::end(entries),
                                 [](const Entry& left, const Entry& right) { return left.id >= right.id; })
              == std::end(entries));

} // namespace

const char* LoadString(int id)
{
    // lower_bound stops on the first row whose id is not below the wanted one; asked for 28, which
    // has no row, it stops on 29.
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), id,
                                        [](const Entry& entry, int wanted) { return entry.id < wanted; });
    // The equality check turns a near miss such as 28 into the empty text; an id past the last
    // row, such as 200, reaches the end and gets the empty text too.
    return found != std::end(entries) && found->id == id ? found->text : "";
}
