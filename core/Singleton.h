#pragma once
// Process-wide services. Every service derives from SingletoneBase (through
// cSingleton<T>), registers itself at the front of one list when constructed
// and is destroyed from the front by SingletoneBase::DestroyAll, so a service
// outlives every service created after it.

#include <atomic>
#include <mutex>

class SingletoneBase {
public:
    SingletoneBase();
    // Removes the object's entry when it is still listed, so an object
    // destroyed outside DestroyAll is never deleted a second time.
    virtual ~SingletoneBase();
    SingletoneBase(const SingletoneBase&) = delete;
    SingletoneBase& operator=(const SingletoneBase&) = delete;

    // Deletes every registered service, newest first. A service created while
    // another is being destroyed goes to the front and is destroyed next.
    static void DestroyAll();
    // Moves b so that it is destroyed immediately before a.
    static void MoveBefore(SingletoneBase* a, SingletoneBase* b);
    // Moves x to the end of the list (appending it when it is not registered).
    static void MoveToEnd(SingletoneBase* x);

    // The lock taken while a service is created and while the list changes.
    // Recursive: constructors of services use the accessors of others.
    static std::recursive_mutex& CreationLock();
};

// Get-or-create accessor and created flag of one service class T.
// T derives from cSingleton<T> and has a default constructor reachable from here.
template <class T>
class cSingleton : public SingletoneBase {
public:
    // The instance, created on first use. First use is safe on several
    // threads at once: exactly one instance is made and registered.
    static T* Get() {
        if (s_created.load(std::memory_order_acquire))
            return s_instance.load(std::memory_order_acquire);
        std::lock_guard<std::recursive_mutex> lock(CreationLock());
        if (!s_created.load(std::memory_order_acquire)) {
            T* created = new T();
            s_instance.store(created, std::memory_order_release);
            s_created.store(true, std::memory_order_release);
        }
        return s_instance.load(std::memory_order_acquire);
    }

    // True between the first use and the destruction. Code that can run during
    // teardown tests this instead of calling Get, which would create anew.
    static bool IsCreated() { return s_created.load(std::memory_order_acquire); }

    // The last instance made; not cleared when it is destroyed.
    static T* Instance() { return s_instance.load(std::memory_order_acquire); }

protected:
    cSingleton() = default;
    // Runs after T's own destructor, just before the SingletoneBase part. Only
    // the accessor's instance clears the flag: a T made directly (a test's
    // own log, say) leaves the service alone.
    ~cSingleton() override {
        if (static_cast<SingletoneBase*>(s_instance.load(std::memory_order_acquire)) == this)
            s_created.store(false, std::memory_order_release);
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::atomic<bool> s_created{false};
};
