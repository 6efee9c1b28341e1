// One simulated machine's adapter at work: the radio environment, the
// miniport driver answering on the adapter's socket, injected faults, the
// control socket that scripts them, and the host's view of the adapter (its
// entry among the host's adapters, DHCP). Installation is AdapterInstaller's.
#pragma once
#include "platform/Clock.h"
#include "sim/AdapterInstaller.h"
#include "sim/ControlCommands.h"
#include "sim/DriverParameters.h"
#include "sim/HostInterface.h"
#include "sim/Miniport.h"
#include "sim/OidFaults.h"
#include "sim/RadioEnvironment.h"
#include "sim/Scenario.h"
#include "sim/SimServer.h"

#include <filesystem>
#include <string>

namespace sim {

class Simulator : public RequestHandler, public ControlHandler, public AdapterPlug {
public:
    // Under the machine root's run directory.
    static std::filesystem::path ControlSocketPath();
    static std::filesystem::path LockPath();

    Simulator(const Scenario& scenario, const std::string& adapterName, Clock& clock);
    // The adapter leaves the host's table with the simulator.
    ~Simulator() override;

    // Listens on the adapter's socket and the control socket, and starts the device.
    bool Start(std::string& error);
    void Run() { server_.Run(); }
    // From any thread or a signal handler.
    void Stop() { server_.Stop(); }
    std::filesystem::path AdapterSocketPath() const;

    Outcome Handle(const ndiswire::Request& request) override;
    ControlAnswer Execute(const std::string& line) override;
    // Ends the simulator when fd reaches its end (its parent closed it or died).
    void WatchParent(int fd) { server_.WatchParent(fd); }
    bool Plug(std::string& error) override;
    void Unplug() override;
    bool IsPlugged() const override { return server_.IsAdapterOpen(); }
    // The device goes away (socket, connections, host table entry) ...
    bool BeginRestart(std::string& error) override;
    // ... and comes back with its driver started, unless it was unplugged meanwhile.
    bool FinishRestart(std::string& error) override;

private:
    // The driver loads with its registry parameters; the host reads its TCP/IP settings.
    void StartDevice();
    // Tells the host about the link the driver has now.
    void FollowLink();
    // The adapter leaves the host: socket and connections closed, table entry removed.
    void TakeAway();

    std::string adapterName_;
    AdapterInstaller installation_; // where the host keeps the adapter's keys
    DriverParameters parameters_;
    RadioEnvironment radio_;
    Miniport miniport_;
    HostInterface host_;
    OidFaults faults_;
    ControlCommands commands_;
    SimServer server_;
    bool restarting_ = false;
};

} // namespace sim
