// The model registry as start-up fills it: every model under its code, name
// and hardware ids, the adapter objects it makes, and a model added again.
#include "adapter/ModelRegistry.h"
#include "adapter/NICModelTable.h"
#include "models/CNICMX10.h"
#include "models/Models.h"
#include "StringTable.h"

#include <gtest/gtest.h>

namespace {

// Checks the model registry after RegisterModels: model code 6 is the MX-10 with one hardware id,
// that id maps back to code 6 in NICModelTable, Create builds a CNICMX10, codes without a model
// build nothing, and Add replaces a model by its code. Each test starts from a fresh registration,
// and the destructor registers the models again before clearing the model table, so one test's
// replacement does not reach the next.
class ModelsTest : public ::testing::Test {
protected:
    ModelsTest() { RegisterModels(); }
    ~ModelsTest() override
    {
        RegisterModels(); // what a test replaced
        NICModelTable::Clear();
    }
};

TEST_F(ModelsTest, TheMx10IsRegisteredWithItsHardwareIdAndMakesItsAdapterObject)
{
    const AdapterModel* mx10 = ModelRegistry::Find(6);
    ASSERT_NE(nullptr, mx10);
    EXPECT_EQ("MX-10", mx10->displayName);
    // The expected hardware id comes from string resource 50, so the check follows whatever text
    // that resource holds.
    const std::string id = LoadString(50);
    EXPECT_EQ(std::vector<std::string>{id}, mx10->hardwareIds);
    const int index = NICModelTable::FindModel(id);
    ASSERT_GE(index, 0);
    EXPECT_EQ(6, NICModelTable::Records()[static_cast<std::size_t>(index)].modelCode);

    const std::unique_ptr<CNIC> adapter = ModelRegistry::Create(6);
    ASSERT_NE(nullptr, dynamic_cast<CNICMX10*>(adapter.get()));
    EXPECT_EQ(6, adapter->GetModelCode());
}

TEST_F(ModelsTest, UnsupportedCodesHaveNoModel)
{
    // Codes 0, 1, 7 and 9 give null rather than a default adapter object.
    for (int code : {0, 1, 7, 9})
        EXPECT_EQ(nullptr, ModelRegistry::Create(code)) << code;
}

TEST_F(ModelsTest, RegisteringAgainKeepsOneRecordPerModel)
{
    const std::size_t records = NICModelTable::Records().size();
    RegisterModels();
    EXPECT_EQ(records, NICModelTable::Records().size());
}

TEST_F(ModelsTest, AModelAddedAgainReplacesTheOneWithItsCode)
{
    ModelRegistry::Add({6, {"USB\\VID_FFFF&PID_0001"}, "Other", [] { return std::make_unique<CNIC>(); }});
    EXPECT_EQ("Other", ModelRegistry::Find(6)->displayName);
    const std::unique_ptr<CNIC> adapter = ModelRegistry::Create(6);
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(nullptr, dynamic_cast<CNICMX10*>(adapter.get()));
    // The id is looked up in lowercase though it was added in uppercase, so FindModel matches
    // hardware ids without regard to case.
    const int index = NICModelTable::FindModel("usb\\vid_ffff&pid_0001");
    ASSERT_GE(index, 0);
    EXPECT_EQ(6, NICModelTable::Records()[static_cast<std::size_t>(index)].modelCode);
}

} // namespace
