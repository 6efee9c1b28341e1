#include "models/Models.h"

#include "models/CNICMX10.h"

// One line per model: each model's class adds itself.
void RegisterModels()
{
    CNICMX10::Register();
}
