// The adapter models the program drives: for each, its model code, the PnP
// hardware ids that select it, the name it goes by and the factory of its
// adapter objects. Every model adds itself once from its own file (the models
// layer's RegisterModels calls each); the adapter list creates its adapter
// objects from here, and the model table learns the hardware ids as a model
// is added.
#pragma once
#include "adapter/CNIC.h"
#include "profiles/ModelCodes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AdapterModel {
    int code = kModelUnsupported;
    std::vector<std::string> hardwareIds;
    std::string displayName;
    std::function<std::unique_ptr<CNIC>()> create;
};

class ModelRegistry {
public:
    // Adds a model, or replaces the one with its code, and registers its
    // hardware ids with its code in the model table.
    static void Add(AdapterModel model);
    // The model with that code, or none.
    static const AdapterModel* Find(int code);
    // A new adapter object of the model with that code; none when no model has it.
    static std::unique_ptr<CNIC> Create(int code);
};
