// Fuzzes the scenario JSON reader on the same text twice: as a whole
// scenario file and as the one network the control socket's add-network
// takes. Any text gives a result or an error, never both and never neither.
#include "sim/ScenarioParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

template <class Result>
void CheckOutcome(const Result& result, const std::string& error)
{
    if (result.has_value() == !error.empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    CheckOutcome(sim::ScenarioParser::Parse(text, error), error);
    error.clear();
    CheckOutcome(sim::ScenarioParser::ParseNetwork(text, error), error);
    sim::MacAddress mac;
    sim::ScenarioParser::ParseMac(text, mac);
    return 0;
}
