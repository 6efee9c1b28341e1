// Groups registry writes: everything written while the outermost scope lives
// lands at Commit, or not at all (a crash or an early return leaves the old
// state). Scopes nest; only the outermost one commits. Other threads of the
// process wait while a scope is open.
#pragma once

class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // False when the group could not start or the database refused it.
    bool Commit();

private:
    bool outermost_ = false;
    bool begun_ = false;
    bool done_ = false;
};
