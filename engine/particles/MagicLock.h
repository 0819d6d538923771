#pragma once
// The one recursive lock around the engine's calls into the particle effect
// library (platform/particles): effect files load on loader threads under the
// resource manager's lock and then take this one (always in that order),
// while the main thread runs, draws, saves and loads magic emitters.
//
// A service: made on first use, destroyed with the services after the object
// manager (RegisterMagicEmitterType orders the two).

#include "core/Singleton.h"

#include <mutex>

class cMagicLock : public cSingleton<cMagicLock> {
public:
    ~cMagicLock() override;
    std::recursive_mutex& Mutex() { return m_mutex; }

private:
    std::recursive_mutex m_mutex;
};

// Holds cMagicLock for its scope.
class cMagicLockGuard {
public:
    cMagicLockGuard() : m_guard(cMagicLock::Get()->Mutex()) {}

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};
