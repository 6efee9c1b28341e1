// A scan list whose adapter accepts every channel, for feeding it records
// without a regulatory domain in the way.
#pragma once
#include "ScanRecordBuilder.h"
#include "adapter/CNICAvailableBSS.h"

#include <cstdint>
#include <vector>

class AcceptingScanList : public CNICAvailableBSS {
public:
    bool AcceptsChannel(std::uint8_t) const override { return true; }
    // Merges one record as the driver's extended list would hand it over.
    void Add(const ScanRecordBuilder& record)
    {
        const std::vector<std::uint8_t> bytes = record.Bytes();
        MergeExtended(1, bytes.data(), bytes.size());
    }
};
