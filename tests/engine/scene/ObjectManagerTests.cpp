/*
 * Runs the object manager through whole frames and checks how a text model becomes a tree of
 * objects, when queued attaches take effect and which objects get input. The fixture makes a new
 * manager for each test and registers the probe type, whose counters and saved values show what
 * the build and the walks did to it. Update works through the attach queue before it walks the
 * tree, and purges detached deletions at its end. DispatchInput reaches the probes, which read the
 * press from the shared g_input. Objects under the root go with the manager, while a test deletes
 * those it leaves detached.
 */
#include "engine/scene/ObjectManager.h"

#include "core/NumberText.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A synthetic input snapshot, standing in for the devices: a press at a point.
struct sFakeInput {
    bool pressed = false;
    float x = 0, y = 0;
};
// Shared by the probes, so SetUp clears it; a press left over from one test would otherwise reach
// the widgets of the next.
sFakeInput g_input;

// Records what the walks and the loader did to it; takes a press inside its
// "rect" ("left top right bottom") like a button would.
class cProbe : public cGameObject {
public:
    cProbe(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
        // Binding in the constructor lets the loader hand over "rect" through SetRect as soon as
        // the object exists, before its children are made.
        GetProperties().BindStringCallbacks("rect", this, &cProbe::GetRect, &cProbe::SetRect);
    }
    const char* GetTypeName() const override { return "probe"; }
    void OnPreInput() override { ++preInputs; }
    bool HandleInput() override {
        ++inputs;
        // The right and bottom edges are outside: with "0 0 10 10" a press at 0 counts and one at
        // 10 does not. A probe without a "rect" keeps four zeros and so takes no press, since no x
        // is both at least 0 and below 0.
        if (g_input.pressed && g_input.x >= rect[0] && g_input.y >= rect[1] && g_input.x < rect[2] &&
            g_input.y < rect[3]) {
            ++presses;
            // Consuming the press ends the walk, so siblings that come later are not visited even
            // when they cover the same point.
            SetInputConsumed(true);
        }
        return cGameObject::HandleInput();
    }
    void OnLoaded() override { childrenWhenLoaded = static_cast<int>(GetNode().GetChildCount()); }
    void OnEnabledChanged() override { ++enableCalls; }

    void GetRect(std::string& out) const { out = rectText; }
    void SetRect(const std::string& text) {
        rectText = text;
        // No children exist yet when a node's properties arrive.
        childrenAtRect = static_cast<int>(GetNode().GetChildCount());
        ReadLeadingFloats(text, rect, 4);
    }

    float rect[4] = {0, 0, 0, 0};
    std::string rectText;
    // The -1 here and below means that the call has not come yet, which a count of 0 children
    // could not express.
    int childrenAtRect = -1;
    int childrenWhenLoaded = -1;
    int preInputs = 0, inputs = 0, presses = 0, enableCalls = 0;
};

class ObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_input = {};
        manager = GetObjectManager();
        // Needed before a model with probe nodes is built, because a node whose type is not
        // registered is skipped and logged as an error.
        manager->GetRegistry().AddObjectType<cProbe>("probe");
    }
    void TearDown() override {
        // A fresh manager per test: the tree, queue and modal stack go with it.
        delete cObjectManager::Instance();
    }
    // Gives null when the path leads nowhere and also when the object found there is not a probe,
    // so a null result alone does not prove that the path is empty.
    cProbe* Probe(const std::string& path) {
        return dynamic_cast<cProbe*>(manager->GetRoot()->GetNode().FindByPath(path));
    }

    cObjectManager* manager = nullptr;
};

// Builds a handler that notes the object it is called with, null included. It holds a reference to
// the vector, so the vector has to outlive the last call of the handler.
cDelegateHandle Recorder(std::vector<cGameObject*>& calls) {
    return MakeDelegate([&calls](cGameObject* object) {
        calls.push_back(object);
        return true;
    });
}

// In "local" the first nine numbers are an identity rotation and the last three the translation 10
// 20 0, which the tests find in m[12] and m[13]. The panel's children cover the flags, an unknown
// type, both conditions and a nested group.
const char* const kMenu =
    "<menu>"
    "  <probe name=\"panel\" local=\"1 0 0 0 1 0 0 0 1 10 20 0\" color=\"0.5 1 0.25 1\" sort=\"3\" "
    "      rect=\"0 0 5 5\" caption=\"Start\">"
    "    <probe name=\"ok\" visible=\"false\" enable=\"true\" rect=\"1 1 2 2\"/>"
    "    <probe name=\"cancel\" visible=\"1\" enable=\"0\"/>"
    "    <nosuchtype name=\"ghost\"/>"
    "    <probe name=\"fancy\" shader_req=\"must_be\"/>"
    "    <probe name=\"plain\" shader_req=\"must_not_be\"/>"
    "    <object name=\"group\"><probe name=\"deep\" tip=\"x\"/></object>"
    "  </probe>"
    "</menu>";

TEST_F(ObjectManagerTest, TreeFromModelGetsPropertiesFlagsAndTransform) {
    auto model = CompileText(kMenu);
    // Starts before the build, since the messages checked at the end of the test are logged while
    // the nodes are turned into objects.
    cLogCapture log;
    cGameObject* menu = manager->CreateObjectFromNode(model->GetRootNode(), manager->GetRoot());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), "menu");
    EXPECT_EQ(menu->GetParent(), manager->GetRoot());

    cProbe* panel = Probe("menu/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSort(), 3);  // a built-in attribute, taken by SetAttribute
    EXPECT_EQ(panel->GetProperties().GetByName("caption"), "Start");
    EXPECT_EQ(panel->rect[2], 5.0f);
    EXPECT_EQ(panel->childrenAtRect, 0);  // properties arrive before the children
    // Of the six child nodes, ghost has an unknown type and fancy fails its condition, which
    // leaves ok, cancel, plain and group. The count is complete in OnLoaded, so that is where an
    // object can first rely on its children.
    EXPECT_EQ(panel->childrenWhenLoaded, 4);
    EXPECT_EQ(panel->GetTransform().GetLocalMatrix().m[12], 10.0f);
    EXPECT_EQ(panel->GetTransform().GetLocalMatrix().m[13], 20.0f);
    EXPECT_EQ(panel->GetTransform().GetWorldMatrix().m[13], 20.0f);  // world follows at once
    // "color" is alpha, red, green, blue.
    EXPECT_EQ(panel->GetTransform().GetLocalColor().g, 0.25f);
    EXPECT_EQ(panel->GetTransform().GetWorldColor().a, 0.5f);

    struct Case {
        const char* path;
        bool visible, enabled;
    };
    const Case kCases[] = {{"menu/panel/ok", false, true},
                           {"menu/panel/cancel", true, false},
                           {"menu/panel/group/deep", true, true}};
    for (const Case& c : kCases) {
        cGameObject* object = manager->GetRoot()->GetNode().FindByPath(c.path);
        ASSERT_NE(object, nullptr) << c.path;
        EXPECT_EQ(object->IsVisible(), c.visible) << c.path;
        EXPECT_EQ(object->IsEnabled(), c.enabled) << c.path;
    }
    // The object is told once about its flag, although "true" is also what deep ends up with when
    // it has no enable attribute.
    EXPECT_EQ(Probe("menu/panel/ok")->enableCalls, 1);
    EXPECT_EQ(Probe("menu/panel/group/deep")->GetProperties().GetByName("tip"), "x");

    // Conditions follow the effect path (off); the unknown type is skipped.
    EXPECT_EQ(Probe("menu/panel/fancy"), nullptr);
    EXPECT_NE(Probe("menu/panel/plain"), nullptr);
    EXPECT_EQ(Probe("menu/panel/ghost"), nullptr);
    EXPECT_TRUE(log.Contains("Parent: panel"));
    EXPECT_TRUE(log.Contains("Create object failed: ghost, nosuchtype"));
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(ObjectManagerTest, EffectPathSwitchesConditionalChildren) {
    auto model = CompileText(kMenu);
    // Set before the build because the conditions are tested as the nodes become objects. With the
    // path on, fancy and plain change places compared with the test above.
    manager->SetEffectPathOn(true);
    manager->CreateObjectFromNode(model->GetRootNode(), manager->GetRoot());
    EXPECT_NE(Probe("menu/panel/fancy"), nullptr);
    EXPECT_EQ(Probe("menu/panel/plain"), nullptr);
}

TEST_F(ObjectManagerTest, CreateFromNodeEdgeCases) {
    auto model = CompileText(kMenu);
    // A null node still yields an object here, a plain one called "empty", whereas the named
    // variant below answers a null node with null. Callers of the two have to check their results
    // differently.
    cGameObject* empty = manager->CreateObjectFromNode(nullptr, manager->GetRoot());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetName(), "empty");
    EXPECT_STREQ(empty->GetTypeName(), "object");
    EXPECT_EQ(manager->CreateNamedObjectFromNode(nullptr, "x", manager->GetRoot()), nullptr);

    // The node's own flags are left alone: "ok" is built visible here.
    const cSceneNode* ok = model->FindNode("menu/panel/ok");
    ASSERT_NE(ok, nullptr);
    cGameObject* named = manager->CreateNamedObjectFromNode(ok, "renamed", nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetName(), "renamed");
    EXPECT_TRUE(named->IsVisible());
    EXPECT_EQ(dynamic_cast<cProbe*>(named)->rect[3], 2.0f);
    // Built with a null parent, so no tree will destroy it and the test has to.
    delete named;

    auto unknown = CompileText("<s><nosuchtype name=\"ghost\"/></s>", "s");
    EXPECT_EQ(manager->CreateObjectFromNode(unknown->FindNode("s/ghost"), manager->GetRoot()), nullptr);
}

TEST_F(ObjectManagerTest, RegisteringAKeywordAgainReplacesItsCreator) {
    cFactoryRegistry& registry = manager->GetRegistry();
    EXPECT_EQ(registry.FindIndex("object"), 0);
    EXPECT_EQ(registry.FindIndex("widget"), -1);
    // Shows which creator ran last. Both creators refer to this local, while the registry lives on
    // until TearDown, so no widget may be created once the test body has ended.
    int made = 0;
    int first = registry.AddObjectType("widget", [&made](const std::string& name, cGameObject* parent) {
        made = 1;
        return new cGameObject(name, parent);
    });
    // The second registration gets an index of its own instead of overwriting the first. Lookups
    // by keyword now lead to the new creator, and an index kept from before still leads to the old
    // one.
    int second = registry.AddObjectType("widget", [&made](const std::string& name, cGameObject* parent) {
        made = 2;
        return new cProbe(name, parent);
    });
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.FindIndex("widget"), second);

    auto model = CompileText("<s><widget name=\"w\" rect=\"1 2 3 4\"/></s>", "s");
    manager->CreateObjectFromNode(model->GetRootNode(), manager->GetRoot());
    EXPECT_EQ(made, 2);
    cProbe* w = Probe("s/w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rect[3], 4.0f);

    // The old index still names the old creator; indexes outside give null.
    cGameObject* old = registry.Create(first, "old", nullptr);
    EXPECT_EQ(made, 1);
    delete old;
    EXPECT_EQ(registry.Create(-1, "x", nullptr), nullptr);
    // The count is one past the last valid index, so this checks the upper edge just as -1 checks
    // the lower one.
    EXPECT_EQ(registry.Create(static_cast<int>(registry.GetCreatorCount()), "x", nullptr), nullptr);
}

TEST_F(ObjectManagerTest, DeferredAttachesLandAtTheNextUpdate) {
    cGameObject* root = manager->GetRoot();
    cGameObject* a = new cGameObject("a", root);
    cGameObject* b = new cGameObject("b", root);
    auto* form = new cGameObject("form", nullptr);
    auto* loose = new cGameObject("loose", a);
    std::vector<cGameObject*> calls, late;

    manager->QueueAttach(form, a, Recorder(calls));
    // From inside a handler: waits for the frame after.
    manager->QueueAttach(nullptr, nullptr, MakeDelegate([&](cGameObject*) {
                             manager->QueueAttach(nullptr, nullptr, Recorder(late));
                             return true;
                         }));
    manager->QueueAttach(form, b, Recorder(calls));         // the later entry wins
    manager->QueueAttach(loose, nullptr, Recorder(calls));  // null parent: detached
    EXPECT_EQ(form->GetParent(), nullptr);
    EXPECT_EQ(manager->GetQueuedAttachCount(), 4u);

    // The entries run in the order they were queued. Both entries for form call their handler, so
    // calls holds form twice even though only the later parent lasts. The entry added by the
    // handler is left for the next pass, hence the count of 1; running it at once would let a
    // handler that requeues itself hold up the frame.
    manager->Update(0.0f);
    EXPECT_EQ(form->GetParent(), b);
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(calls, (std::vector<cGameObject*>{form, form, loose}));
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(manager->GetQueuedAttachCount(), 1u);

    manager->Update(0.0f);
    EXPECT_EQ(late, (std::vector<cGameObject*>{nullptr}));
    // Detached by its entry, so the root no longer destroys it; form needs no delete because it
    // now belongs to b.
    delete loose;
}

TEST_F(ObjectManagerTest, QueuedFromALoaderThreadLandsOnTheMainThread) {
    cGameObject* form = nullptr;
    std::vector<cGameObject*> calls;
    // The thread builds its subtree without a parent and leaves the link to the live tree to the
    // queue. Joining it before the checks makes form and the queue entry visible to this thread,
    // and the camera still has no child until Update runs.
    std::thread loader([&] {
        form = new cGameObject("form", nullptr);
        new cGameObject("button", form);
        manager->QueueAttach(form, manager->GetCamera(), Recorder(calls));
    });
    loader.join();
    EXPECT_EQ(manager->GetCamera()->GetNode().GetChildCount(), 0u);
    manager->Update(0.0f);
    EXPECT_EQ(form->GetParent(), manager->GetCamera());
    EXPECT_EQ(calls, (std::vector<cGameObject*>{form}));
    // The world walk reached the new subtree in the same frame.
    EXPECT_TRUE(form->GetNode().GetChild(0)->GetProperties().IsVisibleInTree());
}

TEST_F(ObjectManagerTest, DestroyedObjectsLeaveTheQueue) {
    cGameObject* root = manager->GetRoot();
    cGameObject* parent = new cGameObject("parent", root);
    auto* child = new cGameObject("child", nullptr);
    auto* doomed = new cGameObject("doomed", nullptr);
    std::vector<cGameObject*> calls;
    manager->QueueAttach(child, parent, Recorder(calls));
    manager->QueueAttach(doomed, root, Recorder(calls));
    // A handler that destroys an object queued after it.
    manager->QueueAttach(nullptr, nullptr, MakeDelegate([&](cGameObject*) {
                             delete doomed;
                             return true;
                         }));
    manager->QueueAttach(doomed, root, Recorder(calls));

    delete parent;  // cancels the child's entry; the child survives
    EXPECT_EQ(manager->GetQueuedAttachCount(), 3u);
    // Three entries are left. The first puts doomed under the root and records it, the second
    // deletes it, and that delete has to drop the third while the pass is still running; otherwise
    // the pass would go on to use a destroyed object.
    manager->Update(0.0f);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(calls.size(), 1u);  // only the first "doomed" entry ran
    EXPECT_EQ(root->GetNode().FindChild("doomed"), nullptr);
    // Its entry was cancelled along with the parent, so it was never attached and still belongs to
    // the test.
    delete child;
}

TEST_F(ObjectManagerTest, ShutdownDestroysQueuedObjectsAndTheTree) {
    int deleted = 0;
    // One handler serves three objects, so the total shows both that each was destroyed and that
    // none was destroyed twice.
    auto counter = MakeDelegate([&deleted](cGameObject*) {
        ++deleted;
        return true;
    });
    auto* queued = new cGameObject("queued", nullptr);
    new cGameObject("inner", queued);
    queued->SetEventHandler("on_delete", counter);
    queued->GetNode().GetChild(0)->SetEventHandler("on_delete", counter);
    manager->QueueAttach(queued, manager->GetRoot(), {});
    // Queued below an object that is queued itself: destroyed with it, once.
    manager->QueueAttach(queued->GetNode().GetChild(0), manager->GetCamera(), {});
    new cGameObject("attached", manager->GetCamera());
    manager->GetCamera()->GetNode().GetChild(0)->SetEventHandler("on_delete", counter);

    // The object called queued has no parent, so only its queue entry lets the manager find it. It
    // takes inner along, and attached goes with the camera: 3 in total. Inner's own entry must not
    // lead to a second delete.
    delete cObjectManager::Instance();
    EXPECT_EQ(deleted, 3);
    manager = GetObjectManager();  // for TearDown
}

TEST_F(ObjectManagerTest, DetachedDeleteLaterIsPurgedAtTheEndOfTheFrame) {
    bool deleted = false;
    auto* detached = new cGameObject("detached", nullptr);
    detached->SetEventHandler("on_delete", MakeDelegate([&deleted](cGameObject*) {
                                  deleted = true;
                                  return true;
                              }));
    // With no parent the object cannot be found by a walk from the root, yet the same Update has
    // to destroy it. Afterwards the pointer is dangling, so the test looks only at the flag set by
    // the handler.
    detached->DeleteLater();
    manager->Update(0.0f);
    EXPECT_TRUE(deleted);
}

// root: button, form { inner, second }, later.
class ModalInputTest : public ObjectManagerTest {
protected:
    void SetUp() override {
        // Comes first, as it creates the manager and registers the probe type that the text below
        // uses.
        ObjectManagerTest::SetUp();
        // The button, inner, second and later share one square, so for a press at (5, 5) only the
        // order of the walk and the modal stack decide who takes it. The form lies elsewhere and
        // cannot take that press itself.
        auto model = CompileText(
            "<s><probe name=\"button\" rect=\"0 0 10 10\"/>"
            "<probe name=\"form\" rect=\"100 100 101 101\">"
            "  <probe name=\"inner\" rect=\"0 0 10 10\"/><probe name=\"second\" rect=\"0 0 10 10\"/>"
            "</probe><probe name=\"later\" rect=\"0 0 10 10\"/></s>",
            "s");
        manager->CreateObjectFromNode(model->GetRootNode(), manager->GetRoot());
        button = Probe("s/button");
        form = Probe("s/form");
        inner = Probe("s/form/inner");
        second = Probe("s/form/second");
        later = Probe("s/later");
        ASSERT_TRUE(button && form && inner && second && later);
    }
    cProbe *button = nullptr, *form = nullptr, *inner = nullptr, *second = nullptr, *later = nullptr;
};

TEST_F(ModalInputTest, OnlyTheTopModalSubtreeHandlesInput) {
    g_input = {true, 5, 5};
    manager->DispatchInput();
    // No modal: the first widget under the press takes it; later siblings
    // and their subtrees are not visited.
    EXPECT_EQ(button->presses, 1);
    EXPECT_EQ(inner->preInputs, 0);

    form->SetModal(true);
    EXPECT_EQ(manager->GetModalTop(), form);
    manager->DispatchInput();
    EXPECT_EQ(button->presses, 1);  // under the press, but outside the modal form
    EXPECT_EQ(button->inputs, 1);
    // Objects outside the modal form still get their pre-input call, one from each dispatch so
    // far, but HandleInput stays at the 1 from before the form became modal.
    EXPECT_EQ(button->preInputs, 2);
    EXPECT_EQ(form->inputs, 1);
    EXPECT_EQ(inner->presses, 1);
    EXPECT_EQ(second->preInputs, 0);  // the consumed press stops the form's walk
    EXPECT_EQ(later->inputs, 0);

    // Another modal on top: the first form's subtree only pre-processes.
    later->SetModal(true);
    form->SetModal(true);  // already on the stack: moves to the top
    EXPECT_EQ(manager->GetModalStack().size(), 2u);
    EXPECT_EQ(manager->GetModalTop(), form);
    // Removing the top uncovers the modal object below it, so input now goes to later and no
    // longer to the form.
    form->SetModal(false);
    EXPECT_EQ(manager->GetModalTop(), later);
    g_input = {};
    // Without a press nothing is consumed and the walk is not cut short. Inner gets its second
    // pre-input call but no further HandleInput, and later handles input for the first time.
    manager->DispatchInput();
    EXPECT_EQ(inner->inputs, 1);
    EXPECT_EQ(inner->preInputs, 2);
    EXPECT_EQ(later->inputs, 1);

    // A destroyed modal object leaves the stack.
    delete later;
    // The form had already been taken off, so later was the last entry and the stack is now empty.
    EXPECT_EQ(manager->GetModalTop(), nullptr);
}

}  // namespace
