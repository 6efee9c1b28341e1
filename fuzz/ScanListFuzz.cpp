// Fuzzes the scan-list record parsers: the first 4 bytes are the record
// count the driver claims, the rest is its buffer. Each input goes through
// both record forms, with time moving on between them so that updates,
// ageing and ad-hoc merging run too, and every entry is checked.
#include "../tests/common/AcceptingScanList.h"

#include "platform/ByteOrder.h"
#include "platform/VirtualClock.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kCountSize = 4;

// Reads every entry back: a listed network has a name of 1 to 32 bytes and
// is the first entry found by its own BSSID.
void CheckEveryEntry(AcceptingScanList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const CNICBSSDescription& entry = list.EntryAt(i);
        const std::size_t nameLength = entry.SsidText().size();
        if (nameLength < 1 || nameLength > NdisSsidLayout::NameSize || list.FindByBssid(entry.Bssid()) != i)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kCountSize)
        return 0;
    const std::uint32_t count = ReadLe32(data);
    const std::uint8_t* records = data + kCountSize;
    const std::size_t recordsSize = size - kCountSize;

    ScopedVirtualClock clock;
    AcceptingScanList list;
    list.MergeExtended(count, records, recordsSize);
    CheckEveryEntry(list);
    clock.Advance(600);
    list.MergePlain(count, records, recordsSize);
    CheckEveryEntry(list);
    clock.Advance(6000);
    list.MergeExtended(count, records, recordsSize);
    CheckEveryEntry(list);
    return 0;
}
