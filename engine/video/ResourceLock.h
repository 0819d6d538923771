#pragma once
// The resource lock around movie byte reads: movie streams may read from a
// pack file other resources share. Without a resource manager (tools,
// tests) there is nothing to guard against.

#include "engine/resources/ResourceManager.h"

#include <mutex>

inline std::unique_lock<std::recursive_mutex> LockResources() {
    if (cResourceManager::IsCreated() && cResourceManager::IsAlive())
        return std::unique_lock<std::recursive_mutex>(cResourceManager::Instance()->GetLock());
    return {};
}
