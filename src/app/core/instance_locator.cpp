/*
 * Holds the single registry, built on the first call to instance.
 */
#include "instance_locator.h"

InstanceLocator &InstanceLocator::instance()
{
    static InstanceLocator locator;
    return locator;
}
