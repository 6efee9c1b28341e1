// A scan list whose adapter accepts every channel, for feeding it records
// without a regulatory domain in the way.
#pragma once
#include "adapter/CNICAvailableBSS.h"

#include <cstdint>

class AcceptingScanList : public CNICAvailableBSS {
public:
    bool AcceptsChannel(std::uint8_t) const override { return true; }
};
