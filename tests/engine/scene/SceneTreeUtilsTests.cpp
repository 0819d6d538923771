/*
 * Checks the functions that walk a tree of cGameObjects to show or hide a branch, switch an
 * animation, gather world bounds, set the click flag and find objects by property. A test builds a
 * small tree by hand, calls one function on it and compares flags, times, box corners or names
 * with worked results. Children are made with new and handed to a parent, and no test deletes
 * them. Where a null object is passed, the call has to do nothing.
 */
#include "engine/scene/SceneTreeUtils.h"

#include "FakeAnimators.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A chain root > a > b > object, each flag given in that order.
struct Chain {
    // Taking the array by reference fixes its length, so flags for a chain of another depth do not
    // compile.
    explicit Chain(const bool (&visible)[4]) : root(std::make_unique<cGameObject>("root", nullptr)) {
        nodes[0] = root.get();
        nodes[1] = new cGameObject("a", nodes[0]);
        nodes[2] = new cGameObject("b", nodes[1]);
        nodes[3] = new cGameObject("object", nodes[2]);
        for (int i = 0; i < 4; ++i)
            nodes[i]->GetProperties().SetVisible(visible[i]);
    }
    // Only the root is held by a smart pointer; nodes are plain pointers, good for as long as the
    // Chain lives.
    std::unique_ptr<cGameObject> root;
    cGameObject* nodes[4];
};

// An object that draws: its visual gives the local box.
class BoxObject : public cGameObject {
public:
    // The visual is a member and is built after the base class, so it can only be attached here in
    // the body. The box is set on the transform after that, and no world matrix is updated yet.
    BoxObject(const char* name, cGameObject* parent, const cBox& box, const cVector3& at)
        : cGameObject(name, parent) {
        SetVisual(&visual);
        GetTransform().SetLocalBounds(box);
        cMatrix m;
        m.SetTranslation(at);
        GetTransform().SetLocalMatrix(m);
    }
    // Members die before the base class does, so without this the base destructor would still hold
    // a pointer to a visual that is gone.
    ~BoxObject() override { SetVisual(nullptr); }
    cCycleVisual visual;
};

const cBox kUnitBox(cVector3(0, 0, 0), cVector3(1, 1, 1));

}  // namespace

TEST(SceneTreeUtils, SetVisibleUpwardsShowsTheChainBelowTheOutermostHiddenAncestor) {
    struct Case {
        bool before[4];  // root, a, b, object
        bool visible;
        const char* returned;
        bool after[4];
    };
    // One rule explains the returned names: the walk climbs from the object until the next
    // ancestor already has the requested flag, or there is none. Showing {true, false, false,
    // false} passes b and a, stops below the visible root and returns a. Hiding {true, false,
    // true, true} passes b, stops below the hidden a and returns b. After a show that climbed, the
    // returned node is itself still hidden.
    const Case kCases[] = {
        // Parent already visible: the object itself comes back.
        {{true, true, true, false}, true, "object", {true, true, true, true}},
        // Hidden a and b: b is shown, a (the outermost hidden) is returned.
        {{true, false, false, false}, true, "a", {true, false, true, true}},
        {{true, true, false, false}, true, "b", {true, true, false, true}},
        // Everything hidden: the walk ends at the root, which stays hidden.
        {{false, false, false, false}, true, "root", {false, true, true, true}},
        // Hiding: only the object's own flag changes.
        {{true, true, false, true}, false, "object", {true, true, false, false}},
        {{true, false, true, true}, false, "b", {true, false, true, false}},
        {{true, true, true, true}, false, "root", {true, true, true, false}},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        Chain chain(c.before);
        cGameObject* got = SetVisibleUpwards(chain.nodes[3], c.visible);
        // Ends the test here on null, since the next check reads the name through the pointer.
        ASSERT_NE(got, nullptr) << "case " << i;
        EXPECT_EQ(got->GetName(), c.returned) << "case " << i;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(chain.nodes[n]->IsVisible(), c.after[n]) << "case " << i << " node " << n;
    }
    EXPECT_EQ(SetVisibleUpwards(nullptr, true), nullptr);
}

TEST(SceneTreeUtils, SetVisibleFlagWritesOnlyTheObjectsOwnFlag) {
    // With all four hidden, SetVisibleUpwards would also have shown b, so this start tells the two
    // functions apart.
    const bool hidden[4] = {false, false, false, false};
    Chain chain(hidden);
    SetVisibleFlag(chain.nodes[3], true);
    EXPECT_TRUE(chain.nodes[3]->IsVisible());
    EXPECT_FALSE(chain.nodes[2]->IsVisible());
    SetVisibleFlag(nullptr, true);
}

TEST(SceneTreeUtils, SwitchObjectAnimationStartsAtTheMirroredProgress) {
    sTimedPlayerScope players;
    struct Case {
        const char* what;
        float fromKeyframe, fromVisual;  // progress of "open"; < 0: not playing
        bool toPlaying;                  // "close" already plays at 0.1
        bool finishNow;
        float toProgress;  // of "close" afterwards, on both animators
    };
    // The new animation starts at one minus the progress of the old. With 0.3 on one animator and
    // 0.6 on the other, the larger counts: 1 - 0.6 = 0.4 on both, which is 1.6 of 4 s and 3.2 of 8
    // s. If "open" is not playing, "close" starts at 0, not at its end.
    const Case kCases[] = {
        {"open at 30 %", 0.3f, 0.3f, false, false, 0.7f},
        {"the further of the two counts", 0.3f, 0.6f, false, false, 0.4f},
        {"open not playing", -1, -1, false, false, 0.0f},
        {"finish at once", 0.3f, 0.3f, false, true, 1.0f},
        {"close already playing", 0.3f, 0.3f, true, false, 0.1f},
        {"close already playing, finish", 0.3f, 0.3f, true, true, 1.0f},
    };
    for (const auto& c : kCases) {
        AnimatedObject object("panel", nullptr);
        // The four lengths all differ, so a time carried over in seconds instead of as a fraction
        // would miss the expected value.
        object.Player().lengths = {{"open", 2.0f}, {"close", 4.0f}};
        object.visual.cycles = {{"open", 1.0f}, {"close", 8.0f}};
        if (c.fromKeyframe >= 0) {
            object.Player().Play("open");
            object.Player().time = 2.0f * c.fromKeyframe;
            object.visual.Play("open");
            object.visual.time = 1.0f * c.fromVisual;
        }
        if (c.toPlaying) {
            object.Player().Play("close");
            // 0.4 of 4 s and 0.8 of 8 s are both 0.1, the progress expected back without
            // finishNow: an animation already under way is not restarted.
            object.Player().time = 0.4f;
            object.visual.Play("close");
            object.visual.time = 0.8f;
        }
        SwitchObjectAnimation(&object, "open", "close", c.finishNow);
        EXPECT_EQ(object.Player().current, "close") << c.what;
        EXPECT_EQ(object.visual.current, "close") << c.what;
        // Holds for finishNow too: the clip then stands at its end but still counts as playing.
        EXPECT_TRUE(object.Player().playing) << c.what;
        EXPECT_NEAR(object.Player().time, 4.0f * c.toProgress, 1e-5f) << c.what;
        EXPECT_NEAR(object.visual.time, 8.0f * c.toProgress, 1e-5f) << c.what;
    }
    SwitchObjectAnimation(nullptr, "open", "close", true);
}

TEST(SceneTreeUtils, AccumulateBoundsGrowsByDrawnDescendantsInWorldSpace) {
    cGameObject root("root", nullptr);
    cMatrix rootAt;
    rootAt.SetTranslation(100, 0, 0);
    root.GetTransform().SetLocalMatrix(rootAt);
    // Only the root's world matrix is made current here; the children are added later, so
    // AccumulateBounds has to work out theirs.
    root.UpdateWorld(false, false);

    auto* a = new BoxObject("a", &root, kUnitBox, cVector3(10, 0, 0));
    new BoxObject("a_child", a, kUnitBox, cVector3(0, 5, 0));  // world (110, 5)
    auto* plain = new cGameObject("plain", &root);             // no visual: not counted
    cMatrix plainAt;
    plainAt.SetTranslation(0, -20, 0);
    plain->GetTransform().SetLocalMatrix(plainAt);
    new BoxObject("under_plain", plain, kUnitBox, cVector3(0, 0, 3));  // world (100, -20, 3)
    new BoxObject("no_bounds", &root, cBox(), cVector3(-500, 0, 0));   // empty box: skipped
    // If counted, this one would push the maximum x to 1001 and its child the maximum y to 901.
    // Marking the parent with DeleteLater has to drop both.
    auto* doomed = new BoxObject("doomed", &root, kUnitBox, cVector3(900, 0, 0));
    new BoxObject("under_doomed", doomed, kUnitBox, cVector3(0, 900, 0));
    doomed->DeleteLater();

    cBox box;
    AccumulateBounds(&root, box);
    // The minimum x and y come from under_plain, found although its parent draws nothing. The
    // maximum takes x 110 + 1 from a, y 5 + 1 from a_child and z 3 + 1 from under_plain.
    EXPECT_EQ(box.m_min, cVector3(100, -20, 0));
    EXPECT_EQ(box.m_max, cVector3(111, 6, 4));

    // A child moved since: its stale world matrix is brought up to date.
    cMatrix moved;
    moved.SetTranslation(10, 50, 0);
    // Only a is moved, yet a_child sets the new maximum: 50 + 5 + 1 = 56. The refresh must
    // therefore reach the children of a moved object.
    a->GetTransform().SetLocalMatrix(moved);
    cBox again;
    AccumulateBounds(&root, again);
    EXPECT_EQ(again.m_max, cVector3(111, 56, 4));

    cBox untouched;
    AccumulateBounds(nullptr, untouched);
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST(SceneTreeUtils, SetClickEnableTreeReachesEveryDescendant) {
    cGameObject root("root", nullptr);
    auto* a = new cGameObject("a", &root);
    auto* b = new cGameObject("b", a);
    auto* c = new cGameObject("c", &root);
    c->GetProperties().SetVisible(false);  // hidden ones too
    // The third pass shows that a tree once disabled can be enabled again.
    for (bool enabled : {true, false, true}) {
        SetClickEnableTree(&root, enabled);
        for (cGameObject* o : {&root, a, b, c})
            EXPECT_EQ(o->GetProperties().GetByName("click_enable"), enabled ? "true" : "false")
                << o->GetName();
    }
}

TEST(SceneTreeUtils, GetObjectsByPropertyIsDepthFirstParentsFirst) {
    cGameObject root("root", nullptr);
    root.GetProperties().SetByName("selectable", "true");  // the root itself is not collected
    auto* a = new cGameObject("a", &root);
    auto* a1 = new cGameObject("a1", a);
    new cGameObject("a2", a);
    auto* b = new cGameObject("b", &root);
    auto* b1 = new cGameObject("b1", b);
    auto* c = new cGameObject("c", &root);
    for (cGameObject* o : {a, a1, b1})
        o->GetProperties().SetByName("selectable", "true");
    b->GetProperties().SetByName("selectable", "True");  // exact text only
    c->GetProperties().SetByName("selectable", "true ");

    // The root matches the property and is already in the list, so its single appearance in the
    // result proves both that the list is kept and that the root is not collected.
    std::vector<cGameObject*> found{&root};  // appended to, not replaced
    GetObjectsByProperty(&root, found, "selectable", "true");
    std::vector<std::string> names;
    for (cGameObject* o : found)
        names.push_back(o->GetName());
    // b itself does not match but b1 below it is found: a parent that fails the test does not end
    // the descent.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "b1"}));
}
