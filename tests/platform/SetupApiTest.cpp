// The device installer calls: which network devices are present, their
// hardware ids, and a property change that restarts the device through the
// simulator's control socket.
#include "FakeControlSocket.h"
#include "TempMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "platform/HostIpTable.h"
#include "platform/MachineRoot.h"
#include "platform/Registry.h"
#include "platform/ServiceManager.h"
#include "platform/SetupApi.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// This is the matching device id of adapter 0001. Its hardware ids are built from it.
const std::string Id = "USB\\VID_1A2B&PID_0010";

class SetupApiTest : public ::testing::Test {
protected:
    // Adapter 0001 is loaded and has an id, 0002 is not loaded, and 0003 is loaded but has no
    // matching id.
    SetupApiTest()
    {
        Install("0001", Id, true);
        Install("0002", "PCI\\VEN_1111&DEV_2222", false);
        Install("0003", "", true);
    }
    ~SetupApiTest() override
    {
        if (devices)
            SetupDiDestroyDeviceInfoList(devices);
    }

    // An adapter key; loaded adapters have an entry in the host IP table.
    void Install(const std::string& instance, const std::string& matchingId, bool loaded)
    {
        CRegistry key;
        key.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open("\\" + std::string(AdapterKeys::ClassNtKey) + "\\" + instance, true));
        key.WriteText("NetCfgInstanceId", "{" + instance + "}");
        if (!matchingId.empty())
            key.WriteText("MatchingDeviceId", matchingId);
        // The entry's name is the same "{instance}" string as NetCfgInstanceId. Only loaded
        // adapters get one.
        hostip::AdapterEntry entry;
        entry.name = "{" + instance + "}";
        if (loaded) {
            ASSERT_TRUE(hostip::WriteAdapter(entry));
        }
    }

    std::vector<std::string> HardwareIdsOfAll(DWORD flags)
    {
        devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, flags);
        std::vector<std::string> ids;
        SP_DEVINFO_DATA device{sizeof(SP_DEVINFO_DATA), {}, 0, 0};
        for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
            BYTE buffer[260];
            DWORD size = 0;
            const bool read = SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_HARDWAREID, nullptr, buffer,
                                                                 sizeof buffer, &size);
            // A failed read records "error N", so a device without ids still keeps its place in
            // the list.
            ids.push_back(read ? std::string(reinterpret_cast<const char*>(buffer), size)
                               : "error " + std::to_string(GetLastError()));
        }
        // The enumeration must stop with ERROR_NO_MORE_ITEMS, not with some other error.
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
        return ids;
    }

    // The first present device, with its install parameters set for a property change.
    SP_DEVINFO_DATA PreparedDevice()
    {
        devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
        SP_DEVINFO_DATA device{sizeof(SP_DEVINFO_DATA), {}, 0, 0};
        EXPECT_TRUE(SetupDiEnumDeviceInfo(devices, 0, &device));
        // DICS_PROPCHANGE is what SetupDiCallClassInstaller needs later for the restart request.
        SP_PROPCHANGE_PARAMS params{{sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE}, DICS_PROPCHANGE,
                                    DICS_FLAG_CONFIGSPECIFIC, 0};
        EXPECT_TRUE(SetupDiSetClassInstallParamsA(devices, &device, &params.ClassInstallHeader, sizeof params));
        return device;
    }

    static std::filesystem::path ControlSocket() { return MachineRoot::RunDirectory() / "rx40-sim.ctl"; }

    TempMachineRoot root;
    HDEVINFO devices = nullptr;
};

TEST_F(SetupApiTest, PresentDevicesAreTheLoadedAdaptersWithTheirHardwareIds)
{
    // Two devices are present, 0001 and 0003. The first gives Id with "&REV_0001" appended, then
    // Id, each ending in a zero, plus a final zero. The second has no matching id and gives
    // ERROR_INVALID_DATA.
    const std::string ids = Id + "&REV_0001" + '\0' + Id + '\0' + '\0';
    const std::string noId = "error " + std::to_string(ERROR_INVALID_DATA);
    EXPECT_EQ((std::vector<std::string>{ids, noId}), HardwareIdsOfAll(DIGCF_PRESENT));
}

TEST_F(SetupApiTest, WithoutPresentFlagEveryAdapterKeyIsADevice)
{
    // Without DIGCF_PRESENT, adapter 0002 counts too, which makes three devices.
    EXPECT_EQ(3u, HardwareIdsOfAll(0).size());
}

TEST_F(SetupApiTest, TooSmallABufferSaysTheSizeNeeded)
{
    devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
    SP_DEVINFO_DATA device{sizeof(SP_DEVINFO_DATA), {}, 0, 0};
    ASSERT_TRUE(SetupDiEnumDeviceInfo(devices, 0, &device));
    BYTE buffer[8];
    DWORD needed = 0;
    DWORD type = 0;
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_HARDWAREID, &type, buffer, sizeof buffer,
                                                   &needed));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // Id is 21 characters long. "&REV_0001" adds 9 and the three zeros add 3, so 2 * 21 + 12 = 54
    // bytes are needed.
    EXPECT_EQ(2 * Id.size() + 12, needed);
    EXPECT_EQ(REG_MULTI_SZ, type);
}

TEST_F(SetupApiTest, OtherClassesHaveNoDevices)
{
    const GUID display = {0x4D36E968, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    devices = SetupDiGetClassDevsA(&display, nullptr, nullptr, DIGCF_PRESENT);
    ASSERT_NE(nullptr, devices);
    SP_DEVINFO_DATA device{sizeof(SP_DEVINFO_DATA), {}, 0, 0};
    // For a class other than the network class the list is created but holds no device.
    EXPECT_FALSE(SetupDiEnumDeviceInfo(devices, 0, &device));
}

TEST_F(SetupApiTest, PropertyChangeAsksTheSimulatorToRestartTheDevice)
{
    const struct {
        const char* answer;
        bool restarted;
        LONG error;
    } cases[] = {{"ok", true, 0}, {"error: no adapter installed", false, ERROR_GEN_FAILURE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The previous round's socket file is removed before a new fake simulator listens at the
        // same path.
        std::filesystem::remove(ControlSocket());
        FakeControlSocket simulator(ControlSocket(), std::string(c.answer));
        SP_DEVINFO_DATA device = PreparedDevice();
        // The last error is cleared first, so the success case shows that the call left it at 0.
        SetLastError(0);
        EXPECT_EQ(c.restarted, SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device) != 0);
        EXPECT_EQ(static_cast<DWORD>(c.error), GetLastError());
        // The simulator receives the same request line whatever it answers.
        EXPECT_EQ("restart-device", simulator.ReceivedLine());
        // The list is destroyed each round because PreparedDevice creates a new one.
        SetupDiDestroyDeviceInfoList(devices);
        devices = nullptr;
    }
}

TEST_F(SetupApiTest, RestartWithoutASimulatorFailsAtOnce)
{
    SP_DEVINFO_DATA device = PreparedDevice();
    // With no socket present, the call fails at once with ERROR_NOT_READY.
    EXPECT_FALSE(SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_READY), GetLastError());
}

TEST_F(SetupApiTest, RestartNeedsThePropertyChangeParameters)
{
    devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
    SP_DEVINFO_DATA device{sizeof(SP_DEVINFO_DATA), {}, 0, 0};
    ASSERT_TRUE(SetupDiEnumDeviceInfo(devices, 0, &device));
    // With a state change of 1 rather than DICS_PROPCHANGE, the parameters are refused. The
    // installer call then has none to use and fails with ERROR_INVALID_PARAMETER.
    SP_PROPCHANGE_PARAMS start{{sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE}, 1, DICS_FLAG_CONFIGSPECIFIC, 0};
    EXPECT_FALSE(SetupDiSetClassInstallParamsA(devices, &device, &start.ClassInstallHeader, sizeof start));
    EXPECT_FALSE(SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

} // namespace
