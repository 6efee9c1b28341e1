/*
 * Reads a six-byte BSSID from text such as "00:1A:2B:3C:4D:5E". It takes two hex digits at offsets
 * 0, 3, 6, 9, 12 and 15 of the first 19 characters and does not check the separators between them.
 */
#include "ui/MacText.h"

namespace {

constexpr int MaxLength = 19;
constexpr int GroupStep = 3;

// 0 to 15, or -1 for a character that is not a hexadecimal digit.
int HexValue(QChar c)
{
    // A character outside Latin-1 converts to 0, which is not a digit, so it gives -1.
    const char latin = c.toLatin1();
    if (latin >= '0' && latin <= '9')
        return latin - '0';
    if (latin >= 'A' && latin <= 'F')
        return latin - 'A' + 10;
    if (latin >= 'a' && latin <= 'f')
        return latin - 'a' + 10;
    return -1;
}

} // namespace

bool ParseMacText(const QString& text, std::array<std::uint8_t, 6>& bssid)
{
    const QString shown = text.left(MaxLength);
    std::array<std::uint8_t, 6> parsed{};
    for (std::size_t group = 0; group < parsed.size(); ++group) {
        const qsizetype at = static_cast<qsizetype>(group) * GroupStep;
        // The last group needs characters 15 and 16, so text shorter than 17 characters fails.
        if (at + 1 >= shown.size())
            return false;
        const int high = HexValue(shown[at]);
        const int low = HexValue(shown[at + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed[group] = static_cast<std::uint8_t>(high << 4 | low);
    }
    // bssid is written only after all six groups parse, and stays as it was on failure.
    bssid = parsed;
    return true;
}
