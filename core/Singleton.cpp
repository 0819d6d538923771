#include "core/Singleton.h"

#include <algorithm>
#include <list>

namespace {

// Front = destroyed first. Created during static initialisation, before any
// service, and left alive at exit so late users find it valid.
std::list<SingletoneBase*>& Registry() {
    static auto* registry = new std::list<SingletoneBase*>();
    return *registry;
}

}  // namespace

std::recursive_mutex& SingletoneBase::CreationLock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

SingletoneBase::SingletoneBase() {
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    Registry().push_front(this);
}

SingletoneBase::~SingletoneBase() {
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    auto& registry = Registry();
    auto entry = std::find(registry.begin(), registry.end(), this);
    if (entry != registry.end())
        registry.erase(entry);
}

void SingletoneBase::DestroyAll() {
    std::unique_lock<std::recursive_mutex> lock(CreationLock());
    auto& registry = Registry();
    while (!registry.empty()) {
        auto first = registry.begin();
        SingletoneBase* service = *first;
        // Null the entry before deleting, so a destructor that moves services
        // around never finds a dangling pointer; the entry itself is removed
        // afterwards even when a newer service was pushed in front of it.
        *first = nullptr;
        lock.unlock();
        delete service;
        lock.lock();
        registry.erase(first);
    }
}

void SingletoneBase::MoveBefore(SingletoneBase* a, SingletoneBase* b) {
    if (a == b)
        return;
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    auto& registry = Registry();
    auto entryA = std::find(registry.begin(), registry.end(), a);
    if (entryA == registry.end())
        return;
    auto entryB = std::find(registry.begin(), registry.end(), b);
    if (entryB == registry.end())
        return;
    registry.splice(entryA, registry, entryB);
}

void SingletoneBase::MoveToEnd(SingletoneBase* x) {
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    auto& registry = Registry();
    auto entry = std::find(registry.begin(), registry.end(), x);
    if (entry != registry.end())
        registry.erase(entry);
    registry.push_back(x);
}
