// The hidden-object manager and its single-text and spirits controls: the
// control table and the lists it refuses, the found flow's depth rule and a
// held item, the found effects' depths, what a start of the lists keeps and
// drops, the developer's F3, completion, the single-text sentence and the
// spirits scene's inventory and completion.

#include "game/panel/IspyManager.h"

#include "engine/app/Input.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryManagerBase.h"
#include "game/panel/SingleTextIspyControl.h"
#include "game/panel/SpiritsIspyControl.h"
#include "game/state/IspyRecord.h"
#include "tests/game/panel/IspyTestScene.h"
#include "tests/support/LogCapture.h"

#include <map>

namespace {

// The platform's key code of F3 (SDL scancode, the USB HID usage id).
constexpr int kScanF3 = 60;

// An inventory that answers a held item and counts what the spirits control asks.
class cTestInventory : public cInventoryManagerBase {
public:
    using cInventoryManagerBase::cInventoryManagerBase;
    // An empty name means an empty hand, which is what lets the manager's click handling go on to
    // the objects.
    std::string GetSelectedName() override { return held; }
    // Really empties the hand besides counting, so a test can check both the call and its effect.
    void Deselect() override {
        held.clear();
        ++deselects;
    }
    void Activate() override { ++activations; }
    // Only counted; nothing is read from the profile.
    void RestoreFromProfile() override { ++restores; }
    std::string held;
    int deselects = 0;
    int activations = 0;
    int restores = 0;
};

// The manager over the test's panel tree, with the panel's switches and
// inventories played by the test.
class cTestIspyManager : public cIspyManager, public cInventoryHost {
public:
    // Both inventories get this object as their host while it is still being built. Members are
    // initialised in the order of their declaration, so root is set before either of them is
    // constructed.
    explicit cTestIspyManager(cGameObject* panelRoot)
        : cIspyManager(nullptr), root(panelRoot), own(*this), spirits(*this) {}
    cGameObject* GetPanelRoot() override { return root; }
    // Records the request and ignores both float arguments: a switch takes effect at once, with no
    // animation to wait for.
    void SwitchPanel(ePanelType type, float, float) override { switches.push_back(type); }
    // The last switch decides what is shown, and before the first one it is the inventory. Tests
    // can therefore set up a shown panel by writing to switches directly.
    ePanelType GetShownPanelType() const override {
        return switches.empty() ? PANEL_TYPE_INVENTORY : static_cast<ePanelType>(switches.back());
    }
    cInventoryManagerBase* GetInventoryManager() override { return current; }
    // Only the flag matters here. The inventory made current is also what GetInventoryManager
    // returns from then on, so tests read current to see which one is in use.
    cInventoryManagerBase* UseSpiritsInventory(cLocationForm*, bool use) override {
        current = use ? static_cast<cInventoryManagerBase*>(&spirits) : &own;
        return current;
    }
    cGameObject& GetInventoryForm() override { return *root; }
    // There is no cursor in these tests, so code that asks for one gets null.
    cCursorManager* GetInventoryCursor() override { return nullptr; }

    cGameObject* root;
    cTestInventory own;
    cTestInventory spirits;
    cInventoryManagerBase* current = &own;
    // The history of panel switches, oldest first. Tests compare the whole list, so a switch too
    // many fails as surely as a missing one.
    std::vector<int> switches;
};

using IspyManagerTest = IspyTest;

TEST_F(IspyManagerTest, TheFactoryKnowsThreeTypesAndUnknownListsAreRefused) {
    cTestIspyManager manager(m_panelRoot.get());
    const cIspyControlFactory& factory = manager.GetFactory();
    // The index is the place in the factory's table, and -1 stands for an unknown name. Create
    // accepts that -1 and returns null, so a caller can pass on the result of FindIndex unchecked.
    const std::pair<const char*, int> types[] = {
        {"text", 0}, {"single_text", 1}, {"spirits", 2}, {"bogus", -1}};
    for (const auto& [name, index] : types)
        EXPECT_EQ(factory.FindIndex(name), index) << name;
    EXPECT_EQ(factory.Create(-1, "hall", &manager), nullptr);

    struct sRefusal {
        const char* type;
        const char* logged;
    };
    // No "spirits_panel" in the test's panel: logged, not fatal, and no
    // control is kept without its panel.
    const sRefusal refusals[] = {
        {"bogus", "Ispy list \"hall\": unknown list type \"bogus\""},
        {"spirits", "\"spirits_panel\" object NOT FOUND in game_panel."},
    };
    for (const sRefusal& refusal : refusals) {
        cLogCapture log;
        // Without this the record of the previous type would still be in the profile when the next
        // list starts.
        m_world.profile.m_ispyRecords.clear();
        AddRecord({"cup"}, refusal.type);
        manager.StartList(m_hall, true);
        // A click and an update with no control at all must pass without effect, since a refused
        // list leaves the manager in just that state.
        manager.HandleClick(nullptr, true);
        manager.Update(0.1f);
        EXPECT_TRUE(manager.GetControls().empty()) << refusal.type;
        EXPECT_TRUE(log.Contains(refusal.logged)) << refusal.type;
        EXPECT_FALSE(manager.IsListComplete("hall", false));
    }
}

TEST_F(IspyManagerTest, AClickFindsTheListedObjectUnlessSomethingNearerOrAHeldItemTakesIt) {
    auto* front = new cGameObject("front", m_hall->GetSceneRoot());
    cMatrix atFront;
    // A smaller z is nearer to the viewer: 5 puts this object in front of the cup at 10.
    atFront.SetTranslation(0.0f, 0.0f, 5.0f);
    front->GetTransform().SetLocalMatrix(atFront);
    struct sCase {
        // The hovered object takes the click only if it is strictly nearer than the listed one.
        // The lamp at the cup's own depth of 10 and the key behind it at 20 let the cup be found;
        // the front object at 5 does not. A held item stops the find even with nothing hovered.
        const char* hovered;  // null: nothing hovered
        const char* held;
        bool found;
    };
    // "cup" lies at depth 10, "lamp" at 10, "key" at 20, "front" at 5.
    const sCase cases[] = {
        {nullptr, "", true}, {"cup", "", true},    {"lamp", "", true},
        {"key", "", true},   {"front", "", false}, {nullptr, "shell", false},
    };
    // A find flies the cup's shadow out of the scene: each case puts it back.
    std::map<std::string, cGameObject*> objects;
    // The pointers are taken before the first find, because afterwards the shadow is no longer at
    // the path where Find looks for it.
    for (const char* name : {"cup", "cup_sh", "lamp", "key", "front"})
        objects[name] = Find(name);
    const cMatrix shadowAt = objects["cup_sh"]->GetTransform().GetLocalMatrix();
    for (const sCase& c : cases) {
        objects["cup_sh"]->GetNode().SetParent(m_hall->GetSceneRoot(), false);
        // The local matrix is set after the change of parent, so the shadow returns to its
        // starting place whatever its flight did to it.
        objects["cup_sh"]->GetTransform().SetLocalMatrix(shadowAt);
        // A find hides the object, so the whole scene is shown again before the next case.
        ShowTree(m_hall->GetSceneRoot());
        m_world.profile.m_ispyRecords.clear();
        cIspyRecord& record = AddRecord({"cup"});
        // A new manager for each case starts without controls, so nothing is left bound to the
        // record just cleared.
        cTestIspyManager manager(m_panelRoot.get());
        manager.own.held = c.held;
        manager.StartList(m_hall, false);
        MakeClickable(objects["cup"]);
        AimMouse();
        manager.HandleClick(c.hovered ? objects[c.hovered] : nullptr, true);
        const std::string label = std::string(c.hovered ? c.hovered : "-") + "/" + c.held;
        // The manager's answer and the record must agree: a refused click may not mark the cup as
        // found.
        EXPECT_EQ(manager.WasFoundThisPass(), c.found) << label;
        EXPECT_EQ(record.m_objects["cup"].found, c.found) << label;
        // The answer holds for one pass: HandleClick without a press resets it even after a
        // successful find.
        manager.HandleClick(nullptr, false);
        EXPECT_FALSE(manager.WasFoundThisPass()) << "a pass without a press finds nothing";
    }
}

TEST_F(IspyManagerTest, FoundEffectsStackInFrontOfTheSceneNewestNearest) {
    m_folder.WriteFile("ispy_item_found.rscene", R"(<scene><object name="spark"/></scene>)");
    // The folder is taken out and added again so that the resource manager takes in the scene file
    // just written.
    GetResourceManager()->RemoveFile(m_folder.Path());
    GetResourceManager()->AddFile(m_folder.Path());
    AddRecord({"cup", "key"});
    cTestIspyManager manager(m_panelRoot.get());
    manager.StartList(m_hall, false);
    MakeClickable(Find("cup"));
    MakeClickable(Find("key"));
    AimMouse();
    manager.HandleClick(nullptr, true);
    // Each click finds one object, so two clicks are needed for the two effects; the mouse is
    // aimed again before the second.
    AimMouse();
    manager.HandleClick(nullptr, true);
    ASSERT_EQ(manager.GetEffects().size(), 2u);
    // The effects join the location with the next update.
    GetObjectManager()->Update(0.0f);
    // The first effect lies at z = -850 and the next 10 units nearer at -860, so a new effect is
    // drawn over the older one.
    const std::vector<cVector3> expected = {{-300, 0, -850}, {100, 0, -860}};
    for (size_t i = 0; i < 2; ++i) {
        const cVector3 at = manager.GetEffects()[i]->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, expected[i].x);
        EXPECT_FLOAT_EQ(at.z, expected[i].z);
    }
    manager.CloseList(m_hall);
    EXPECT_TRUE(manager.GetEffects().empty());
    EXPECT_TRUE(manager.GetControls().empty());
    EXPECT_NE(m_world.profile.FindIspy("hall"), nullptr) << "closing keeps the record";
}

TEST_F(IspyManagerTest, AStartOutsideTheSceneOnlyRebindsAndDropsControlsWhoseRecordWent) {
    cLogCapture log;
    AddRecord({"cup"});
    cTestIspyManager manager(m_panelRoot.get());
    manager.StartList(m_hall, true);
    ASSERT_EQ(manager.GetControls().size(), 1u);
    EXPECT_FLOAT_EQ(manager.GetControls()[0]->GetPanelDelay(), cIspyManager::kPanelDelay);
    EXPECT_EQ(manager.GetControls()[0]->GetEntries().size(), 1u);

    // A name joins the list: the yard, which the list is bound to now, lacks it.
    m_world.profile.FindIspy("hall")->m_objects["key"].locationName = "yard";
    auto* yard = new cLocationForm("yard", GetObjectManager()->GetRoot());
    manager.StartList(yard, false);
    ASSERT_EQ(manager.GetControls().size(), 1u);
    EXPECT_EQ(manager.GetControls()[0]->GetListName(), "hall");
    // The new name was looked for in the yard and not found, so it is logged and gets no entry,
    // while the cup's entry stays.
    EXPECT_EQ(manager.GetControls()[0]->GetEntries().size(), 1u);
    EXPECT_TRUE(log.Contains("Ispy object \"key\" not found in \"yard\""));

    m_world.profile.m_ispyRecords.clear();
    // The control has outlived its record; the next start notices this and drops it.
    manager.StartList(yard, false);
    EXPECT_TRUE(manager.GetControls().empty());
}

TEST_F(IspyManagerTest, AListLeftUnfinishedLowersItsPanelAndKeepsItsRecord) {
    AddRecord({"cup", "key"});
    cTestIspyManager manager(m_panelRoot.get());
    manager.StartList(m_hall, false);
    ASSERT_EQ(manager.switches, std::vector<int>{PANEL_TYPE_ISPY});
    // Set in the record directly, without a click, so that one of two objects counts as found and
    // the list is still incomplete.
    m_world.profile.FindIspy("hall")->m_objects["cup"].found = true;

    // The close-up is left (a click beside it, Escape, a switch) half done.
    manager.CloseList(m_hall);
    EXPECT_TRUE(manager.GetControls().empty());
    EXPECT_EQ(manager.switches, (std::vector<int>{PANEL_TYPE_ISPY, PANEL_TYPE_INVENTORY}));
    const cIspyRecord* record = m_world.profile.FindIspy("hall");
    ASSERT_NE(record, nullptr) << "the list goes on at the next visit";
    // Closing changes only the opened mark; the found cup stays in the record for the next visit.
    EXPECT_FALSE(record->m_opened) << "a save now does not raise it again";

    // A location without a list shown under a list panel that nothing
    // holds (an older save) lowers it; under the inventory it changes nothing.
    auto* yard = new cLocationForm("yard", GetObjectManager()->GetRoot());
    manager.StartList(yard, false);
    EXPECT_EQ(manager.switches.size(), 2u);
    // Writing the history by hand makes the list panel the shown one while no control exists.
    manager.switches = {PANEL_TYPE_ISPY};
    manager.StartList(yard, false);
    EXPECT_EQ(manager.switches, (std::vector<int>{PANEL_TYPE_ISPY, PANEL_TYPE_INVENTORY}));
}

TEST_F(IspyManagerTest, F3CompletesTheListsOnlyInDeveloperMode) {
    for (const bool developer : {false, true}) {
        // Developer mode is off until switched on.
        if (cCheatSettings::IsCreated())
            delete cCheatSettings::Instance();
        if (developer)
            GetCheatSettings()->SetCheatMode(true, false, false);
        m_world.profile.m_ispyRecords.clear();
        AddRecord({"cup", "key"});
        cTestIspyManager manager(m_panelRoot.get());
        manager.StartList(m_hall, false);
        EXPECT_FALSE(manager.IsListComplete("hall", true));
        cInput* input = GetInput();
        // The press is queued first and becomes visible to the game with the input's Update, so
        // HandleClick must come after both.
        input->OnKey(kScanF3, true);
        input->Update(0.0f);
        // F3 is read in the same pass as the clicks, even with no mouse press; this is the call
        // that completes the list.
        manager.HandleClick(nullptr, false);
        input->OnKey(kScanF3, false);
        input->Update(0.0f);
        EXPECT_EQ(manager.IsListComplete("hall", true), developer);
        // A list name without a control or record is not complete, not even after F3 in developer
        // mode.
        EXPECT_FALSE(manager.IsListComplete("ghost", false));
    }
    // Key state and developer mode both live in singletons that outlast the test, so both are
    // deleted.
    delete cInput::Instance();
    delete cCheatSettings::Instance();
}

TEST_F(IspyManagerTest, AListNoControlShowsIsNeverComplete) {
    cIspyRecord& record = AddRecord({"cup"});
    record.m_objects["cup"].found = true;
    cTestIspyManager manager(m_panelRoot.get());
    // The record alone says that everything is found, but the answer comes from the controls, and
    // none is open yet. Starting the list makes the same record count.
    EXPECT_FALSE(manager.IsListComplete("hall", false));
    manager.StartList(m_hall, false);
    EXPECT_TRUE(manager.IsListComplete("hall", false));
}

TEST_F(IspyManagerTest, TheSingleTextSentenceShowsTheNumberLeft) {
    const std::string texts = R"(<texts><group><group name="texts">
  <group name="default">
    <group name="one"><phrase name="one" text="Find %1 things, %1!"/></group>
    <group name="two"><phrase name="two" text="Find the things"/></group>
    <group name="hall"><phrase name="hall" text="%1 left"/></group>
  </group>
  <group name="vx"><group name="three"><phrase name="three" text="Left: %1"/></group></group>
</group></group></texts>)";
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(texts.data(), texts.size(), "texts"));
    ASSERT_TRUE(GetTextManager()->Load(&document.GetRoot(), ""));
    struct sCase {
        const char* list;
        int left;
        const char16_t* sentence;
    };
    // Only the first %1 is replaced, so "one" keeps its second. A text without %1 gets the number
    // in brackets after it, as with "two". "three" has its text in the "vx" group alone and is
    // found there, "none" gets a notice and a plain count, and a negative number is shown as 0.
    const sCase cases[] = {
        {"one", 5, u"Find 5 things, %1!"},  {"two", 5, u"Find the things (5)"},
        {"three", 4, u"Left: 4"},           {"none", 5, u"<Here text_id \"none\", check WDL>\n5 items left"},
        {"one", -2, u"Find 0 things, %1!"},
    };
    for (const sCase& c : cases) {
        // The sentence depends on the list's name and the number passed in, so the control needs
        // no record and is never opened.
        cSingleTextIspyControl control(c.list, &m_host);
        EXPECT_EQ(control.MakeSentence(c.left), c.sentence) << c.list << " " << c.left;
    }

    // A find pulses in place and the number drops at once.
    AddRecord({"cup", "key"}, "single_text");
    cTestIspyManager manager(m_panelRoot.get());
    manager.StartList(m_hall, false);
    cGameObject* description = m_panelRoot->GetNode().FindDescendant("description");
    // The text "%1 left" is filled with the two objects not yet found.
    EXPECT_EQ(description->GetProperties().GetByName("text"), "2 left");
    MakeClickable(Find("cup"));
    AimMouse();
    manager.HandleClick(nullptr, true);
    ASSERT_TRUE(manager.WasFoundThisPass());
    // The two short updates run the pulse while the text is read, so the number has fallen without
    // waiting for the effects to end.
    manager.Update(0.05f);
    manager.Update(0.05f);
    EXPECT_EQ(description->GetProperties().GetByName("text"), "1 left");
}

TEST_F(IspyManagerTest, ASpiritsSceneRunsOnItsInventoryAndEndsOnlyWhenFinished) {
    // The spirits control needs a panel object of this name; the factory test leaves it out and
    // gets a refusal.
    new cGameObject(SpiritsIspyControl::kPanelName, m_panelRoot.get());
    AddRecord({"cup"}, "spirits");
    cTestIspyManager manager(m_panelRoot.get());
    manager.StartList(m_hall, true);
    ASSERT_EQ(manager.GetControls().size(), 1u);
    cIspyControl& control = *manager.GetControls()[0];
    // Starting the list swaps the inventory, then activates it and fills it from the profile, once
    // each.
    EXPECT_EQ(manager.current, &manager.spirits);
    EXPECT_EQ(manager.spirits.activations, 1);
    EXPECT_EQ(manager.spirits.restores, 1);
    EXPECT_EQ(manager.switches, std::vector<int>{PANEL_TYPE_SPIRITS});
    // For an ordinary list this one found object would complete it; a spirits scene does not look
    // at the record.
    m_world.profile.FindIspy("hall")->m_objects["cup"].found = true;
    EXPECT_FALSE(control.IsComplete(true)) << "whatever the record holds";
    EXPECT_FALSE(manager.IsListComplete("hall", true));

    // Something is held when the scene closes. It must be put down before the panel's own
    // inventory returns, or the spirits' inventory would keep it in hand.
    manager.spirits.held = "ghost_1";
    manager.CloseList(m_hall);
    EXPECT_TRUE(manager.GetControls().empty());
    EXPECT_EQ(manager.current, &manager.own);
    EXPECT_EQ(manager.spirits.deselects, 1);
    EXPECT_TRUE(manager.spirits.held.empty());
    EXPECT_EQ(manager.switches, (std::vector<int>{PANEL_TYPE_SPIRITS, PANEL_TYPE_INVENTORY}));

    SpiritsIspyControl finished("hall", &manager);
    // Opening does not complete the scene; Finish is the call that does.
    finished.Open();
    EXPECT_FALSE(finished.IsComplete(false));
    finished.Finish();
    EXPECT_TRUE(finished.IsComplete(false));
}

}  // namespace
