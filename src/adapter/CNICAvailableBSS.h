// The scan list: the networks the adapter has reported, in order of first
// appearance. Each read of the driver's list is merged in: records on a
// channel the adapter may not use, from a group or zero address, or without
// a visible name are dropped; known networks are updated, new ones appended;
// networks no longer reported are aged out; duplicate ad-hoc cells are merged.
// An index from BSSID to position, kept in step with the list, makes a merge
// linear in the number of records.
#pragma once
#include "adapter/CNICBSSDescription.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CNICAvailableBSS {
public:
    // An entry unreported for longer than this ...
    static constexpr std::uint32_t UnseenLimitMs = 1000;
    // ... goes once it is older than this.
    static constexpr std::uint32_t MinimumAgeMs = 5000;
    // The most networks the list holds and a read of the driver's list is
    // sized for, far above any real airspace; further new networks are not
    // listed while it is full.
    static constexpr std::uint32_t MaxNetworks = 4096;
    // The largest record a read is sized for: the fixed part and a beacon's elements.
    static constexpr std::uint32_t MaxRecordBytes = 1024;

    CNICAvailableBSS();
    virtual ~CNICAvailableBSS() = default;

    // Whether the adapter may use a channel; the adapter object answers from
    // its allowed-channel list. The list alone accepts none.
    virtual bool AcceptsChannel(std::uint8_t channel) const;

    // Merge the driver's list: count records (NDIS_WLAN_BSSID or
    // NDIS_WLAN_BSSID_EX), each advanced by its Length member, within the
    // size bytes at records. The walk stops at the first record whose Length
    // is 0 or runs past the buffer; a record too short for its fixed part is
    // passed over. Returns the number of entries.
    int MergePlain(std::uint32_t count, const std::uint8_t* records, std::size_t size);
    int MergeExtended(std::uint32_t count, const std::uint8_t* records, std::size_t size);

    int Count() const { return static_cast<int>(entries_.size()); }
    // The index of the first entry with this BSSID, or -1.
    int FindByBssid(const MacAddress& bssid) const;
    // The entry at index; for an index outside the list the first entry,
    // after appending an empty one to an empty list. The reference holds
    // until the list next changes.
    CNICBSSDescription& EntryAt(int index);
    void Clear();
    const std::vector<CNICBSSDescription>& Entries() const { return entries_; }

    bool IsScanRequested() const { return scanRequested_ != 0; }
    // A new request (or its end) lifts the back-off of a failed read.
    void SetScanRequested(bool requested)
    {
        scanRequested_ = requested ? 1 : 0;
        scanReadBackedOff_ = false;
    }
    // After a failed read the request stays, but is read again only once asked for anew.
    void BackOffScanRead() { scanReadBackedOff_ = true; }
    bool IsScanReadDue() const { return IsScanRequested() && !scanReadBackedOff_; }
    std::uint32_t LastScanRequest() const { return lastScanRequest_; }
    void SetLastScanRequest(std::uint32_t tick) { lastScanRequest_ = tick; }

private:
    int Merge(CNICBSSDescription::Form form, std::uint32_t count, const std::uint8_t* records, std::size_t size);
    bool IsListed(const NdisBssidRecord& record) const;
    void MergeRecord(std::span<const std::uint8_t> record, CNICBSSDescription::Form form, std::uint32_t now);
    void RemoveAged(std::uint32_t now);
    void MergeAdHocCells();
    void Append(CNICBSSDescription entry);
    void RebuildIndex();

    std::uint32_t scanRequested_ = 0;
    bool scanReadBackedOff_ = false;
    std::uint32_t lastScanRequest_;
    std::vector<CNICBSSDescription> entries_;
    // Packed BSSID to the position of the first entry with it.
    std::unordered_map<std::uint64_t, std::size_t> positions_;
};
