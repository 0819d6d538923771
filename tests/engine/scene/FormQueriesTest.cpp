// The queries every form kind makes of its model's objects: the names of
// numbered parts, the numbered sets (as long as every pattern's run, found at
// any depth, from the first number asked, at most as many as asked), the
// parts whose names begin alike, the pointer over an object's bounds and any
// animation playing.

#include "engine/scene/FormQueries.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using tSets = std::vector<std::vector<cGameObject*>>;

TEST(FormQueries, NumberedPartNamesPutTheNumberWhereThePatternSays) {
    // The first run of # is replaced by the number, padded with zeros to the length of the run: ##
    // turns 7 into 07, while 123 is wider than the run and is written whole. A later run stays as
    // it is, as in box_4_#. Without any # the number goes at the end, so an empty pattern gives
    // the bare number.
    const struct {
        const char* pattern;
        int number;
        const char* name;
    } kCases[] = {
        {"button", 1, "button1"},
        {"button_", 12, "button_12"},
        {"", 3, "3"},
        {"pirate#_click", 2, "pirate2_click"},
        {"crossroad##", 7, "crossroad07"},
        {"crossroad##", 10, "crossroad10"},
        {"crossroad##", 123, "crossroad123"},
        {"plate##", 0, "plate00"},
        {"box_#_#", 4, "box_4_#"},
        {"n#", -2, "n-2"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(NumberedPartName(c.pattern, c.number), c.name) << c.pattern << " " << c.number;
}

// From number 1, "a" runs to a4 but "b" only to b2, since b3 is missing; asked together they give
// two sets, the length of the shorter run.
TEST(FormQueries, NumberedSetsEndAtTheFirstNumberOneOfThemLacks) {
    cGameObject root("root", nullptr);
    auto* a1 = new cGameObject("a1", &root);
    auto* b1 = new cGameObject("b1", &root);
    auto* a2 = new cGameObject("a2", a1);  // a descendant counts too
    auto* b2 = new cGameObject("b2", &root);
    auto* a3 = new cGameObject("a3", &root);
    auto* a4 = new cGameObject("a4", &root);
    new cGameObject("b4", &root);  // after the gap at 3: not reached
    auto* a0 = new cGameObject("a0", &root);
    auto* click1 = new cGameObject("a1_click", &root);
    auto* click2 = new cGameObject("a2_click", &root);

    // Each inner list is one set, holding one object per pattern in the order the patterns were
    // given, so swapping "a" and "b" swaps the objects. A pattern without its first number ("c")
    // leaves no sets at all, and an empty pattern list must also give none, even though SIZE_MAX
    // sets no useful limit. With first 2 and most 1 the result stops after a2, although a3 exists.
    const struct {
        std::vector<std::string> patterns;
        int first;
        size_t most;
        tSets sets;
    } kCases[] = {
        {{"a", "b"}, 1, SIZE_MAX, {{a1, b1}, {a2, b2}}},
        {{"b", "a"}, 1, SIZE_MAX, {{b1, a1}, {b2, a2}}},
        {{"a", "c"}, 1, SIZE_MAX, {}},
        {{}, 1, SIZE_MAX, {}},
        {{"a"}, 0, SIZE_MAX, {{a0}, {a1}, {a2}, {a3}, {a4}}},
        {{"a"}, 2, 1, {{a2}}},
        {{"a"}, 1, 0, {}},
        {{"a", "a#_click"}, 1, SIZE_MAX, {{a1, click1}, {a2, click2}}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(FindNumberedParts(&root, c.patterns, c.first, c.most), c.sets)
            << c.patterns.size() << " patterns from " << c.first;
    }
    EXPECT_EQ(FindNumberedParts(nullptr, {"a"}), tSets{});
    // The run includes a2, which lies under a1 rather than under the root, and ends after a4
    // because there is no a5.
    EXPECT_EQ(FindNumberedRun(&root, "a", 2), (std::vector<cGameObject*>{a2, a3, a4}));
    EXPECT_TRUE(FindNumberedRun(nullptr, "a").empty());
}

TEST(FormQueries, PrefixesMatchChildrenOrTheWholeSubtree) {
    cGameObject root("root", nullptr);
    auto* place1 = new cGameObject("place_1", &root);
    auto* inner = new cGameObject("place_inner", place1);
    auto* other = new cGameObject("figure", &root);
    auto* deep = new cGameObject("place_2", other);
    new cGameObject("plac", &root);  // shorter than the prefix

    // place_inner and place_2 also begin with the prefix, but they are grandchildren of the root,
    // so only the search of the whole subtree below finds them.
    EXPECT_EQ(ChildrenStartingWith(&root, "place_"), (std::vector<cGameObject*>{place1}));
    // The list starts with an object that doesn't match, to show that the call keeps what the
    // caller already had in it.
    std::vector<cGameObject*> all{other};
    CollectDescendantsStartingWith(&root, "place_", all);
    EXPECT_EQ(all, (std::vector<cGameObject*>{other, place1, inner, deep})) << "appended, pre-order";
    // Every name begins with the empty prefix, so all direct children come back in their own
    // order.
    EXPECT_EQ(ChildrenStartingWith(&root, ""), root.GetNode().GetChildren());
    EXPECT_TRUE(ChildrenStartingWith(nullptr, "place_").empty());
}

TEST(FormQueries, PointerOverBoundsTakesThePickRayIntoTheObjectsSpace) {
    cObjectManager* manager = GetObjectManager();
    cGameObject object("object", nullptr);
    // The box spans 0 to 10 in the object's own space, and the move by 100 puts it at x 100 to 110
    // in the world. That is why x = 5 must miss: it would hit only if the ray were tested without
    // being taken into the object's space. x = 111 lies just past the far edge.
    object.GetTransform().SetLocalBounds(cBox(cVector3(0, 0, 0), cVector3(10, 10, 1)));
    cMatrix place;
    place.SetTranslation(cVector3(100, 0, 0));
    object.GetTransform().SetLocalMatrix(place);

    const struct {
        float x, y;
        bool over;
    } kCases[] = {{105, 5, true}, {5, 5, false}, {111, 5, false}, {100.5f, 9.5f, true}};
    for (const auto& c : kCases) {
        // Straight down the depth axis through (x, y).
        manager->SetPickRay(c.x, c.y, -50.0f, 0.0f, 0.0f, 100.0f);
        EXPECT_EQ(IsPointerOverBounds(&object), c.over) << c.x << ", " << c.y;
    }
    EXPECT_FALSE(IsPointerOverBounds(nullptr));
    // The pick ray is kept in the shared manager, so deleting it keeps the last ray from reaching
    // later tests.
    delete cObjectManager::Instance();
}

TEST(FormQueries, APartFollowsThePointerInItsParentsPlaneAtItsOwnDepth) {
    cObjectManager* manager = GetObjectManager();
    cGameObject board("board", nullptr);
    cMatrix boardPlace;
    boardPlace.SetTranslation(cVector3(100, 50, 0));
    board.GetTransform().SetLocalMatrix(boardPlace);
    auto* piece = new cGameObject("piece", &board);
    cMatrix piecePlace;
    // The scale of 2 and the depth of -7 are values a careless move would lose; x and y start at
    // 1, 2, so the move to 30, 40 shows.
    piecePlace.SetScaleTranslation(cVector3(1, 2, -7), cVector3(2, 2, 1));
    piece->GetTransform().SetLocalMatrix(piecePlace);
    manager->SetPickRay(130.0f, 90.0f, -50.0f, 0.0f, 0.0f, 100.0f);

    // The board stands at 100, 50, so the world point 130, 90 is 30, 40 in its space. The ray runs
    // along z, so these two values are the same at whatever depth it is met.
    const cVector3 pointer = PointerIn(board);
    EXPECT_FLOAT_EQ(pointer.x, 30.0f);
    EXPECT_FLOAT_EQ(pointer.y, 40.0f);
    // The piece takes the pointer's place in its parent's space, not its own, so its scale doesn't
    // change the result: x and y become exactly 30, 40.
    MoveToPointer(*piece);
    const cMatrix& moved = piece->GetTransform().GetLocalMatrix();
    EXPECT_EQ(LocalPosition(*piece), cVector3(30, 40, -7)) << "the depth stays";
    EXPECT_FLOAT_EQ(moved.m[0], 2.0f) << "the scale stays";
    MoveToPointer(board);  // no parent: stays
    EXPECT_EQ(LocalPosition(board), cVector3(100, 50, 0));
    delete cObjectManager::Instance();
}

TEST(FormQueries, AnyAnimationPlayingAsksBothAnimators) {
    // Must come before GiveClips, which binds a player and casts it to the timed kind; only the
    // factory installed here makes that kind.
    sTimedPlayerScope players;
    cVisualObject<cCycleVisual> object("object", nullptr);
    object.visual.cycles["glow"] = 1.0f;
    GiveClips(&object, {{"move", 2.0f}});

    EXPECT_FALSE(IsAnyAnimationPlaying(&object));
    object.GetVisualAnimator().Play("glow");
    EXPECT_TRUE(IsAnyAnimationPlaying(&object)) << "the visual's";
    // The visual is stopped before the clip starts, so the next true answer can come only from the
    // keyframe side.
    object.GetVisualAnimator().Stop("glow");
    EXPECT_FALSE(IsAnyAnimationPlaying(&object));
    object.GetKeyframeAnimator().Play("move");
    EXPECT_TRUE(IsAnyAnimationPlaying(&object)) << "the keyframe clip's";
    EXPECT_FALSE(IsAnyAnimationPlaying(nullptr));
}

}  // namespace
