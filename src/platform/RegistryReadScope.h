// Groups registry reads: every read while the outermost scope lives sees one
// state of the registry, in one read transaction, and a registry left
// unchanged since the last walk costs no path walks. A write in the scope
// lands at once, as outside it. Other threads of the process wait while a
// scope is open.
#pragma once

class RegistryReadScope {
public:
    RegistryReadScope();
    ~RegistryReadScope();
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;
};
