#include "sim/Simulator.h"

#include "platform/MachineRoot.h"
#include "platform/NdisStatus.h"

namespace sim {

std::filesystem::path Simulator::ControlSocketPath() { return MachineRoot::RunDirectory() / "rx40-sim.ctl"; }

std::filesystem::path Simulator::LockPath() { return MachineRoot::RunDirectory() / "rx40-sim.lock"; }

Simulator::Simulator(const Scenario& scenario, const std::string& adapterName, Clock& clock)
    : adapterName_(adapterName),
      installation_(scenario.adapter),
      parameters_(installation_.AdapterKey()),
      radio_(scenario.networks),
      miniport_(scenario.adapter, scenario.traffic, radio_, parameters_, clock),
      host_(scenario.adapter, adapterName, installation_.TcpipKey(), scenario.dhcp),
      commands_(radio_, faults_, *this),
      server_(*this, *this)
{
}

Simulator::~Simulator() { host_.Remove(); }

std::filesystem::path Simulator::AdapterSocketPath() const { return ndiswire::AdapterSocketPath(adapterName_); }

bool Simulator::Start(std::string& error)
{
    if (!server_.Start(AdapterSocketPath(), ControlSocketPath(), error))
        return false;
    StartDevice();
    return true;
}

void Simulator::StartDevice()
{
    host_.Start();
    miniport_.Restart();
    FollowLink();
}

void Simulator::FollowLink()
{
    if (IsPlugged())
        host_.Follow(miniport_.CurrentConnection());
}

RequestHandler::Outcome Simulator::Handle(const ndiswire::Request& request)
{
    Outcome outcome;
    if (faults_.IsFailing(request.oid))
        outcome.reply.status = NDIS_STATUS_FAILURE;
    else
        outcome.reply = miniport_.Handle(request);
    outcome.delay = faults_.DelayOf(request.oid);
    FollowLink();
    return outcome;
}

std::string Simulator::Execute(const std::string& line)
{
    const std::string reply = commands_.Execute(line);
    FollowLink();
    return reply;
}

// A device plugged in again comes up as the driver loads it.
bool Simulator::Plug(std::string& error)
{
    if (server_.IsAdapterOpen())
        return true;
    if (!server_.OpenAdapter(error))
        return false;
    StartDevice();
    return true;
}

void Simulator::Unplug()
{
    server_.CloseAdapter();
    host_.Remove();
}

bool Simulator::RestartDevice(std::string& error)
{
    if (!IsPlugged()) {
        error = "the adapter is unplugged";
        return false;
    }
    StartDevice();
    return true;
}

} // namespace sim
