/*
 * Defines the lock service's destructor outside its class, with default behaviour.
 */
#include "engine/particles/MagicLock.h"

cMagicLock::~cMagicLock() = default;
