/*
 * Checks when singletons are created and in which order they are destroyed. The small services
 * record their names in a shared list as they are destroyed, and the tests compare that list with
 * the expected order. The fixture destroys leftover services before and after each test, since the
 * registry outlives a single test. Further tests cover services created during teardown, objects
 * made without the registry, and first use from many threads at once.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The list is a function-local static, created on first use, and is handed out by reference so
// that destructors and tests work on the same one.
std::vector<std::string>& Destroyed() {
    static std::vector<std::string> order;
    return order;
}

struct ServiceA : cSingleton<ServiceA> {
    ~ServiceA() override { Destroyed().push_back("A"); }
};
struct ServiceB : cSingleton<ServiceB> {
    ~ServiceB() override { Destroyed().push_back("B"); }
};
struct ServiceC : cSingleton<ServiceC> {
    ~ServiceC() override { Destroyed().push_back("C"); }
};
struct LateService : cSingleton<LateService> {
    ~LateService() override { Destroyed().push_back("Late"); }
};
// Uses a service nobody created yet while it is being destroyed.
struct UsesLateOnTeardown : cSingleton<UsesLateOnTeardown> {
    ~UsesLateOnTeardown() override {
        Destroyed().push_back("User");
        // This Get runs while DestroyAll is still working, so a new service is registered in the
        // middle of the teardown.
        LateService::Get();
    }
};

std::atomic<int> g_slowConstructions{0};
struct SlowService : cSingleton<SlowService> {
    SlowService() {
        ++g_slowConstructions;
        // The pause keeps the first construction open long enough for the other threads to arrive
        // while it is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

class SingletonTest : public ::testing::Test {
protected:
    // The order matters: destroying leftovers adds their names to the list, so it is cleared
    // afterwards.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        Destroyed().clear();
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }
};

TEST_F(SingletonTest, DestroysNewestFirstAndHonoursMoves) {
    struct Case {
        const char* name;
        void (*arrange)();
        std::vector<std::string> expected;
    };
    // Services are made in the order A, B, C, and without a move the newest goes first. Moving A
    // before C makes C go directly ahead of A, which leaves B first. Moving to the end means being
    // destroyed last.
    const Case kCases[] = {
        {"plain", [] {}, {"C", "B", "A"}},
        {"A before C",
         [] { SingletoneBase::MoveBefore(ServiceA::Instance(), ServiceC::Instance()); },
         {"B", "C", "A"}},
        {"same object",
         [] { SingletoneBase::MoveBefore(ServiceB::Instance(), ServiceB::Instance()); },
         {"C", "B", "A"}},
        {"C to end", [] { SingletoneBase::MoveToEnd(ServiceC::Instance()); }, {"B", "A", "C"}},
    };
    for (const auto& c : kCases) {
        Destroyed().clear();
        // Each case needs all three services made afresh in this order, so Get must be able to
        // create a service again after DestroyAll.
        ServiceA::Get();
        ServiceB::Get();
        ServiceC::Get();
        c.arrange();
        SingletoneBase::DestroyAll();
        EXPECT_EQ(Destroyed(), c.expected) << c.name;
    }
}

TEST_F(SingletonTest, MoveBeforeWithUnregisteredObjectChangesNothing) {
    ServiceA::Get();
    ServiceB::Get();
    // An address that was never registered. It points at a vector and not at a service, so it may
    // be compared but not called through. It is tried in both argument places.
    SingletoneBase* stranger = reinterpret_cast<SingletoneBase*>(&Destroyed());
    SingletoneBase::MoveBefore(stranger, ServiceA::Instance());
    SingletoneBase::MoveBefore(ServiceA::Instance(), stranger);
    SingletoneBase::DestroyAll();
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(SingletonTest, ServiceCreatedDuringTeardownIsDestroyedInALaterPass) {
    ServiceA::Get();
    UsesLateOnTeardown::Get();
    SingletoneBase::DestroyAll();
    // The user is newer than A and goes first. The service made in its destructor is then newer
    // than A as well, so it is destroyed before A.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"User", "Late", "A"}));
    EXPECT_FALSE(LateService::IsCreated());
}

TEST_F(SingletonTest, CreatedFlagFollowsLifetimeWithoutCreating) {
    EXPECT_FALSE(ServiceA::IsCreated());
    EXPECT_FALSE(ServiceA::IsCreated());  // testing the flag never creates
    ServiceA* first = ServiceA::Get();
    EXPECT_TRUE(ServiceA::IsCreated());
    EXPECT_EQ(ServiceA::Get(), first);
    SingletoneBase::DestroyAll();
    EXPECT_FALSE(ServiceA::IsCreated());
    EXPECT_EQ(ServiceA::Instance(), first);  // the pointer is kept, the flag is not
}

TEST_F(SingletonTest, DirectlyMadeObjectLeavesTheServiceAlone) {
    ServiceA* service = ServiceA::Get();
    { ServiceA standalone; }
    // The destructor of the local object has already run here and must not have cleared the flag
    // that belongs to the registered service.
    EXPECT_TRUE(ServiceA::IsCreated());
    EXPECT_EQ(ServiceA::Get(), service);
    SingletoneBase::DestroyAll();
    // The first A comes from the local object at the end of its block, the second from the service
    // in DestroyAll.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"A", "A"}));
}

TEST_F(SingletonTest, FirstUseOnManyThreadsCreatesOnce) {
    g_slowConstructions = 0;
    std::vector<std::thread> threads;
    // All eight slots exist before the threads start, so each thread writes its own slot and
    // nothing is reallocated.
    std::vector<SlowService*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = SlowService::Get(); });
    for (auto& t : threads)
        t.join();
    // One construction for eight callers, and the comparison below shows that the late ones
    // received that same object.
    EXPECT_EQ(g_slowConstructions.load(), 1);
    for (auto* s : seen)
        EXPECT_EQ(s, seen[0]);
}

}  // namespace
