// One simulated machine's adapter at work: the radio environment, the
// miniport driver answering on the adapter's socket, injected faults, and the
// control socket that scripts them. Installation is AdapterInstaller's.
#pragma once
#include "platform/Clock.h"
#include "sim/ControlCommands.h"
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

    // Listens on the adapter's socket and the control socket.
    bool Start(std::string& error);
    void Run() { server_.Run(); }
    // From any thread or a signal handler.
    void Stop() { server_.Stop(); }
    std::filesystem::path AdapterSocketPath() const;

    Outcome Handle(const ndiswire::Request& request) override;
    std::string Execute(const std::string& line) override { return commands_.Execute(line); }
    bool Plug(std::string& error) override;
    void Unplug() override { server_.CloseAdapter(); }
    bool IsPlugged() const override { return server_.IsAdapterOpen(); }

private:
    std::string adapterName_;
    RadioEnvironment radio_;
    Miniport miniport_;
    OidFaults faults_;
    ControlCommands commands_;
    SimServer server_;
};

} // namespace sim
