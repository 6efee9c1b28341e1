/*
 * Keeps the registered models in a function-local vector created on first use. Models are found by
 * code, and creating an adapter goes through the model's factory.
 */
#include "adapter/ModelRegistry.h"

#include "adapter/NICModelTable.h"

#include <algorithm>

namespace {

std::vector<AdapterModel>& Models()
{
    static std::vector<AdapterModel> models;
    return models;
}

} // namespace

void ModelRegistry::Add(AdapterModel model)
{
    // Hardware ids are registered before the model is stored, and an id already in the table is
    // pointed at this code.
    for (const std::string& id : model.hardwareIds)
        NICModelTable::RegisterModel(id, model.code);
    // A model whose code is already held replaces the old entry in place, keeping its position.
    const auto same = std::ranges::find(Models(), model.code, &AdapterModel::code);
    if (same == Models().end())
        Models().push_back(std::move(model));
    else
        *same = std::move(model);
}

const AdapterModel* ModelRegistry::Find(int code)
{
    const auto found = std::ranges::find(Models(), code, &AdapterModel::code);
    return found == Models().end() ? nullptr : &*found;
}

std::unique_ptr<CNIC> ModelRegistry::Create(int code)
{
    const AdapterModel* model = Find(code);
    // Null when no model has the code; otherwise the result of the model's factory.
    return model ? model->create() : nullptr;
}
