/*
 * Nests write groups with a depth count kept under the database mutex: only the outermost scope
 * begins, commits or rolls back the database group, and inner scopes only count.
 */
#include "platform/RegistryTransaction.h"

#include "platform/RegistryDatabase.h"

namespace {
int depth = 0;
}

RegistryTransaction::RegistryTransaction()
{
    RegistryDatabase::Mutex().lock();
    outermost_ = depth++ == 0;
    // Inner scopes count as begun without asking the database.
    begun_ = !outermost_ || RegistryDatabase::Instance().BeginGroup() == ERROR_SUCCESS;
}

RegistryTransaction::~RegistryTransaction()
{
    if (outermost_ && !done_)
        RegistryDatabase::Instance().RollbackGroup();
    --depth;
    RegistryDatabase::Mutex().unlock();
}

bool RegistryTransaction::Commit()
{
    if (done_ || !begun_)
        return false;
    done_ = true;
    if (!outermost_)
        return true;
    if (RegistryDatabase::Instance().CommitGroup() == ERROR_SUCCESS)
        return true;
    RegistryDatabase::Instance().RollbackGroup();
    return false;
}
