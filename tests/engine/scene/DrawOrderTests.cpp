// The draw of the object tree: which objects the collection walk puts into
// the render list, with which camera, in which order the list is drawn, and
// with which camera and lighting each object is drawn.

#include "engine/graphics/Light.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/SceneLightList.h"
#include "engine/scene/ScreenView.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What a probe saw when it was drawn.
struct sDrawn {
    std::string name;
    bool lighting = false;
    // Compared by address, so a test can tell which camera's view was current, not merely one with
    // equal contents.
    const cViewTransform* view = nullptr;
};
// Shared by all probes and filled in draw order. It keeps growing until it is cleared, so a test
// that draws more than once clears it before looking at the next result.
std::vector<sDrawn> g_drawn;

// A drawable stand-in: always collected (flag 0x01), writes down the
// graphics state it is drawn with.
class cDrawProbe : public cGameObject {
public:
    cDrawProbe(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
        GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
    }
    // Records the state before applying the other view, so a probe reports what it was given and
    // the change shows up only in what is drawn after it.
    void Render() override {
        cGraphics* graphics = GetGraphics();
        g_drawn.push_back({GetName(), graphics->GetLighting(), graphics->GetCurrentViewTransform()});
        if (applyOnDraw)
            applyOnDraw->Apply();
    }
    // Applies another view while drawing, as a render target does.
    cViewTransform* applyOnDraw = nullptr;
};

// Becomes the walk's current camera, like a camera object.
class cCameraProbe : public cDrawProbe {
public:
    using cDrawProbe::cDrawProbe;
    // The camera is replaced before the base class collects, so the probe's own entry and those of
    // its children carry this view. The reference is not set back afterwards, which is why later
    // siblings carry it too.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override {
        camera = &view;
        cDrawProbe::CollectRenderables(list, camera);
    }
    cViewTransform view;
};

// Marks its light in the list when collected, like a scene-light object.
class cLightProbe : public cDrawProbe {
public:
    // The list receives the address of a member of this probe, and the destructor takes it out
    // again. The light list must therefore outlive the probe, and the tests declare it ahead of
    // the tree for that reason.
    cLightProbe(const std::string& name, cGameObject* parent, cSceneLightList& lights)
        : cDrawProbe(name, parent), m_lights(lights) {
        m_lights.Add(&light);
    }
    ~cLightProbe() override { m_lights.Remove(&light); }
    // The mark is set during the walk, before anything is drawn. A lamp the walk does not reach,
    // such as a hidden one, stays unmarked for that frame.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override {
        m_lights.Mark(&light);
        cDrawProbe::CollectRenderables(list, camera);
    }
    cLightState light;

private:
    cSceneLightList& m_lights;
};

// Gives the list's present order, so it shows walk order before sorting and draw order after it.
std::vector<std::string> Names(const RenderList& list) {
    std::vector<std::string> names;
    for (const sRenderEntry& entry : list)
        names.push_back(entry.object->GetName());
    return names;
}

// Replaces the whole local matrix, so an earlier rotation or scale would be lost. The position is
// relative to the parent and reaches the world matrix with the next UpdateWorld.
void Place(cGameObject* object, float x, float y, float z) {
    cMatrix m = cMatrix::Identity();
    m.SetTranslation(x, y, z);
    object->GetTransform().SetLocalMatrix(m);
}

// ---- sort order ---------------------------------------------------------------------------------

struct sDrawable {
    int sort;
    bool opaque;
    float alpha;
    float z;
};

// Checks the rules of the order one pair at a time: the sort value first, then opaque before
// translucent, then larger z before smaller.
TEST(RenderListSort, OrderOfTwoCollectedObjects) {
    struct Case {
        const char* what;
        sDrawable first, second;  // first must be drawn first
    };
    // Each row would come out the other way if its rule were missing. In the first, depth alone
    // would put z 5 before z 1; in the last, -1 read as unsigned would be the largest value.
    // Negative depths show that the signed z counts, not the distance from zero: -1 is drawn
    // before -5.
    const Case kCases[] = {
        {"opaque before translucent", {0, true, 1.0f, 1.0f}, {0, false, 1.0f, 5.0f}},
        {"alpha 0.99 opaque counts as translucent", {0, false, 1.0f, 5.0f}, {0, true, 0.99f, 1.0f}},
        {"translucent far to near", {0, false, 1.0f, 10.0f}, {0, false, 1.0f, 2.0f}},
        {"translucent far to near, negative z", {0, false, 1.0f, -1.0f}, {0, false, 1.0f, -5.0f}},
        {"opaque far to near", {0, true, 1.0f, 3.0f}, {0, true, 1.0f, 1.0f}},
        {"translucent sort 4 before opaque sort 5", {4, false, 0.5f, 0.0f}, {5, true, 1.0f, 9.0f}},
        {"sort compared signed", {-1, false, 1.0f, 0.0f}, {0, true, 1.0f, 9.0f}},
    };
    for (const Case& c : kCases) {
        // Both insertion orders, so that neither tree order nor a stable sort
        // could give the right answer by chance.
        for (bool firstInserted : {true, false}) {
            // A plain object without the collect flag, so the root adds no entry of its own and
            // the list holds exactly the two probes.
            cGameObject root("root", nullptr);
            cDrawProbe* a = nullptr;
            cDrawProbe* b = nullptr;
            auto make = [&root](const sDrawable& d, const char* name) {
                auto* probe = new cDrawProbe(name, &root);
                probe->SetSort(d.sort);
                probe->GetProperties().SetFlag(PF_OPAQUE, d.opaque);
                probe->GetTransform().SetColor(1.0f, 1.0f, 1.0f, d.alpha);
                Place(probe, 0.0f, 0.0f, d.z);
                return probe;
            };
            if (firstInserted) {
                a = make(c.first, "first");
                b = make(c.second, "second");
            } else {
                b = make(c.second, "second");
                a = make(c.first, "first");
            }
            // Colour and position were set locally; the update has to run before the walk and the
            // sort use the world values.
            root.UpdateWorld(true, true);
            RenderList list;
            cViewTransform* camera = nullptr;
            root.CollectRenderables(list, camera);
            ASSERT_EQ(list.size(), 2u) << c.what;
            SortRenderList(list);
            EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second"})) << c.what;
            // Finds the entries by object instead of by position, so the two direct comparisons
            // stay meaningful even when the order check above has failed.
            const sRenderEntry& ea = list[0].object == a ? list[0] : list[1];
            const sRenderEntry& eb = list[0].object == b ? list[0] : list[1];
            EXPECT_TRUE(DrawsBefore(ea, eb)) << c.what;
            // Asking in both directions makes sure that the comparison is strict: if both answers
            // were true, a sort would have no valid order to produce.
            EXPECT_FALSE(DrawsBefore(eb, ea)) << c.what;
        }
    }
}

// Objects the sort cannot tell apart (two labels laid over each other) are
// drawn in the order the walk collected them, however many other entries
// the frame holds: one frame's order is every frame's.
TEST(RenderListSort, TiesKeepTheWalksOrderWhateverElseIsInTheList) {
    // An unstable sort may keep ties in a short list by luck and swap them in a long one, hence
    // the range from 0 to 200. The other probes cycle through depths 0 to 4, so some tie with the
    // two labels at depth 2 and others land on either side.
    for (int others : {0, 1, 7, 40, 200}) {
        cGameObject root("root", nullptr);
        for (int i = 0; i < others; ++i)
            Place(new cDrawProbe("other", &root), 0.0f, 0.0f, static_cast<float>(i % 5));
        for (const char* name : {"under", "over"})
            Place(new cDrawProbe(name, &root), 0.0f, 0.0f, 2.0f);
        root.UpdateWorld(true, true);
        RenderList list;
        cViewTransform* camera = nullptr;
        root.CollectRenderables(list, camera);
        SortRenderList(list);
        // The other entries are filtered out, because only the relative order of the two labels
        // matters here.
        std::vector<std::string> tied;
        for (const std::string& name : Names(list))
            if (name != "other")
                tied.push_back(name);
        EXPECT_EQ(tied, (std::vector<std::string>{"under", "over"})) << others << " other entries";
    }
}

// The sort reads each entry's keys once into packed numbers: whatever the
// values, the result is the comparison's own order, ties in the walk's order.
TEST(RenderListSort, PackedKeysGiveTheComparisonsOrder) {
    // The fields an entry is ordered by. The key is put into the list as it stands, without the
    // collection walk, so values can be tried that the flags and alpha would not produce.
    struct sItem {
        int sort;
        uint32_t key;
        float z;
    };
    // The rows aim at values where packing can go wrong. 0.0 and -0.0 compare equal but have
    // different bits, so they must remain a tie; the extreme sort values would overflow if they
    // were subtracted; infinite depths still need a place at either end.
    std::vector<std::pair<const char*, std::vector<sItem>>> cases = {
        {"all equal", {{0, 0, 1.0f}, {0, 0, 1.0f}, {0, 0, 1.0f}, {0, 0, 1.0f}}},
        {"negative depths and both zeros",
         {{0, 0, -1.0f}, {0, 0, 0.0f}, {0, 0, -0.0f}, {0, 0, -250.5f}, {0, 0, 3.0f}, {0, 0, -0.0f}}},
        {"opaque and translucent at equal values",
         {{2, 0, 5.0f}, {2, kOpaqueRenderKey, 5.0f}, {2, 0, 5.0f}, {2, kOpaqueRenderKey, -5.0f}}},
        {"extreme draw-order values",
         {{INT_MAX, 0, 0.0f}, {INT_MIN, 0, 0.0f}, {0, kOpaqueRenderKey, 1.0f}, {INT_MIN, 0, -1.0f}}},
        {"keys other than opaque", {{1, 7, 0.0f}, {1, 0, 0.0f}, {1, 7, 2.0f}, {1, kOpaqueRenderKey, 0.0f}}},
        {"infinite depths", {{0, 0, INFINITY}, {0, 0, -INFINITY}, {0, 0, 1e30f}, {0, 0, -1e-30f}}},
    };
    // Longer lists, with few and with many distinct draw-order values.
    std::mt19937 random(5);
    // The seed is fixed, so every run builds the same lists. A spread of 4 gives sort values from
    // -2 to 1, which with two keys and nine depths makes 72 combinations; 600 entries must
    // therefore contain ties. The wide spread makes the sort values nearly all distinct.
    for (int spread : {4, 1 << 30}) {
        std::vector<sItem> items;
        for (int i = 0; i < 600; ++i)
            items.push_back({int(random() % uint32_t(spread)) - spread / 2,
                             random() % 2 ? kOpaqueRenderKey : 0u, float(int(random() % 9) - 4) * 0.5f});
        cases.emplace_back(spread == 4 ? "600 entries, few values" : "600 entries, spread values", items);
    }
    for (const auto& [what, items] : cases) {
        cGameObject root("root", nullptr);
        RenderList list;
        for (const sItem& item : items) {
            auto* probe = new cDrawProbe("probe", &root);
            probe->SetSort(item.sort);
            Place(probe, 0.0f, 0.0f, item.z);
            list.push_back({probe, nullptr, item.key});
        }
        // The entries hold pointers to the probes, so the depths may be brought up to date after
        // the list has been filled, as long as it happens before either sort.
        root.UpdateWorld(true, true);
        // Copied before sorting, because SortRenderList works in place. The stable sort with
        // DrawsBefore is the yardstick: it leaves ties in the order in which they were inserted.
        RenderList expected = list;
        std::stable_sort(expected.begin(), expected.end(), DrawsBefore);
        SortRenderList(list);
        ASSERT_EQ(list.size(), expected.size()) << what;
        // All probes have the same name, so the objects are compared by address; that also catches
        // two tied entries that have changed places. The key is checked as well, since an entry
        // has to come through the sort whole.
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].object, expected[i].object) << what << ", place " << i;
            EXPECT_EQ(list[i].key, expected[i].key) << what << ", place " << i;
        }
    }
}

TEST(RenderListSort, OpaqueKeyOnlyForOpaqueFlagAtFullAlpha) {
    struct Case {
        bool opaque;
        float alpha;
        uint32_t key;
    };
    const Case kCases[] = {
        {true, 1.0f, kOpaqueRenderKey}, {true, 0.99f, 0u}, {false, 1.0f, 0u}, {false, 0.5f, 0u}};
    for (const Case& c : kCases) {
        // The probe is its own root, so the walk yields exactly one entry. It is built anew for
        // each row and carries no flag or colour over from the one before.
        cDrawProbe probe("probe", nullptr);
        probe.GetProperties().SetFlag(PF_OPAQUE, c.opaque);
        probe.GetTransform().SetColor(1.0f, 1.0f, 1.0f, c.alpha);
        probe.UpdateWorld(true, true);
        RenderList list;
        cViewTransform* camera = nullptr;
        probe.CollectRenderables(list, camera);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].key, c.key) << c.opaque << " " << c.alpha;
    }
}

// ---- collection ---------------------------------------------------------------------------------

// One object of a test tree; parent is an index into the tree, -1 for the root.
struct sNodeSpec {
    const char* name;
    // Must refer to an earlier row, since the parent is looked up among the objects already built.
    int parent;
    float alpha = 1.0f;
    // Without the flag, these plain objects have nothing to draw, so they enter the list only
    // through a debug mode.
    bool collect = true;  // flag 0x01
    int debugMode = 0;
    bool visible = true;
};

// Appends every object to the caller's vector, which must be empty at the start because parent
// indices count from its beginning. Only the roots are returned for ownership; the caller has to
// keep that result for as long as it uses the tree.
std::vector<std::unique_ptr<cGameObject>> BuildTree(const std::vector<sNodeSpec>& specs,
                                                    std::vector<cGameObject*>& objects) {
    std::vector<std::unique_ptr<cGameObject>> roots;
    for (const sNodeSpec& spec : specs) {
        cGameObject* parent = spec.parent >= 0 ? objects[static_cast<size_t>(spec.parent)] : nullptr;
        auto* object = new cGameObject(spec.name, parent);
        object->GetProperties().SetFlag(PF_ALWAYS_COLLECT, spec.collect);
        object->GetProperties().SetVisible(spec.visible);
        object->SetDebugMode(spec.debugMode);
        object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, spec.alpha);
        objects.push_back(object);
        if (!parent)
            roots.emplace_back(object);
    }
    // Runs after the last object is attached, so that the update from each root covers its
    // complete tree.
    for (auto& root : roots)
        root->UpdateWorld(true, true);
    return roots;
}

TEST(RenderCollect, WhatTheWalkAppends) {
    struct Case {
        const char* what;
        std::vector<sNodeSpec> tree;
        std::vector<std::string> collected;
    };
    // In the first row a2 is created last but collected before b, which shows that the order
    // follows the tree, not the time of creation. The threshold row pins the limit: alpha 0.0001
    // hides a subtree and 0.0002 does not. Debug mode 2 rescues the transparent object itself but
    // not its child.
    const Case kCases[] = {
        {"pre-order: parent before children, earlier siblings first",
         {{"r", -1}, {"a", 0}, {"a1", 1}, {"b", 0}, {"b1", 3}, {"a2", 1}},
         {"r", "a", "a1", "a2", "b", "b1"}},
        {"a parent with alpha 0 hides its opaque children",
         {{"r", -1}, {"p", 0, 0.0f}, {"c", 1, 1.0f}, {"s", 0}},
         {"r", "s"}},
        {"alpha at the threshold hides, just above it shows",
         {{"r", -1}, {"p", 0, 0.0001f}, {"c", 1}, {"q", 0, 0.0002f}},
         {"r", "q"}},
        {"debug mode 2 with alpha 0 is collected; its child is not",
         {{"r", -1}, {"d", 0, 0.0f, false, 2}, {"c", 1}},
         {"r", "d"}},
        {"hidden objects and their subtrees are not walked",
         {{"r", -1}, {"h", 0, 1.0f, true, 0, false}, {"c", 1}, {"v", 0}},
         {"r", "v"}},
        {"nothing to draw: not appended, children still walked",
         {{"r", -1}, {"n", 0, 1.0f, false}, {"c", 1}},
         {"r", "c"}},
        {"debug mode makes an object without anything to draw collected",
         {{"r", -1}, {"n", 0, 1.0f, false, 1}},
         {"r", "n"}},
    };
    for (const Case& c : kCases) {
        std::vector<cGameObject*> objects;
        auto roots = BuildTree(c.tree, objects);
        RenderList list;
        cViewTransform* camera = nullptr;
        roots[0]->CollectRenderables(list, camera);
        EXPECT_EQ(Names(list), c.collected) << c.what;
    }
}

// The probe c comes after cam1's subtree and still carries cam1's view, and f, outside p
// altogether, carries cam2's. A camera is in force from where the walk meets it until the next
// camera, regardless of the depth in the tree.
TEST(RenderCollect, SiblingCamerasStayCurrentForEverythingCollectedAfterThem) {
    cViewTransform start;
    cDrawProbe root("root", nullptr);
    auto* p = new cDrawProbe("p", &root);
    new cDrawProbe("a", p);
    auto* cam1 = new cCameraProbe("cam1", p);
    new cDrawProbe("b", cam1);
    new cDrawProbe("c", p);
    auto* cam2 = new cCameraProbe("cam2", p);
    new cDrawProbe("d", cam2);
    new cDrawProbe("e", p);
    new cDrawProbe("f", &root);
    root.UpdateWorld(true, true);

    // The two starting values show that entries ahead of the first camera carry whatever the
    // caller passed in, including null.
    for (cViewTransform* initial : {static_cast<cViewTransform*>(nullptr), &start}) {
        RenderList list;
        // The walk writes to this variable, so each pass takes a fresh copy; otherwise the second
        // pass would start with cam2's view.
        cViewTransform* camera = initial;
        root.CollectRenderables(list, camera);
        const std::vector<std::pair<std::string, cViewTransform*>> expected = {
            {"root", initial},  {"p", initial},     {"a", initial},        {"cam1", &cam1->view},
            {"b", &cam1->view}, {"c", &cam1->view}, {"cam2", &cam2->view}, {"d", &cam2->view},
            {"e", &cam2->view}, {"f", &cam2->view}};
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list[i].object->GetName(), expected[i].first);
            EXPECT_EQ(list[i].camera, expected[i].second) << expected[i].first;
        }
        // The caller's variable ends on the last camera met.
        EXPECT_EQ(camera, &cam2->view);
    }
}

class RenderCullingTest : public ::testing::Test {
protected:
    void SetUp() override { manager = GetObjectManager(); }
    // The culling switch belongs to the manager, so removing the manager keeps the setting from
    // reaching the tests that follow.
    void TearDown() override { delete cObjectManager::Instance(); }
    cObjectManager* manager = nullptr;
};

TEST_F(RenderCullingTest, OutsideObjectsAreDroppedButTheirChildrenAreStillWalked) {
    // Sees x and y in 0..100 and z in 0..10 with the identity view.
    cViewTransform view;
    view.SetOrtho(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 10.0f);
    const cBox unit(cVector3(-1.0f, -1.0f, -1.0f), cVector3(1.0f, 1.0f, 1.0f));

    cGameObject root("root", nullptr);
    auto* outside = new cDrawProbe("outside", &root);
    outside->GetTransform().SetLocalBounds(unit);
    Place(outside, 500.0f, 50.0f, 5.0f);
    // Placed back inside relative to its parent.
    auto* inner = new cDrawProbe("inner", outside);
    inner->GetTransform().SetLocalBounds(unit);
    // The offset is relative to the parent at x = 500, so the world position is x = 50, in the
    // middle of the view. A walk that gave up the subtree of a culled parent would lose this
    // probe.
    Place(inner, -450.0f, 0.0f, 0.0f);
    auto* across = new cDrawProbe("across", &root);
    across->GetTransform().SetLocalBounds(unit);
    // The box runs from x = 99 to 101 across the edge at 100; being partly inside is enough to be
    // kept.
    Place(across, 100.0f, 50.0f, 5.0f);
    auto* behind = new cDrawProbe("behind", &root);
    behind->GetTransform().SetLocalBounds(unit);
    // The box covers z from -6 to -4, wholly in front of the range that starts at 0, while x and y
    // are well inside. Depth alone decides this case.
    Place(behind, 50.0f, 50.0f, -5.0f);
    root.UpdateWorld(true, true);

    struct Case {
        bool culling;
        bool withCamera;
        std::vector<std::string> collected;
    };
    // Culling takes both the switch and a camera. If either is missing, all four probes are
    // collected, the ones outside included.
    const Case kCases[] = {
        {true, true, {"inner", "across"}},
        {true, false, {"outside", "inner", "across", "behind"}},
        {false, true, {"outside", "inner", "across", "behind"}},
    };
    for (const Case& c : kCases) {
        manager->SetCulling(c.culling);
        RenderList list;
        cViewTransform* camera = c.withCamera ? &view : nullptr;
        root.CollectRenderables(list, camera);
        EXPECT_EQ(Names(list), c.collected) << c.culling << c.withCamera;
    }

    // Bounds moved with the object since the last walk are brought up to date.
    manager->SetCulling(true);
    // The box now covers z from 4 to 6, inside the range. The update below passes false for both
    // arguments, unlike the first one, and the walk still has to test the new place rather than
    // the bounds it used before.
    Place(behind, 50.0f, 50.0f, 5.0f);
    root.UpdateWorld(false, false);
    RenderList list;
    cViewTransform* camera = &view;
    root.CollectRenderables(list, camera);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"inner", "across", "behind"}));
}

// ---- drawing ------------------------------------------------------------------------------------

class ScreenViewDrawTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        // The base fixture prepares the recording device that the draws go to. Clearing the record
        // keeps probes drawn by an earlier test out of this one's counts.
        cRecordingDeviceTest::SetUp();
        g_drawn.clear();
    }
};

// The lit column lists the five probes in draw order. The third row shows that a light alone is
// not enough: with the frame's lighting off, nothing is lit although the lamp is on.
TEST_F(ScreenViewDrawTest, LightRecObjectsAreLitOnlyWithFrameLightingAndALight) {
    struct Case {
        bool frameLighting;
        bool lightShown;
        std::vector<bool> lit;  // for l0 (light_rec), u1, l2 (light_rec), l3 (light_rec), u4
    };
    const Case kCases[] = {
        {true, true, {true, false, true, true, false}},
        // Without a light only the frame's own lighting is left on, for
        // the light_rec object that meets it first.
        {true, false, {true, false, false, false, false}},
        {false, true, {false, false, false, false, false}},
        {false, false, {false, false, false, false, false}},
    };
    for (const Case& c : kCases) {
        // Declared before the tree, so it is destroyed after it; the lamp removes its light from
        // this list in its destructor.
        cSceneLightList lights;
        cScreenView screen(lights);
        cGameObject root("root", nullptr);
        const char* const names[] = {"l0", "u1", "l2", "l3", "u4"};
        for (int i = 0; i < 5; ++i) {
            auto* probe = new cDrawProbe(names[i], &root);
            // Distinct sort values fix the draw order, so each recorded value can be matched with
            // its probe. Lit and unlit probes alternate, which makes the lighting switch back and
            // forth within a frame.
            probe->SetSort(i);
            probe->GetProperties().SetFlag(PF_LIGHT_REC, names[i][0] == 'l');
        }
        auto* lamp = new cLightProbe("lamp", &root, lights);
        // Puts the lamp ahead of the five probes in the draw. Its own record is filtered out
        // below, since it is a probe as well.
        lamp->SetSort(-1);
        lamp->GetProperties().SetVisible(c.lightShown);
        root.UpdateWorld(true, true);

        g_drawn.clear();
        // Set just before the draw, because the frame takes the lighting it finds as its own
        // setting and returns to it at the end.
        GetGraphics()->SetLighting(c.frameLighting);
        screen.Render(&root);

        std::vector<bool> lit;
        for (const sDrawn& drawn : g_drawn)
            if (drawn.name != "lamp")
                lit.push_back(drawn.lighting);
        EXPECT_EQ(lit, c.lit) << c.frameLighting << c.lightShown;
        // The lamp's light follows its visibility in all rows, including those where the frame's
        // lighting is off.
        EXPECT_EQ(lamp->light.IsEnabled(), c.lightShown);
        EXPECT_EQ(GetGraphics()->GetLighting(), c.frameLighting) << "restored after the frame";
        EXPECT_EQ(screen.GetFrameLighting(), c.frameLighting);
    }
}

TEST_F(ScreenViewDrawTest, LightsFollowTheirObjectsFrameByFrame) {
    cSceneLightList lights;
    cScreenView screen(lights);
    cGameObject root("root", nullptr);
    auto* lamp = new cLightProbe("lamp", &root, lights);
    root.UpdateWorld(true, true);

    screen.Render(&root);
    EXPECT_TRUE(lamp->light.IsEnabled());
    // No UpdateWorld follows, so hiding the lamp has to work through the next walk alone: it does
    // not reach the lamp, the light is not marked, and the frame switches it off.
    lamp->GetProperties().SetVisible(false);
    screen.Render(&root);
    EXPECT_FALSE(lamp->light.IsEnabled());
    // The count is shared by all lights, so this also shows that no other light was left enabled.
    EXPECT_EQ(cLightState::GetEnabledCount(), 0);
}

// The sort can separate an object from the camera it was collected under. The draw therefore has
// to go by the camera stored in each entry, not by the camera object drawn last.
TEST_F(ScreenViewDrawTest, CamerasAreAppliedWhenTheyChangeBetweenEntries) {
    cSceneLightList lights;
    cScreenView screen(lights);
    cViewTransform start, elsewhere;
    cGameObject root("root", nullptr);
    auto* a = new cDrawProbe("a", &root);
    auto* cam1 = new cCameraProbe("cam1", &root);
    auto* b = new cDrawProbe("b", cam1);
    auto* c = new cDrawProbe("c", cam1);
    auto* cam2 = new cCameraProbe("cam2", &root);
    auto* d = new cDrawProbe("d", cam2);
    // Draw order: a, cam1, b, cam2, d, c; b applies another view while it
    // draws, which c, drawn later with cam1 again, must not inherit.
    a->SetSort(0);
    // These values pull c away from its neighbour b: the walk meets c before cam2, but it is drawn
    // last, after d. It must get cam1's view back although cam2's was applied in between.
    cam1->SetSort(1);
    b->SetSort(2);
    cam2->SetSort(3);
    d->SetSort(4);
    c->SetSort(5);
    b->applyOnDraw = &elsewhere;
    root.UpdateWorld(true, true);

    // With no view current at the start, a can report the starting view only if the draw has
    // applied it.
    GetGraphics()->SetCurrentViewTransform(nullptr);
    RenderList list;
    screen.DrawList(&root, list, &start);
    std::vector<std::pair<std::string, const cViewTransform*>> seen;
    for (const sDrawn& drawn : g_drawn)
        seen.emplace_back(drawn.name, drawn.view);
    const std::vector<std::pair<std::string, const cViewTransform*>> expected = {
        {"a", &start},         {"cam1", &cam1->view}, {"b", &cam1->view},
        {"cam2", &cam2->view}, {"d", &cam2->view},    {"c", &cam1->view}};
    EXPECT_EQ(seen, expected);

    // Consecutive entries with the same camera do not apply it again.
    g_drawn.clear();
    // The order is now d, b, c, cam2, cam1, a. b and c carry the same camera and stand next to
    // each other, so the view that b applies while drawing is still current when c is drawn. The
    // draw compares with the previous entry's camera, not with the view that is actually current.
    a->SetSort(10);
    d->SetSort(1);
    b->SetSort(2);
    c->SetSort(3);
    cam2->SetSort(4);
    cam1->SetSort(5);
    RenderList again;
    screen.DrawList(&root, again, nullptr);
    ASSERT_EQ(g_drawn.size(), 6u);
    EXPECT_EQ(g_drawn[0].name, "d");
    EXPECT_EQ(g_drawn[1].name, "b");
    EXPECT_EQ(g_drawn[2].name, "c");
    EXPECT_EQ(g_drawn[2].view, &elsewhere) << "c follows b with the same camera";
}

// Two entries in every frame show that the list is emptied before it is filled; without that, the
// second frame would hold four. The unchanged address shows that refilling it allocates no new
// storage.
TEST_F(ScreenViewDrawTest, FrameListIsReservedOnceAndRefilledEachFrame) {
    cSceneLightList lights;
    cScreenView screen(lights);
    EXPECT_GE(screen.GetFrameList().capacity(), cScreenView::kReservedEntries);
    cGameObject root("root", nullptr);
    new cDrawProbe("a", &root);
    new cDrawProbe("b", &root);
    root.UpdateWorld(true, true);
    // Taken from the first frame, so the comparison means something from the second frame on.
    const sRenderEntry* storage = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        screen.Render(&root);
        EXPECT_EQ(screen.GetFrameList().size(), 2u);
        if (frame == 0)
            storage = screen.GetFrameList().data();
        EXPECT_EQ(screen.GetFrameList().data(), storage);
    }
}

TEST_F(ScreenViewDrawTest, ObjectManagerDrawsItsTree) {
    cObjectManager* manager = GetObjectManager();
    // One probe hangs below the manager's camera and the other below its root, and the sort values
    // decide which is drawn first. Both appearing shows that a single draw covers both places.
    auto* probe = new cDrawProbe("probe", manager->GetCamera());
    probe->SetSort(1);
    auto* first = new cDrawProbe("first", manager->GetRoot());
    first->SetSort(0);
    manager->GetRoot()->UpdateWorld(true, true);
    manager->Render();
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].name, "first");
    EXPECT_EQ(g_drawn[1].name, "probe");

    g_drawn.clear();
    RenderList list;
    // Starting at the camera leaves out the probe below the root. This draw uses the test's own
    // list and no starting camera.
    manager->RenderSubtree(manager->GetCamera(), list, nullptr);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].name, "probe");
}

}  // namespace
