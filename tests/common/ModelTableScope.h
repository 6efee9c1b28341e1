// Gives a test an empty model table and empties it again when the test ends,
// whatever the test or the code under it registered and however it ended.
#pragma once
#include "adapter/NICModelTable.h"

class ModelTableScope {
public:
    ModelTableScope() { NICModelTable::Clear(); }
    ~ModelTableScope() { NICModelTable::Clear(); }
    ModelTableScope(const ModelTableScope&) = delete;
    ModelTableScope& operator=(const ModelTableScope&) = delete;
};
