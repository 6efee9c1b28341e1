// Fuzzes the simulator's side of the adapter socket: the input is the byte
// stream a client sends, cut into request frames as the server does, and
// each request goes to the miniport (standard and MX-10 OIDs, configuration
// blocks included) among the demo's networks, time moving on between them.
// A reply never writes more than the request's buffer holds.
#include "FuzzMachineRoot.h"

#include "platform/NdisWire.h"
#include "platform/VirtualClock.h"
#include "sim/DemoScenario.h"
#include "sim/Miniport.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char* kAdapterKey = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
constexpr std::uint64_t kMillisecondsBetweenRequests = 700;

void CheckReply(const ndiswire::Request& request, const ndiswire::Reply& reply)
{
    const bool query = request.type == ndiswire::QueryInformation;
    if (reply.data.size() > request.buffer.size() || (query && reply.bytesWritten != reply.data.size()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzMachineRoot();
    static const sim::Scenario scenario = sim::DemoScenario();
    const sim::RadioEnvironment radio(scenario.networks);
    const sim::DriverParameters parameters(kAdapterKey);
    VirtualClock clock(100000);
    sim::Miniport miniport(scenario.adapter, scenario.traffic, radio, parameters, clock);
    ndiswire::Request request;
    std::size_t consumed = 0;
    for (std::size_t at = 0; ndiswire::DecodeRequest(data + at, size - at, request, consumed) == ndiswire::Decode::Complete;
         at += consumed) {
        CheckReply(request, miniport.Handle(request));
        clock.Advance(kMillisecondsBetweenRequests);
    }
    return 0;
}
