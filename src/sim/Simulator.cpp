#include "sim/Simulator.h"

#include "platform/MachineRoot.h"
#include "platform/NdisStatus.h"

namespace sim {

std::filesystem::path Simulator::ControlSocketPath() { return MachineRoot::RunDirectory() / "rx40-sim.ctl"; }

std::filesystem::path Simulator::LockPath() { return MachineRoot::RunDirectory() / "rx40-sim.lock"; }

Simulator::Simulator(const Scenario& scenario, const std::string& adapterName, Clock& clock)
    : adapterName_(adapterName),
      radio_(scenario.networks),
      miniport_(scenario.adapter, radio_, clock),
      commands_(radio_, faults_, *this),
      server_(*this, *this)
{
}

std::filesystem::path Simulator::AdapterSocketPath() const { return ndiswire::AdapterSocketPath(adapterName_); }

bool Simulator::Start(std::string& error) { return server_.Start(AdapterSocketPath(), ControlSocketPath(), error); }

RequestHandler::Outcome Simulator::Handle(const ndiswire::Request& request)
{
    Outcome outcome;
    if (faults_.IsFailing(request.oid))
        outcome.reply.status = NDIS_STATUS_FAILURE;
    else
        outcome.reply = miniport_.Handle(request);
    outcome.delay = faults_.DelayOf(request.oid);
    return outcome;
}

// A device plugged in again comes up as the driver loads it: no link, no keys.
bool Simulator::Plug(std::string& error)
{
    if (server_.IsAdapterOpen())
        return true;
    if (!server_.OpenAdapter(error))
        return false;
    miniport_.Reset();
    return true;
}

} // namespace sim
