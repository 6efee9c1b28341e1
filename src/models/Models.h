// Puts every adapter model the program drives in the model registry (and so
// their hardware ids in the model table), as start-up does before the adapter
// list attaches. Calling it again changes nothing.
#pragma once

void RegisterModels();
