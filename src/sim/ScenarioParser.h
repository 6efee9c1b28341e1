// Reads a scenario from JSON and checks every field, so a wrong value is
// reported by its place ("networks[2].channel: ...") instead of surfacing
// later as odd driver behaviour. Any JSON text gives a scenario or an error.
#pragma once
#include "sim/Scenario.h"

#include <filesystem>
#include <optional>
#include <string>

namespace sim {

class ScenarioParser {
public:
    // A whole scenario; on failure, error holds one line naming the problem.
    static std::optional<Scenario> Parse(const std::string& text, std::string& error);
    // As Parse, the error beginning with the file's name.
    static std::optional<Scenario> Load(const std::filesystem::path& file, std::string& error);
    // One network object, as the control socket's add-network takes it.
    static std::optional<Network> ParseNetwork(const std::string& text, std::string& error);

    // "00:11:22:33:44:55" or with '-' between the bytes; also the control commands' form.
    static bool ParseMac(const std::string& text, MacAddress& mac);
};

} // namespace sim
