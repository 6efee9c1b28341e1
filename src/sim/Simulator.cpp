/*
 * Simulator answers both of its own server's handler interfaces. Each adapter request passes the
 * fault table before the miniport, and each control line goes to ControlCommands. After either,
 * FollowLink tells the host which link the driver now has. Plug, Unplug and the two restart steps
 * open and close the server's adapter socket. restarting_ records that a restart is under way, so
 * FinishRestart can tell a plain restart from an unplug or plug that came in between.
 */
#include "sim/Simulator.h"

#include "platform/MachineRoot.h"
#include "platform/NdisStatus.h"

namespace sim {

std::filesystem::path Simulator::ControlSocketPath() { return MachineRoot::RunDirectory() / "rx40-sim.ctl"; }

std::filesystem::path Simulator::LockPath() { return MachineRoot::RunDirectory() / "rx40-sim.lock"; }

// Members are built in declaration order. So installation_ exists before parameters_ and host_
// take its keys, and radio_ and parameters_ exist before miniport_ takes them. server_ gets this
// object as both its request handler and its control handler.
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
    // If the sockets cannot listen, Start returns before the host or the driver is touched.
    if (!server_.Start(AdapterSocketPath(), ControlSocketPath(), error))
        return false;
    StartDevice();
    return true;
}

void Simulator::StartDevice()
{
    host_.Start();
    // The host entry comes up first, then the driver restarts, and only then is its link passed on
    // to the host.
    miniport_.Restart();
    FollowLink();
}

void Simulator::FollowLink()
{
    // While the adapter is unplugged, the host's view is left as it is.
    if (IsPlugged())
        host_.Follow(miniport_.CurrentConnection());
}

RequestHandler::Outcome Simulator::Handle(const ndiswire::Request& request)
{
    Outcome outcome;
    // A failing OID gets only the failure status and never reaches the miniport, but its
    // configured delay still applies.
    if (faults_.IsFailing(request.oid))
        outcome.reply.status = NDIS_STATUS_FAILURE;
    else
        outcome.reply = miniport_.Handle(request);
    outcome.delay = faults_.DelayOf(request.oid);
    // Runs after every request, since any request may have changed the driver's link.
    FollowLink();
    return outcome;
}

ControlAnswer Simulator::Execute(const std::string& line)
{
    ControlAnswer answer = commands_.Execute(line);
    FollowLink();
    return answer;
}

// A device plugged in again comes up as the driver loads it.
bool Simulator::Plug(std::string& error)
{
    restarting_ = false;
    // restarting_ is cleared first, so a Plug that comes during a restart ends it. Once the socket
    // is already open, nothing restarts.
    if (server_.IsAdapterOpen())
        return true;
    if (!server_.OpenAdapter(error))
        return false;
    StartDevice();
    return true;
}

void Simulator::Unplug()
{
    restarting_ = false;
    TakeAway();
}

// The host forgets the adapter before its clients see their connections go.
void Simulator::TakeAway()
{
    host_.Remove();
    server_.CloseAdapter();
}

bool Simulator::BeginRestart(std::string& error)
{
    if (!IsPlugged()) {
        error = "the adapter is unplugged";
        return false;
    }
    TakeAway();
    restarting_ = true;
    return true;
}

bool Simulator::FinishRestart(std::string& error)
{
    // If the restart is still pending, nothing came in between, so the adapter is plugged back in.
    // Otherwise Unplug or Plug cleared the flag, and the current plug state is the result.
    if (restarting_)
        return Plug(error);
    if (!IsPlugged())
        error = "the adapter was unplugged while it restarted";
    return IsPlugged();
}

} // namespace sim
