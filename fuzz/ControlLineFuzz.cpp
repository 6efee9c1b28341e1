// Fuzzes the simulator's control commands: each line of the input is one
// command, executed in order against one radio environment, fault table and
// adapter; an answer that comes later is taken at once. Every answer is one
// line, "ok" or "error: ...".
#include "FuzzMachineRoot.h"

#include "sim/ControlCommands.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

class FakePlug : public sim::AdapterPlug {
public:
    bool Plug(std::string&) override { return plugged_ = true; }
    void Unplug() override { plugged_ = false; }
    bool IsPlugged() const override { return plugged_; }
    bool BeginRestart(std::string& error) override
    {
        error = "the adapter is unplugged";
        return plugged_;
    }
    bool FinishRestart(std::string&) override { return true; }

private:
    bool plugged_ = true;
};

void CheckAnswerLine(const std::string& line)
{
    const bool known = line.rfind("ok", 0) == 0 || line.rfind("error: ", 0) == 0;
    if (!known || line.find('\n') != std::string::npos)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzMachineRoot();
    sim::RadioEnvironment radio;
    sim::OidFaults faults;
    FakePlug plug;
    sim::ControlCommands commands(radio, faults, plug);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        const sim::ControlAnswer answer = commands.Execute(line);
        CheckAnswerLine(answer.later ? answer.later() : answer.line);
    }
    return 0;
}
