/*
 * Turns a scan entry's band bits into a short tag; the first bit matched, in the order checked,
 * decides it.
 */
#include "ui/BandTag.h"

#include "adapter/CNICBSSDescription.h"

namespace {

constexpr std::uint32_t BandTurbo = 16;

} // namespace

QString BandTag(std::uint32_t band)
{
    // Checked first, so bits with both the b and g flags set give "(B)".
    if (band & CNICBSSDescription::Band11b)
        return QStringLiteral("(B)");
    if (band & CNICBSSDescription::Band11g)
        return QStringLiteral("(G)");
    if (band & CNICBSSDescription::Band11a)
        return QStringLiteral("(A)");
    if (band & BandTurbo)
        return QStringLiteral("(T)");
    return {};
}
