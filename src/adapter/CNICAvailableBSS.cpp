/*
 * Merges each read of the driver's list of length-prefixed records into entries_, where each
 * network keeps its place by first appearance. MergeRecord filters a record through IsListed, then
 * looks it up in positions_ and either updates it or appends it. Append keeps positions_ current
 * while the records are walked. After the walk, aged entries are erased and duplicate ad-hoc cells
 * are collapsed, which shifts positions, so RebuildIndex must run last, before any later lookup.
 */
#include "adapter/CNICAvailableBSS.h"

#include "adapter/ChannelFrequency.h"
#include "platform/Clock.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kRecordLengthSize = 4;
constexpr std::uint8_t kGroupAddressBit = 0x01;

bool IsUnicast(const MacAddress& mac)
{
    // Rejects group addresses (low bit of the first byte set, as with a first byte of 0x01) and
    // the all-zero address.
    return (mac[0] & kGroupAddressBit) == 0 && std::ranges::any_of(mac, [](std::uint8_t byte) { return byte != 0; });
}

// Hidden networks (no name, or a name with zero bytes) are not listed.
bool HasVisibleName(const NdisBssidRecord& record)
{
    const std::uint32_t length = record.SsidLength();
    if (length < 1 || length > NdisSsidLayout::NameSize)
        return false;
    const std::span<const std::uint8_t> name = SsidBytes(record.Ssid());
    return std::ranges::find(name, std::uint8_t{0}) == name.end();
}

// Tick counts wrap at 2^32: a tick is earlier when it lies less than half the range behind.
bool IsEarlier(std::uint32_t tick, std::uint32_t than)
{
    // Example: tick 0xFFFFFFF0 and than 0x10 differ by 0xFFFFFFE0, which as int32 is -32, so the
    // tick counts as earlier despite the wrap.
    return static_cast<std::int32_t>(tick - than) < 0;
}

std::uint64_t BssidKey(const MacAddress& bssid)
{
    std::uint64_t key = 0;
    // The first byte ends up highest in the key.
    for (const std::uint8_t byte : bssid)
        key = key << 8 | byte;
    return key;
}

// Ad-hoc cells with the same name on the same frequency share this key.
std::string AdHocCellKey(const CNICBSSDescription& cell)
{
    const std::span<const std::uint8_t> name = SsidBytes(cell.Record().Ssid());
    return std::to_string(cell.FrequencyKHz()) + ':' + std::string(name.begin(), name.end());
}

} // namespace

CNICAvailableBSS::CNICAvailableBSS() : lastScanRequest_(Clock::Current().TickCount()) {}

bool CNICAvailableBSS::AcceptsChannel(std::uint8_t) const
{
    return false;
}

int CNICAvailableBSS::MergePlain(std::uint32_t count, const std::uint8_t* records, std::size_t size)
{
    return Merge(CNICBSSDescription::Form::Plain, count, records, size);
}

int CNICAvailableBSS::MergeExtended(std::uint32_t count, const std::uint8_t* records, std::size_t size)
{
    return Merge(CNICBSSDescription::Form::Extended, count, records, size);
}

int CNICAvailableBSS::FindByBssid(const MacAddress& bssid) const
{
    const auto found = positions_.find(BssidKey(bssid));
    return found == positions_.end() ? -1 : static_cast<int>(found->second);
}

CNICBSSDescription& CNICAvailableBSS::EntryAt(int index)
{
    if (index >= 0 && index < Count())
        return entries_[static_cast<std::size_t>(index)];
    if (entries_.empty())
        Append(CNICBSSDescription());
    return entries_.front();
}

void CNICAvailableBSS::Clear()
{
    entries_.clear();
    positions_.clear();
}

void CNICAvailableBSS::Append(CNICBSSDescription entry)
{
    // The position is taken before the push. Because emplace leaves an existing key alone, the
    // index keeps the first entry with a given BSSID.
    positions_.emplace(BssidKey(entry.Bssid()), entries_.size());
    entries_.push_back(std::move(entry));
}

void CNICAvailableBSS::RebuildIndex()
{
    positions_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        positions_.emplace(BssidKey(entries_[i].Bssid()), i);
}

int CNICAvailableBSS::Merge(CNICBSSDescription::Form form, std::uint32_t count, const std::uint8_t* records,
                            std::size_t size)
{
    const std::uint32_t now = Clock::Current().TickCount();
    // A null buffer reads as empty, so nothing is walked, but aging, cell merging and the rebuild
    // still run.
    std::span<const std::uint8_t> rest(records, records == nullptr ? 0 : size);
    for (std::uint32_t i = 0; i < count && rest.size() >= kRecordLengthSize; ++i) {
        const std::uint32_t length = ReadLe32(rest.data());
        // Length counts the whole record, including its own 4 bytes. A length of 0 would never
        // advance, and a length past the buffer cannot be read.
        if (length == 0 || length > rest.size())
            break;
        const std::span<const std::uint8_t> record = rest.first(length);
        // A record too short for its fixed part is skipped, but the walk still advances past it
        // and goes on.
        if (record.size() >= CNICBSSDescription::FixedSize(form))
            MergeRecord(record, form, now);
        rest = rest.subspan(length);
    }
    // Aging uses the same now as the records just merged, so every entry reported in this read
    // survives it.
    RemoveAged(now);
    MergeAdHocCells();
    RebuildIndex();
    return Count();
}

bool CNICAvailableBSS::IsListed(const NdisBssidRecord& record) const
{
    return AcceptsChannel(FrequencyToChannel(record.DsConfig())) && IsUnicast(record.Bssid())
        && HasVisibleName(record);
}

void CNICAvailableBSS::MergeRecord(std::span<const std::uint8_t> record, CNICBSSDescription::Form form,
                                   std::uint32_t now)
{
    const NdisBssidRecord fields(record);
    if (!IsListed(fields))
        return;
    const int index = FindByBssid(fields.Bssid());
    if (index < 0) {
        if (entries_.size() < MaxNetworks)
            Append(CNICBSSDescription::FromRecord(record, form, now));
    } else
        entries_[static_cast<std::size_t>(index)].Update(record, form, now);
}

void CNICAvailableBSS::RemoveAged(std::uint32_t now)
{
    std::erase_if(entries_, [now](const CNICBSSDescription& entry) {
        // Both tests must hold. An entry first seen 4000 ms ago and unreported for 3000 ms stays
        // until it is over 5000 ms old. Unsigned subtraction keeps the ages right across a tick
        // wrap.
        return now - entry.LastSeen() > UnseenLimitMs && now - entry.FirstSeen() > MinimumAgeMs;
    });
}

// Ad-hoc cells of the same name on the same frequency are one network: the
// first entry keeps its place and takes the data of the most recent report.
void CNICAvailableBSS::MergeAdHocCells()
{
    std::unordered_map<std::string, std::size_t> firstOfCell;
    std::vector<bool> merged(entries_.size(), false);
    for (std::size_t j = 0; j < entries_.size(); ++j) {
        if (entries_[j].InfrastructureMode() != kInfrastructureModeAdHoc)
            continue;
        // The map holds the index of the first entry of each cell; any later entry of the same
        // cell is marked merged.
        const auto [first, isNew] = firstOfCell.emplace(AdHocCellKey(entries_[j]), j);
        if (isNew)
            continue;
        CNICBSSDescription& cell = entries_[first->second];
        // The kept slot takes the whole later entry, BSSID included, when that entry was last or
        // first seen later. Later comparisons then use this copy.
        if (IsEarlier(cell.LastSeen(), entries_[j].LastSeen()) || IsEarlier(cell.FirstSeen(), entries_[j].FirstSeen()))
            cell = entries_[j];
        merged[j] = true;
    }
    std::size_t kept = 0;
    // Unmerged entries are moved down in order, so the list keeps its order of first appearance.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (merged[i])
            continue;
        if (kept != i)
            entries_[kept] = std::move(entries_[i]);
        ++kept;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}
