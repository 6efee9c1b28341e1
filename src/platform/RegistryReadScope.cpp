/*
 * Holds the registry mutex for the scope's whole life, with a database read begun inside it.
 */
#include "platform/RegistryReadScope.h"

#include "platform/RegistryDatabase.h"

RegistryReadScope::RegistryReadScope()
{
    RegistryDatabase::Mutex().lock();
    RegistryDatabase::Instance().BeginRead();
}

RegistryReadScope::~RegistryReadScope()
{
    RegistryDatabase::Instance().EndRead();
    RegistryDatabase::Mutex().unlock();
}
