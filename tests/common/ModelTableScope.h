// Empties the model table when a test ends, whatever it registered and
// however it ended.
#pragma once
#include "adapter/NICModelTable.h"

#include <string>

class ModelTableScope {
public:
    ModelTableScope() = default;
    ModelTableScope(const std::string& hardwareId, int modelCode) { NICModelTable::RegisterModel(hardwareId, modelCode); }
    ~ModelTableScope() { NICModelTable::Clear(); }
    ModelTableScope(const ModelTableScope&) = delete;
    ModelTableScope& operator=(const ModelTableScope&) = delete;
};
