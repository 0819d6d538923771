/*
 * Checks how names are turned into integer ids: fixed names hold the lowest numbers from
 * construction, new names are numbered from the entry count, and threads asking for the same name
 * get the same id.
 */
#include "core/StringIdRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(StringIdRegistryTest, FixedIdsAreReservedFromTheStart) {
    cStringIdRegistry registry;
    for (int id = 0; id < FIXED_ID_COUNT; ++id)
        EXPECT_EQ(registry.GetId(kFixedIdNames[id]), id) << kFixedIdNames[id];
    // A new name can never take one of them.
    int first = registry.GetId("position");
    EXPECT_GE(first, FIXED_ID_COUNT);
    EXPECT_EQ(registry.GetId("sort"), ID_SORT);
}

TEST(StringIdRegistryTest, NamesNumberByEntryCountAndKeepTheirIds) {
    cStringIdRegistry registry;
    int base = static_cast<int>(registry.GetCount());
    // An id is the entry count with the new name included, so after base entries the first new
    // name gets base + 1, not base.
    EXPECT_EQ(registry.GetId("a"), base + 1);
    EXPECT_EQ(registry.GetId("b"), base + 2);
    EXPECT_EQ(registry.GetId("a"), base + 1);
    registry.SetId("c", 0);
    EXPECT_EQ(registry.GetId("c"), 0);
    // An entry added by direct assignment still counts for the next name.
    EXPECT_EQ(registry.GetId("d"), base + 4);
    EXPECT_EQ(registry.FindId("missing"), -1);
    // The failed FindId added nothing: the four new entries are a, b, c and d.
    EXPECT_EQ(registry.GetCount(), static_cast<size_t>(base + 4));
}

TEST(StringIdRegistryTest, ConcurrentInterningGivesOneIdPerName) {
    cStringIdRegistry registry;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one appends only to its own inner vector and needs
    // no lock.
    std::vector<std::vector<int>> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                seen[t].push_back(registry.GetId("name" + std::to_string(i)));
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(registry.GetCount(), static_cast<size_t>(FIXED_ID_COUNT + 200));
}

}  // namespace
