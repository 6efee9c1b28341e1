/*
 * Gives the base RefreshStatic, which reads nothing and reports failure.
 */
#include "adapter/CNICStaticProperty.h"

bool CNICStaticProperty::RefreshStatic() { return false; }
