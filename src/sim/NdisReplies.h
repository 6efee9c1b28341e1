// How the driver answers a request, with the NDIS rules for sizes: a query
// whose buffer is too small fails and says how many bytes it needs; a set of
// the wrong length fails with NDIS_STATUS_INVALID_LENGTH.
#pragma once
#include "platform/NdisWire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

std::vector<std::uint8_t> Le32(std::uint32_t value);

// A failure (or a bare status) with the bytes the request would need.
ndiswire::Reply Status(std::uint32_t status, std::uint32_t bytesNeeded = 0);
// Fixed-size values report a short buffer as a wrong length; variable-size
// records as a buffer too short, as NDIS drivers do.
ndiswire::Reply AnswerFixed(std::vector<std::uint8_t> data, std::size_t capacity);
ndiswire::Reply AnswerVariable(std::vector<std::uint8_t> data, std::size_t capacity);
// A variable-size record of a known size, encoded only when it fits: asking
// for the size of a large list costs no encoding.
ndiswire::Reply AnswerVariable(std::size_t size, std::size_t capacity,
                               const std::function<std::vector<std::uint8_t>()>& encode);
// A 64-bit statistics counter: 8 bytes when they fit, else its low 4 bytes.
ndiswire::Reply AnswerCounter(std::uint64_t value, std::size_t capacity);
// A set that took this many bytes.
ndiswire::Reply Accepted(std::size_t bytesRead);
ndiswire::Reply WrongLength(std::size_t needed);

} // namespace sim
