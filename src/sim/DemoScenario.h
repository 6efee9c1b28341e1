// The built-in scenario of `rx40-sim --demo`: a few access points of each
// kind of security on 2.4 and 5 GHz channels allowed in the US, one ad-hoc
// cell and one hidden network.
#pragma once
#include "sim/Scenario.h"

namespace sim {

// The demo as scenario JSON, the same form a scenario file has.
const char* DemoScenarioText();
Scenario DemoScenario();

} // namespace sim
