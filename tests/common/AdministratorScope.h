// Holds the administrator switch for a test and gives the process its real
// rights back when the test ends, however it ended.
#pragma once
#include "platform/ServiceManager.h"

#include <optional>

class AdministratorScope {
public:
    explicit AdministratorScope(std::optional<bool> administrator = std::nullopt) { Set(administrator); }
    ~AdministratorScope() { SetAdministratorForTesting(std::nullopt); }
    AdministratorScope(const AdministratorScope&) = delete;
    AdministratorScope& operator=(const AdministratorScope&) = delete;

    void Set(std::optional<bool> administrator) { SetAdministratorForTesting(administrator); }
};
