// The click puzzles' shared lookup of numbered parts: sets as long as every
// prefix's run, found at any depth, none without a root.

#include "game/puzzles/ClickPuzzle.h"

#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ClickPuzzleParts, NumberedSetsEndAtTheFirstNumberOneOfThemLacks) {
    cGameObject root("root", nullptr);
    auto* a1 = new cGameObject("a1", &root);
    auto* b1 = new cGameObject("b1", &root);
    auto* a2 = new cGameObject("a2", a1);  // a descendant counts too
    auto* b2 = new cGameObject("b2", &root);
    new cGameObject("a3", &root);
    new cGameObject("a4", &root);
    new cGameObject("b4", &root);  // after the gap at 3: not reached

    using tSets = std::vector<std::vector<cGameObject*>>;
    EXPECT_EQ(FindNumberedParts(&root, {"a", "b"}), (tSets{{a1, b1}, {a2, b2}}));
    EXPECT_EQ(FindNumberedParts(&root, {"b", "a"}), (tSets{{b1, a1}, {b2, a2}}));
    EXPECT_EQ(FindNumberedParts(&root, {"a", "c"}), tSets{});
    EXPECT_EQ(FindNumberedParts(&root, {}), tSets{});
    EXPECT_EQ(FindNumberedParts(nullptr, {"a"}), tSets{});
}

}  // namespace
