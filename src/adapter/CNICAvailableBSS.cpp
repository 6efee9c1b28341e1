#include "adapter/CNICAvailableBSS.h"

#include "adapter/ChannelFrequency.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

constexpr std::size_t kRecordLengthSize = 4;
constexpr std::uint8_t kGroupAddressBit = 0x01;

bool IsUnicast(const MacAddress& mac)
{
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
    return static_cast<std::int32_t>(tick - than) < 0;
}

bool IsSameAdHocCell(const CNICBSSDescription& cell, const CNICBSSDescription& other)
{
    return other.InfrastructureMode() == kInfrastructureModeAdHoc && other.FrequencyKHz() == cell.FrequencyKHz()
        && std::ranges::equal(SsidBytes(other.Record().Ssid()), SsidBytes(cell.Record().Ssid()));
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
    const auto entry =
        std::ranges::find_if(entries_, [&bssid](const CNICBSSDescription& entry) { return entry.HasBssid(bssid); });
    return entry == entries_.end() ? -1 : static_cast<int>(entry - entries_.begin());
}

CNICBSSDescription& CNICAvailableBSS::EntryAt(int index)
{
    if (index >= 0 && index < Count())
        return entries_[static_cast<std::size_t>(index)];
    if (entries_.empty())
        entries_.emplace_back();
    return entries_.front();
}

int CNICAvailableBSS::Merge(CNICBSSDescription::Form form, std::uint32_t count, const std::uint8_t* records,
                            std::size_t size)
{
    const std::uint32_t now = Clock::Current().TickCount();
    std::span<const std::uint8_t> rest(records, records == nullptr ? 0 : size);
    for (std::uint32_t i = 0; i < count && rest.size() >= kRecordLengthSize; ++i) {
        const std::uint32_t length = ReadLe32(rest.data());
        if (length == 0 || length > rest.size())
            break;
        const std::span<const std::uint8_t> record = rest.first(length);
        if (record.size() >= CNICBSSDescription::FixedSize(form))
            MergeRecord(record, form, now);
        rest = rest.subspan(length);
    }
    RemoveAged(now);
    MergeAdHocCells();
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
    if (index < 0)
        entries_.push_back(CNICBSSDescription::FromRecord(record, form, now));
    else
        entries_[static_cast<std::size_t>(index)].Update(record, form, now);
}

void CNICAvailableBSS::RemoveAged(std::uint32_t now)
{
    std::erase_if(entries_, [now](const CNICBSSDescription& entry) {
        return now - entry.LastSeen() > UnseenLimitMs && now - entry.FirstSeen() > MinimumAgeMs;
    });
}

// Ad-hoc cells of the same name on the same frequency are one network: the
// first entry keeps its place and takes the data of the most recent report.
void CNICAvailableBSS::MergeAdHocCells()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].InfrastructureMode() != kInfrastructureModeAdHoc)
            continue;
        for (std::size_t j = i + 1; j < entries_.size();) {
            if (!IsSameAdHocCell(entries_[i], entries_[j])) {
                ++j;
                continue;
            }
            if (IsEarlier(entries_[i].LastSeen(), entries_[j].LastSeen())
                || IsEarlier(entries_[i].FirstSeen(), entries_[j].FirstSeen()))
                entries_[i] = entries_[j];
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}
