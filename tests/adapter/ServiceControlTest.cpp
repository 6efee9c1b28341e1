// The protocol driver's service registration and the hand-over from the
// host's wireless configuration service, on the service manager stand-in.
#include "AdministratorScope.h"
#include "HostOsScope.h"
#include "RegistryFixtures.h"
#include "TempMachineRoot.h"

#include "adapter/CService.h"
#include "adapter/ZeroConfigControl.h"
#include "platform/RegistryKey.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts with administrator rights and its own machine root, and reads or writes
// registry values under HKEY_LOCAL_MACHINE through CRegistry, the same store the code under test
// uses.
class ServiceControlTest : public ::testing::Test {
protected:
    // AdministratorScope gives the process its real rights back when the fixture is destroyed, so
    // a test that calls Set(false) does not leak that into the next test.
    AdministratorScope administrator{true};

    // Asks the registry for the service's key under Services instead of asking the service
    // manager, so a service counts as present once its key exists.
    static bool ServiceExists(const char* name)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        return registry.KeyExists(std::string("\\SYSTEM\\CurrentControlSet\\Services\\") + name);
    }
    // Creates the service demand-start, then sets the wanted state through SetServiceState. A
    // failed ASSERT here returns only from this helper, and the calling test goes on.
    static void InstallService(const char* name, DWORD state)
    {
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        SC_HANDLE service = CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                           SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, "svc", nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
        ASSERT_NE(nullptr, service);
        CloseServiceHandle(service);
        CloseServiceHandle(manager);
        ASSERT_TRUE(SetServiceState(name, state));
    }
    // Returns -1 when the value is absent, so a missing ControlFlags can be told apart from a
    // stored 0.
    static std::int32_t ControlFlags(const std::string& adapter)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        registry.OpenForRead(ZeroConfigControl::InterfaceKey(adapter));
        return registry.ValueExists("ControlFlags") ? registry.ReadNumber("ControlFlags") : -1;
    }
    static void SetControlFlags(const std::string& adapter, std::int32_t flags)
    {
        CRegistry registry;
        registry.SetRoot(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.Open(ZeroConfigControl::InterfaceKey(adapter), true));
        ASSERT_TRUE(registry.WriteNumber("ControlFlags", flags));
    }

    // The same root is handed to InOtherProcess, so the second process sees the same keys and
    // services.
    TempMachineRoot root;
    const std::string adapter = "{11111111-2222-3333-4444-555555555555}";
};

TEST_F(ServiceControlTest, AdministratorOnXpRecreatesTheDriverServiceWithRestrictedRights)
{
    HostOsScope host("xp");
    // The first call returns false because there is nothing to delete yet, but it still leaves the
    // service created.
    EXPECT_FALSE(CService::ReinstallProtocolDriver()); // nothing to delete yet, but it is created
    ASSERT_TRUE(ServiceExists("PCANDIS5"));
    EXPECT_TRUE(CService::ReinstallProtocolDriver()); // deleted and created again
    EXPECT_TRUE(ServiceExists("PCANDIS5"));

    // After the rights are dropped, the recreated service allows connect, query and start, but
    // neither full access to it nor to the manager.
    administrator.Set(false);
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(nullptr, manager);
    SC_HANDLE query = OpenServiceA(manager, "PCANDIS5", SERVICE_QUERY_STATUS | SERVICE_START);
    EXPECT_NE(nullptr, query);
    EXPECT_EQ(nullptr, OpenServiceA(manager, "PCANDIS5", SERVICE_ALL_ACCESS));
    // Read straight after the failing OpenServiceA, before another call can overwrite the last
    // error.
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(nullptr, OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    CloseServiceHandle(query);
    CloseServiceHandle(manager);
}

TEST_F(ServiceControlTest, NothingIsTouchedOffXpAndTwoThousandOrWithoutAdministrator)
{
    for (const char* name : {"98", "me", "nt4"}) {
        HostOsScope host(name);
        EXPECT_FALSE(CService::ReinstallProtocolDriver()) << name;
    }
    // This host scope lasts to the end of the test, so only the administrator switch differs from
    // a run that creates the service.
    HostOsScope host("2000");
    administrator.Set(false);
    EXPECT_FALSE(CService::ReinstallProtocolDriver());
    EXPECT_FALSE(ServiceExists("PCANDIS5"));
}

TEST_F(ServiceControlTest, ZeroConfigManagesAnAdapterOnlyOnXpWhileItRuns)
{
    InstallService("WZCSVC", SERVICE_RUNNING);
    {
        HostOsScope host("2000");
        EXPECT_FALSE(ZeroConfigControl::IsManagedByZeroConfig(adapter));
        EXPECT_FALSE(ZeroConfigControl::SetZeroConfigControl(adapter, false));
    }
    HostOsScope host("xp");
    EXPECT_TRUE(ZeroConfigControl::IsManagedByZeroConfig(adapter)); // running, no interface key
    // 0x4010 and 0xC010 differ only in bit 0x8000. With the key present, that bit alone decides
    // the answer while the service runs.
    SetControlFlags(adapter, 0x4010);
    EXPECT_FALSE(ZeroConfigControl::IsManagedByZeroConfig(adapter));
    SetControlFlags(adapter, 0xC010);
    EXPECT_TRUE(ZeroConfigControl::IsManagedByZeroConfig(adapter));
    // Once the service is stopped, no flag value makes the adapter managed.
    ASSERT_TRUE(SetServiceState("WZCSVC", SERVICE_STOPPED));
    EXPECT_FALSE(ZeroConfigControl::IsManagedByZeroConfig(adapter));
}

// The answer follows what another process does to the service's state and
// the interface's flags, also when asked again without a change in between.
TEST_F(ServiceControlTest, ZeroConfigAnswerFollowsChangesByAnotherProcess)
{
    InstallService("WZCSVC", SERVICE_RUNNING);
    HostOsScope host("xp");
    ASSERT_TRUE(ZeroConfigControl::IsManagedByZeroConfig(adapter));
    const struct {
        const char* change;
        std::function<bool()> make;
        bool managed;
    } steps[] = {
        {"service stopped", [] { return SetServiceState("WZCSVC", SERVICE_STOPPED); }, false},
        {"service running", [] { return SetServiceState("WZCSVC", SERVICE_RUNNING); }, true},
        {"flag cleared", [this] { return RegistryKey::Create(HKEY_LOCAL_MACHINE, ZeroConfigControl::InterfaceKey(adapter)).SetNumber("ControlFlags", 0x4010); }, false},
        {"flag set", [this] { return RegistryKey::OpenForWrite(HKEY_LOCAL_MACHINE, ZeroConfigControl::InterfaceKey(adapter)).SetNumber("ControlFlags", 0xC010); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        // The child process reports 0 when its change succeeded.
        ASSERT_EQ(0, registry_fixtures::InOtherProcess(root, [&step] { return step.make() ? 0 : 1; }));
        EXPECT_EQ(step.managed, ZeroConfigControl::IsManagedByZeroConfig(adapter));
        // The second identical question checks that the answer is not served from a stale cache.
        EXPECT_EQ(step.managed, ZeroConfigControl::IsManagedByZeroConfig(adapter));
    }
}

TEST_F(ServiceControlTest, SwitchingFlipsOnlyTheManagedBitAndRestartsTheService)
{
    HostOsScope host("xp");
    InstallService("WZCSVC", SERVICE_RUNNING);
    ASSERT_TRUE(ZeroConfigControl::SetZeroConfigControl(adapter, false));
    // With no interface key, switching off creates the key and stores 0, not -1.
    EXPECT_EQ(0, ControlFlags(adapter)); // key created with the bit clear

    SetControlFlags(adapter, 0xC010);
    ASSERT_TRUE(ZeroConfigControl::SetZeroConfigControl(adapter, false));
    // Clearing takes 0xC010 to 0x4010: the other bits stay as they were.
    EXPECT_EQ(0x4010, ControlFlags(adapter));
    EXPECT_TRUE(ZeroConfigControl::SetZeroConfigControl(adapter, false)); // already so: nothing changes
    ASSERT_TRUE(ZeroConfigControl::SetZeroConfigControl(adapter, true));
    EXPECT_EQ(0xC010, ControlFlags(adapter));
    // A managed answer here also needs the service to be running, so the switch left it running.
    EXPECT_TRUE(ZeroConfigControl::IsManagedByZeroConfig(adapter)); // running again
}

TEST_F(ServiceControlTest, AServiceThatWillNotStopLeavesTheFlagAlone)
{
    HostOsScope host("xp");
    InstallService("WZCSVC", SERVICE_RUNNING);
    SetControlFlags(adapter, 0xC010);
    CRegistry service;
    service.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(service.Open("\\SYSTEM\\CurrentControlSet\\Services\\WZCSVC", true));
    service.WriteNumber("RefusesStop", 1);
    service.WriteNumber("WaitHint", 2000);

    // The clock starts here, after the setup, so Now() afterwards measures only how long the
    // switch waited for the stop before it gave up.
    ScopedVirtualClock clock;
    EXPECT_FALSE(ZeroConfigControl::SetZeroConfigControl(adapter, false));
    EXPECT_EQ(0xC010, ControlFlags(adapter));
    EXPECT_GE(clock.Now(), 30000u);
    EXPECT_LE(clock.Now(), 30200u);
}

} // namespace
