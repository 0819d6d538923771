/*
 * Exercises the live object tree: ownership, finders, events, the update walk, delayed deletion
 * and input. Objects are built by passing the parent to the constructor, and deleting a parent
 * destroys what is below it, so only roots need an owner in a test. Handlers and small subclasses
 * record what the walks reach. Some state is shared by the whole process, namely the object
 * manager, the list of detached deletes and the consumed-input flag, so tests that touch it must
 * leave it clean for the next.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/ObjectManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records destruction order through "on_delete".
std::vector<std::string>* g_deleted = nullptr;

// The name is copied into the list because the object is gone by the time a test reads it. With no
// DeleteLog alive the handler records nothing.
void WatchDelete(cGameObject* object) {
    object->SetEventHandler("on_delete", MakeDelegate([](cGameObject* o) {
                                if (g_deleted)
                                    g_deleted->push_back(o->GetName());
                                return false;
                            }));
}

// Points g_deleted at its own list for as long as it lives. Declare it before any root on the
// stack: locals are destroyed in reverse, so the log then still stands while the tree dies. Two at
// once would not work, since the later one takes the pointer over and clears it at its end.
struct DeleteLog {
    std::vector<std::string> names;
    DeleteLog() { g_deleted = &names; }
    ~DeleteLog() { g_deleted = nullptr; }
};

}  // namespace

TEST(SceneTree, ChildrenKeepOrderAndParentOwnsThem) {
    DeleteLog log;
    auto* root = new cGameObject("root", nullptr);
    auto* a = new cGameObject("a", root);
    auto* b = new cGameObject("b", root);
    auto* c = new cGameObject("c", a);
    for (cGameObject* o : {root, a, b, c})
        WatchDelete(o);

    ASSERT_EQ(root->GetNode().GetChildCount(), 2u);
    EXPECT_EQ(root->GetNode().GetChild(0), a);
    EXPECT_EQ(root->GetNode().GetChild(1), b);
    EXPECT_EQ(c->GetParent(), a);

    // Reorder(true) moves b to the front of its siblings.
    b->Reorder(true);
    EXPECT_EQ(root->GetNode().GetChild(0), b);

    // Re-parenting moves, never copies: c now belongs to b.
    c->GetNode().SetParent(b, false);
    EXPECT_EQ(a->GetNode().GetChildCount(), 0u);
    EXPECT_EQ(b->GetNode().GetChild(0), c);

    // The parent's handler first, then children from the last to the first,
    // each depth first.
    delete root;
    // By now root holds b (with c) and then a, so a goes first, then b, then c.
    EXPECT_EQ(log.names, (std::vector<std::string>{"root", "a", "b", "c"}));
}

TEST(SceneTree, OnDeleteRunsWhileTheChildIsStillInTheTree) {
    auto* root = new cGameObject("root", nullptr);
    auto* child = new cGameObject("child", root);
    cGameObject* parentSeen = nullptr;
    size_t siblingsSeen = 0;
    child->SetEventHandler("on_delete", MakeDelegate([&](cGameObject* o) {
                               parentSeen = o->GetParent();
                               // The count includes the child itself, so 1 shows that it had not
                               // yet been unlinked when its handler ran.
                               siblingsSeen = parentSeen ? parentSeen->GetNode().GetChildCount() : 0;
                               return false;
                           }));
    delete root;
    EXPECT_EQ(parentSeen, root);
    EXPECT_EQ(siblingsSeen, 1u);
}

TEST(SceneTree, DestroyingAChildDirectlyDetachesIt) {
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    new cGameObject("other", &root);
    // The root must forget the child here, or its own destructor would delete it a second time.
    delete child;
    ASSERT_EQ(root.GetNode().GetChildCount(), 1u);
    EXPECT_EQ(root.GetNode().GetChild(0)->GetName(), "other");
}

TEST(SceneTree, Finders) {
    // root
    //   a            (first a)
    //     x
    //   a            (second a)
    //     b
    //       x
    //   "" (empty name)
    //     b
    cGameObject root("root", nullptr);
    // The pointers are kept because names repeat in this tree; only identity tells which of two
    // equal names was found.
    auto* a1 = new cGameObject("a", &root);
    auto* x1 = new cGameObject("x", a1);
    auto* a2 = new cGameObject("a", &root);
    auto* b2 = new cGameObject("b", a2);
    new cGameObject("x", b2);
    auto* empty = new cGameObject("", &root);
    auto* emptyB = new cGameObject("b", empty);

    enum Finder { CHILD, DESCENDANT, PATH };
    struct Case {
        Finder finder;
        const char* name;
        cGameObject* expected;
    };
    const Case kCases[] = {
        {CHILD, "a", a1},            // the first of two
        {CHILD, "x", nullptr},       // grandchildren are not children
        {CHILD, "root", nullptr},    // never the object itself
        {DESCENDANT, "x", x1},       // pre-order: a1's x before a2/b/x
        {DESCENDANT, "b", b2},       // a2's subtree comes before the empty-named child
        {DESCENDANT, "X", nullptr},  // exact compare
        {PATH, "a", a1},
        {PATH, "a/x", x1},
        {PATH, "a/b", nullptr},  // only the first "a" is followed
        {PATH, "a/b/x", nullptr},
        {PATH, "/b", emptyB},  // empty head names the empty-named child
        {PATH, "", empty},
        {PATH, "a/", nullptr},      // a1 has no empty-named child
        {PATH, "root/a", nullptr},  // relative to the object
    };
    for (const auto& c : kCases) {
        cGameObject* found = c.finder == CHILD        ? root.GetNode().FindChild(c.name)
                             : c.finder == DESCENDANT ? root.GetNode().FindDescendant(c.name)
                                                      : root.GetNode().FindByPath(c.name);
        EXPECT_EQ(found, c.expected) << "finder " << c.finder << " \"" << c.name << "\"";
    }
}

TEST(SceneTree, CollectorsAndNumberedChildren) {
    cGameObject root("root", nullptr);
    auto* item1 = new cGameObject("item1", &root);
    auto* item2 = new cGameObject("item2", &root);
    new cGameObject("item4", &root);
    auto* deep3 = new cGameObject("item3", item2);

    std::vector<cGameObject*> out;
    root.GetNode().CollectNumberedChildren(out, "item", 1);
    // Numbers are taken in turn from 1 and the run ends at the first gap: item3 is not a direct
    // child, so item4 is not reached.
    EXPECT_EQ(out, (std::vector<cGameObject*>{item1, item2}));

    out.clear();
    root.GetNode().CollectNumberedDescendants(out, "item", 1);
    // Searching the whole subtree finds item3 below item2, which closes the gap, so the run goes
    // on to item4 and gives four objects.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2], deep3);

    auto* hidden = new cGameObject("item1", item1);
    out.clear();
    root.GetNode().CollectDescendantsNamed(out, "item1");
    // The search goes on below a match, so an object nested in another of the same name is
    // collected too, parent first.
    EXPECT_EQ(out, (std::vector<cGameObject*>{item1, hidden}));
}

TEST(SceneTree, FindByProperty) {
    cGameObject root("root", nullptr);
    auto* a = new cGameObject("a", &root);
    auto* b = new cGameObject("b", a);
    b->GetProperties().SetByName("tag", "door");
    // The property sits on a grandchild, which the child search must not see.
    EXPECT_EQ(root.GetNode().FindChildByProperty("tag", "door"), nullptr);
    EXPECT_EQ(root.GetNode().FindDescendantByProperty("tag", "door"), b);
    EXPECT_EQ(root.GetNode().FindDescendantByProperty("tag", "Door"), nullptr);
}

TEST(SceneTree, EventHandlersReplaceAndFire) {
    cGameObject object("o", nullptr);
    int first = 0, second = 0;
    // The comma expression counts the call and then yields false as the handler's result.
    object.SetEventHandler("on_click", MakeDelegate([&](cGameObject*) { return ++first, false; }));
    object.FireEvent("on_click");
    object.SetEventHandler("on_click", MakeDelegate([&](cGameObject*) { return ++second, false; }));
    object.FireEvent("on_click");
    object.FireEvent("on_unknown");  // no handler: nothing
    // Setting an empty handle takes the handler away, so the next event leaves both counts at 1.
    object.SetEventHandler("on_click", cDelegateHandle());
    object.FireEvent("on_click");  // null handler: nothing
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(SceneTree, HandleInputFiresOnInput) {
    cGameObject object("o", nullptr);
    cGameObject* seen = nullptr;
    object.SetEventHandler("on_input", MakeDelegate([&](cGameObject* o) { return seen = o, true; }));
    EXPECT_FALSE(object.HandleInput());  // the result of the handler is ignored
    EXPECT_EQ(seen, &object);
}

namespace {
// Two methods of one signature on one type, so that handles can differ by method alone or by
// object alone.
struct Target {
    int calls = 0;
    bool OnA(cGameObject*) { return ++calls, true; }
    bool OnB(cGameObject*) { return false; }
};
}  // namespace

TEST(Delegate, HandlesCompareByTargetAndOperation) {
    Target t1, t2;
    cDelegateHandle a = MakeDelegate(&t1, &Target::OnA);
    cDelegateHandle lambda = MakeDelegate([](cGameObject*) { return false; });
    struct Case {
        cDelegateHandle x, y;
        bool equal;
    };
    // Handles to methods are equal when object and method agree, even if made separately. A lambda
    // has no such identity: its handle equals itself but not one made from another lambda of the
    // same text.
    const Case kCases[] = {
        {cDelegateHandle(), cDelegateHandle(), true},
        {a, cDelegateHandle(), false},
        {a, a, true},
        {a, MakeDelegate(&t1, &Target::OnA), true},  // separately made, same binding
        {a, MakeDelegate(&t1, &Target::OnB), false},
        {a, MakeDelegate(&t2, &Target::OnA), false},
        {lambda, lambda, true},
        {lambda, MakeDelegate([](cGameObject*) { return false; }), false},
    };
    int i = 0;
    for (const auto& c : kCases)
        EXPECT_EQ(c.x == c.y, c.equal) << "case " << i++;
    // The null object is fine here because OnA ignores its argument; Invoke passes on the method's
    // result.
    EXPECT_TRUE(a->Invoke(nullptr));
    EXPECT_EQ(t1.calls, 1);
}

// ---- update walk and DeleteLater ----

namespace {
// Counts its updates and runs a hook before the base class walks the children, so a hook can
// change the tree in the middle of the parent's walk.
class Counting : public cGameObject {
public:
    using cGameObject::cGameObject;
    std::function<void(Counting*)> onUpdate;
    int updates = 0;
    void Update(float dt) override {
        ++updates;
        if (onUpdate)
            onUpdate(this);
        cGameObject::Update(dt);
    }
};
}  // namespace

TEST(SceneTree, HiddenChildrenAreNotUpdated) {
    Counting root("root", nullptr);
    auto* hidden = new Counting("hidden", &root);
    auto* below = new Counting("below", hidden);
    // Hiding an object stops updates for its whole subtree, which is why the visible "below" is
    // not reached either.
    hidden->GetProperties().SetByName("visible", "0");
    root.Update(0.1f);
    EXPECT_EQ(hidden->updates, 0);
    EXPECT_EQ(below->updates, 0);
    root.UpdateWorld(false, false);
    EXPECT_FALSE(below->GetProperties().IsVisibleInTree());
    // The object's own flag stays on; only the visibility worked out through its parents is off.
    EXPECT_TRUE(below->IsVisible());
}

TEST(SceneTree, DeleteLaterOfAnAttachedObjectWaitsForTheParentsWalk) {
    DeleteLog log;
    Counting root("root", nullptr);
    auto* first = new Counting("first", &root);
    auto* second = new Counting("second", &root);
    WatchDelete(first);
    // Marks itself during its own update: gone in the next frame's walk.
    first->onUpdate = [](Counting* self) { self->DeleteLater(); };

    // The walk has already passed the check for "first" when the object marks itself, so it
    // survives this frame and is removed by the next walk.
    root.Update(0.0f);
    EXPECT_TRUE(log.names.empty());
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(PurgeDetachedDeletes(), 0);  // attached objects are not the purge's

    root.Update(0.0f);
    EXPECT_EQ(log.names, std::vector<std::string>{"first"});
    // The walk went on with the child that moved into the erased place.
    EXPECT_EQ(second->updates, 2);
    EXPECT_EQ(root.GetNode().GetChildCount(), 1u);
}

TEST(SceneTree, DeleteLaterRemovesHiddenChildrenToo) {
    Counting root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    // Hidden children are skipped for updates, so the walk has to look at the delete mark before
    // it looks at visibility.
    child->GetProperties().SetVisible(false);
    child->DeleteLater();
    root.Update(0.0f);
    EXPECT_EQ(root.GetNode().GetChildCount(), 0u);
}

TEST(SceneTree, DeleteLaterOfADetachedObjectIsPurgedAtTheEndOfTheFrame) {
    DeleteLog log;
    auto* loose = new cGameObject("loose", nullptr);
    new cGameObject("inner", loose);
    WatchDelete(loose);
    WatchDelete(loose->GetNode().GetChild(0));
    loose->DeleteLater();
    EXPECT_EQ(GetDetachedDeleteCount(), 1u);
    // The result counts marked objects, not destroyed ones: "inner" dies with "loose" but adds
    // nothing to the 1.
    EXPECT_EQ(PurgeDetachedDeletes(), 1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"loose", "inner"}));
    EXPECT_EQ(GetDetachedDeleteCount(), 0u);
}

TEST(SceneTree, DeleteLaterThenDetachedIsPurged) {
    DeleteLog log;
    cGameObject root("root", nullptr);
    auto* child = new cGameObject("child", &root);
    WatchDelete(child);
    child->DeleteLater();
    // Taken out of the tree before any parent update saw the mark.
    child->GetNode().SetParent(nullptr, false);
    // The mark outlives the detaching. With no parent left to act on it, the object falls to the
    // purge, which would otherwise never learn of it.
    EXPECT_EQ(PurgeDetachedDeletes(), 1);
    EXPECT_EQ(log.names, std::vector<std::string>{"child"});
}

TEST(SceneTree, DetachedDeleteThatIsAttachedAgainIsLeftToItsNewParent) {
    DeleteLog log;
    Counting root("root", nullptr);
    auto* loose = new cGameObject("loose", nullptr);
    WatchDelete(loose);
    loose->DeleteLater();
    loose->GetNode().SetParent(&root, false);
    // The purge passes over an object that has a parent again, but the mark stays, so the parent's
    // next update destroys it.
    EXPECT_EQ(PurgeDetachedDeletes(), 0);
    EXPECT_TRUE(log.names.empty());
    root.Update(0.0f);
    EXPECT_EQ(log.names, std::vector<std::string>{"loose"});
}

TEST(SceneTree, MarkedObjectDestroyedByItsOwnerLeavesThePurgeList) {
    auto* loose = new cGameObject("loose", nullptr);
    loose->DeleteLater();
    delete loose;
    // The destructor has to take the object off the list, or the purge would later follow a
    // dangling pointer.
    EXPECT_EQ(GetDetachedDeleteCount(), 0u);
    EXPECT_EQ(PurgeDetachedDeletes(), 0);
}

TEST(SceneTree, PurgeSurvivesHandlersThatDestroyOtherMarkedObjects) {
    auto* a = new cGameObject("a", nullptr);
    auto* b = new cGameObject("b", nullptr);
    // Whichever goes first destroys the other from its handler.
    a->SetEventHandler("on_delete", MakeDelegate([&](cGameObject*) {
                           // Each handler clears its own pointer first and empties the other
                           // before deleting it. If a goes first, a becomes null and b is deleted;
                           // b's handler then finds a null, and deleting null does nothing.
                           // Without this the two would destroy each other twice.
                           a = nullptr;
                           delete std::exchange(b, nullptr);
                           return false;
                       }));
    b->SetEventHandler("on_delete", MakeDelegate([&](cGameObject*) {
                           b = nullptr;
                           delete std::exchange(a, nullptr);
                           return false;
                       }));
    a->DeleteLater();
    b->DeleteLater();
    // The purge destroys one object itself and its handler the other, so only one is counted and
    // the list must still end empty.
    EXPECT_EQ(PurgeDetachedDeletes(), 1);
    EXPECT_EQ(GetDetachedDeleteCount(), 0u);
}

TEST(SceneTree, HandlerThatChangesChildrenStopsTheWalk) {
    Counting root("root", nullptr);
    auto* first = new Counting("first", &root);
    auto* second = new Counting("second", &root);
    // Moving "second" to the front shifts "first" to place 1, where a walk going on by position
    // would update it again. The walk stops instead, and "second" misses this frame.
    first->onUpdate = [&](Counting*) { second->Reorder(true); };
    root.Update(0.0f);
    EXPECT_EQ(second->updates, 0);
}

// ---- input walk ----

namespace {
// Counts the two input steps separately, since an object may get OnPreInput without HandleInput.
// The test sets "result" to claim the input, or "consume" to raise the shared flag.
class InputProbe : public cGameObject {
public:
    using cGameObject::cGameObject;
    int pre = 0, handled = 0;
    bool result = false;
    bool consume = false;
    void OnPreInput() override { ++pre; }
    bool HandleInput() override {
        ++handled;
        if (consume)
            SetInputConsumed(true);
        return result;
    }
};

}  // namespace

TEST(SceneTree, InputReachesOnlyTheTopModalSubtree) {
    // The modal top is the live object manager's.
    cObjectManager* manager = GetObjectManager();
    {
        // The inner block makes the probes die before the manager is deleted, because their
        // destructors still report to it.
        InputProbe root("root", nullptr);
        auto* button = new InputProbe("button", &root);
        auto* form = new InputProbe("form", &root);
        auto* formButton = new InputProbe("ok", form);
        form->SetModal(true);
        ASSERT_EQ(manager->GetModalTop(), form);

        SetInputConsumed(false);
        root.ProcessInput(true);
        // Objects outside the modal subtree still get OnPreInput; only handling is held back, for
        // the root as well.
        EXPECT_EQ(button->pre, 1);
        EXPECT_EQ(button->handled, 0);
        EXPECT_EQ(form->handled, 1);
        EXPECT_EQ(formButton->handled, 1);
        EXPECT_EQ(root.handled, 0);

        // Without a modal object everything handles input; a consumed press
        // stops the walk of the remaining siblings.
        form->SetModal(false);
        ASSERT_EQ(manager->GetModalTop(), nullptr);
        button->consume = true;
        // The flag is shared by all objects and keeps its value between walks, so each walk here
        // starts by clearing it.
        SetInputConsumed(false);
        root.ProcessInput(false);
        EXPECT_EQ(button->handled, 1);
        // The count is still the 1 from the first walk, so the second one stopped at the button
        // and never came to the form.
        EXPECT_EQ(form->pre, 1);
        SetInputConsumed(false);
    }
    delete manager;
}

TEST(SceneTree, HandledInputShutsTheSubtreeOut) {
    InputProbe root("root", nullptr);
    auto* child = new InputProbe("child", &root);
    auto* disabled = new InputProbe("disabled", &root);
    disabled->GetProperties().SetEnabled(false);
    root.result = true;
    SetInputConsumed(false);
    root.ProcessInput(false);
    // The root's true result keeps the child from handling, though not from OnPreInput. A disabled
    // child is left out of both.
    EXPECT_EQ(child->pre, 1);
    EXPECT_EQ(child->handled, 0);
    EXPECT_EQ(disabled->pre, 0);
}

TEST(SceneTree, DestructorTellsTheObjectManager) {
    // Both objects on the modal stack show who the manager was told about
    // and when: the parent before its children go, then the child.
    cObjectManager* manager = GetObjectManager();
    auto* parent = new cGameObject("p", nullptr);
    auto* child = new cGameObject("c", parent);
    parent->SetModal(true);
    child->SetModal(true);
    // Copied inside the child's handler, because the stack changes again as soon as that handler
    // is done.
    std::vector<cGameObject*> stackWhileChildDies;
    child->SetEventHandler("on_delete", MakeDelegate([&](cGameObject*) {
                               stackWhileChildDies = manager->GetModalStack();
                               return false;
                           }));
    delete parent;
    // The parent is already off the stack while the child, whose destructor is only starting, is
    // still on it.
    EXPECT_EQ(stackWhileChildDies, (std::vector<cGameObject*>{child}));
    EXPECT_TRUE(manager->GetModalStack().empty());
    // Deleted so that the next test starts with a new manager and an empty stack.
    delete manager;
}
