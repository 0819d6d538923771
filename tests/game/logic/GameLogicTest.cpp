// The interaction logic of a location: which object the mouse is over, the
// click path the scripts see, the cursor taken from the running state's hint
// tree, clicks that nothing answered, missed clicks in hidden-object scenes
// and events raised into the location's record.

#include "game/logic/GameLogic.h"

#include "engine/app/Input.h"
#include "core/Matrix.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/DelayManager.h"
#include "game/logic/DialogRole.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/script/CommandFactory.h"
#include "game/script/ScriptCache.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/script/ScriptRunCommands.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// What the location asked of the screen around it.
class cRecordingScreenRoles : public cScreenFlowRole, public cInventoryRole, public cCursorRole {
public:
    // An empty name stands for no item held, so a test puts an item in the heroine's hand or takes
    // it away by setting "item" alone.
    bool HasSelectedItem() override { return !item.empty(); }
    std::string GetSelectedName() override { return item; }
    // The two parts are joined with a colon, so a wrong click comes out as, for example,
    // "special:wrong3". The tests compare against this joined form.
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override {
        phrases.push_back(dialog + ":" + textId);
    }
    void RequestCursor(const std::string& name) override { cursors.push_back(name); }

    std::string item;
    std::vector<std::string> phrases;
    std::vector<std::string> cursors;
};

// Takes this frame's click when it was on the object named by "target", the
// way a click condition of a script does.
class cTakeClickCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_take_click";
    void Start() override {}
    // Reads the click path while the logic's own update is running, because the path is empty
    // again once that update returns. A host that is not a location gives a null cast and takes
    // nothing. The check for an empty target matters: without it a command with no target would
    // match the empty path of a frame without a click and consume a click that never happened.
    eCommandCode Update() override {
        auto* location = dynamic_cast<cLocationForm*>(GetHost());
        if (location && !m_target.empty() && location->GetLogic().GetClickPath() == m_target)
            location->GetLogic().SetClickConsumed();
        return eCommandCode::Done;
    }
    const char* GetKeyword() const override { return kKeyword; }
    // A missing "target" reads as an empty string, which Update treats as matching nothing. The
    // base class parses the same element afterwards and its answer decides whether the command is
    // accepted.
    bool Parse(const cXmlNode& element) override {
        m_target = GetXmlAttribute(&element, "target", "");
        return cCommand::Parse(element);
    }

private:
    std::string m_target;
};

// Offers the use of an item on the object named by "target": a step the
// hint tree reports, and so a place a star marks.
class cOfferUseCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_offer_use";
    void Start() override {}
    // Does not report itself done, so the offered step stays open however many frames a test runs.
    eCommandCode Update() override { return eCommandCode::NotExecuted; }
    const char* GetKeyword() const override { return kKeyword; }
    bool Parse(const cXmlNode& element) override {
        m_target = GetXmlAttribute(&element, "target", "");
        return cCommand::Parse(element);
    }
    // Adds one leaf below the node it is given. A Use step counts without children of its own,
    // whereas a Click needs a child to lead somewhere, so this leaf is enough for one star.
    void CollectHints(cHintNode& node) override {
        node.AppendChild(eHintKind::Use, m_target, "", "", cVector3(0.0f, 0.0f, 0.0f));
    }

private:
    std::string m_target;
};

// Stands in for a dialog that is about to start.
class cPendingDialog : public cOverlay {
public:
    bool IsOverlayOpen() const override { return true; }
};

// A conversation whose buttons are or are not under the mouse.
class cButtonsDialog : public cDialogRole {
public:
    bool IsMouseOverConversation() const override { return overButtons; }
    bool overButtons = false;
};

// Opens the protected state the hover would set, so the cursor rules can be
// read against hint trees written by hand.
class cHoverLogic : public cGameLogic {
public:
    using cGameLogic::cGameLogic;
    // Writes the path as the hover getter reports it, without the closing dot that GetScriptPath
    // leaves. No ray, shape or frame is involved, so a case can name any object, even one the
    // scene does not have.
    void SetHoverPath(const std::string& path) { m_hoverPath = path; }
};

cHintNode Node(eHintKind kind, const std::string& target) {
    return cHintNode(kind, target, "", "", cVector3(0.0f, 0.0f, 0.0f));
}

class GameLogicTest : public ::testing::Test {
protected:
    // The order matters. Commands are registered before the scripts that use them are handed over,
    // and the roles, scene type, files and scripts are all in place before the location is built,
    // since it must already have its scene when the constructor returns.
    void SetUp() override {
        RegisterTestCommands();
        RegisterTestCommand<cTakeClickCmd>();
        RegisterTestCommand<cOfferUseCmd>();
        InstallRole<cScreenFlowRole>(&roles);
        InstallRole<cInventoryRole>(&roles);
        InstallRole<cCursorRole>(&roles);
        RegisterSceneResourceType();
        m_folder.WriteFile("data/hall.rscene", "<scene><object name=\"room\"/></scene>");
        m_folder.WriteFile("data/pier.rscene", "<scene><object name=\"crate\"/></scene>");
        // The star over an active area: a plain object is enough to count.
        m_folder.WriteFile("data/active_area_star.rscene", "<scene><object name=\"sparkle\"/></scene>");
        // A relative path: it resolves inside the temporary folder because the fixture has already
        // made that folder the current one.
        GetResourceManager()->AddFile("data");
        cScriptCache::Get()->Clear();
        // This script takes clicks on the door and no other object, which lets a test compare a
        // click that was answered with one that was not.
        cScriptCache::Get()->AddScript(
            "hall",
            *ParseScriptText("<script><a name=\"startup\"><test_take_click target=\"door\"/></a></script>"));
        cScriptCache::Get()->AddScript(
            "pier",
            *ParseScriptText("<script><a name=\"startup\"><test_offer_use target=\"crate\"/></a></script>"));
        // The ray starts at z = -50 and runs towards positive z, so a smaller z is nearer. The
        // shared box reaches 5 to either side of its object: at z = 0 it is entered at -5, after
        // 45 units, and at z = -2 it is entered at -7, after 43.
        GetObjectManager()->SetPickRay(0.0f, 0.0f, -50.0f, 0.0f, 0.0f, 100.0f);
        form = new cLocationForm("hall", GetObjectManager()->GetRoot());
        ASSERT_TRUE(form->HasScene());
        ASSERT_TRUE(form->Init());
        form->GetProperties().SetVisible(true);
    }
    // The form goes first, while the object tree, the scripts and the roles it may use still
    // exist. The roles are then withdrawn before the fixture member behind them is destroyed.
    // Deleting the singletons keeps one test's objects and input out of the next; the next fixture
    // asks for the input service again, so no old pointer is carried over.
    void TearDown() override {
        delete form;
        cScriptCache::Get()->Clear();
        UninstallRole<cScreenFlowRole>(&roles);
        UninstallRole<cInventoryRole>(&roles);
        UninstallRole<cCursorRole>(&roles);
        delete cInput::Instance();
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // A visible, clickable object under the pick ray at depth z, below parent
    // (the scene root when null).
    cGameObject* AddTarget(const std::string& name, float z, cGameObject* parent = nullptr) {
        auto* object = new cGameObject(name, parent ? parent : form->GetSceneRoot());
        cMatrix local;
        // The depth is relative to the parent. A child given -2 below a parent at 0 ends at -2 in
        // the world, but below a parent at -2 it would end at -4.
        local.SetTranslation(0.0f, 0.0f, z);
        object->GetTransform().SetLocalMatrix(local);
        // One shape, a member of the fixture, serves every target. It has to outlive them, and
        // does, because TearDown deletes the object tree before the members are destroyed.
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        object->GetProperties().SetVisible(true);
        object->GetProperties().SetByName("click_enable", "true");
        return object;
    }
    // AddTarget sets only the local matrix, so this has to run after objects are placed or moved
    // and before anything is tested against the ray.
    void RefreshWorld() { UpdateWorldAll(GetObjectManager()->GetRoot()); }
    // One frame of the form's input and logic, with or without a press of
    // the left button.
    void Frame(bool press, float dt = 0.1f) {
        // The button state is set before the input service updates, so the press belongs to this
        // frame. World positions are brought up to date before the form and the hover look at
        // them, and the logic runs last, with the hover already settled. Tests that click play a
        // frame with the button up first, so that the press is a change and the hover is known
        // beforehand.
        input->OnMouseButton(eMouseButton::Left, press);
        input->Update(dt);
        RefreshWorld();
        form->OnPreInput();
        form->HandleInput();
        form->GetLogic().UpdateHover();
        form->GetLogic().Update(dt);
    }

    cFakeScriptWorld world;
    cRecordingScreenRoles roles;
    // The service the logic reads the press from.
    cInput* input = cInput::Get();
    cLocationForm* form = nullptr;

    cBoxShape m_shape{cBox(cVector3(-5.0f, -5.0f, -5.0f), cVector3(5.0f, 5.0f, 5.0f))};

private:
    cTempFolder m_folder;
    // Declared after the folder because it needs its path. Members are destroyed in reverse order,
    // so this one ends before the temporary folder does.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

TEST_F(GameLogicTest, TheNearestObjectWinsAndEqualDepthKeepsTheFirstFound) {
    struct sCase {
        float firstZ;
        float secondZ;
        bool secondInsideFirst;
        const char* expected;
    };
    const sCase kCases[] = {
        {0.0f, 0.0f, false, "first"},  // a tie: the root registered first stays
        {0.0f, -2.0f, false, "second"}, {-2.0f, 0.0f, false, "first"},
        {0.0f, 0.0f, true, "first"},  // a child at its parent's depth does not take over
        {0.0f, -2.0f, true, "second"},
    };
    for (const sCase& c : kCases) {
        cGameObject* first = AddTarget("first", c.firstZ);
        cGameObject* second = AddTarget("second", c.secondZ, c.secondInsideFirst ? first : nullptr);
        RefreshWorld();
        // The same pointer is passed through both calls, so the second object has to beat the
        // first one found. With equal depths it does not, and the order of the calls decides. When
        // the second object is inside the first, a single call is enough because the search goes
        // down into the children.
        cGameObject* best = nullptr;
        form->GetLogic().TestClickable(first, best);
        if (!c.secondInsideFirst)
            form->GetLogic().TestClickable(second, best);
        ASSERT_NE(best, nullptr) << c.expected;
        EXPECT_EQ(best->GetName(), c.expected) << c.firstZ << " " << c.secondZ << " " << c.secondInsideFirst;
        // Deleting the first object also deletes a child inside it, so the second is deleted
        // separately only when it stood beside the first. Clearing both keeps the next case from
        // finding objects of the same names.
        delete first;
        if (!c.secondInsideFirst)
            delete second;
    }
}

TEST_F(GameLogicTest, HiddenDisabledAndFadingObjectsAreNotUnderTheMouse) {
    // The three objects that must be passed over are all nearer than the plain one at depth 0 and
    // are tested before it. If one of them were accepted, it would stay the best and the plain
    // object could not win.
    cGameObject* hidden = AddTarget("hidden", -4.0f);
    hidden->GetProperties().SetVisible(false);
    cGameObject* disabled = AddTarget("disabled", -3.0f);
    disabled->GetProperties().SetByName("click_enable", "false");
    cGameObject* fading = AddTarget("fading", -2.0f);
    // The fade lasts one second and no time passes before the test, so it is still running when
    // the object is looked at.
    form->GetDelayManager().Fade(fading, false, false, 1.0f);
    cGameObject* plain = AddTarget("plain", 0.0f);
    RefreshWorld();
    cGameObject* best = nullptr;
    for (cGameObject* object : {hidden, disabled, fading, plain})
        form->GetLogic().TestClickable(object, best);
    EXPECT_EQ(best, plain);
}

TEST_F(GameLogicTest, AClickOnTheConversationsButtonsDoesNotReachTheSceneBelow) {
    cButtonsDialog dialog;
    // Declared after the dialog, so the role is withdrawn before the dialog it points to is
    // destroyed, even when a check ends the test early.
    cInstalledRole<cDialogRole> installed(&dialog);
    form->AddScriptableObject(AddTarget("shelf", 0.0f));
    struct sCase {
        bool overButtons;
        const char* path;
    };
    const sCase kCases[] = {{true, ""}, {false, "shelf"}};
    for (const sCase& c : kCases) {
        dialog.overButtons = c.overButtons;
        // The frame without a press also releases the button held down by the case before;
        // otherwise the second case would have no new press.
        Frame(false);
        Frame(true);
        EXPECT_EQ(form->GetLogic().GetLastClickPath(), c.path) << "over the buttons: " << c.overButtons;
        EXPECT_EQ(form->GetLogic().GetHoverPath(), c.path) << "over the buttons: " << c.overButtons;
    }
}

TEST_F(GameLogicTest, APuzzleIsHoveredOnlyWhenStrictlyNearerThanTheObjects) {
    form->AddScriptableObject(AddTarget("door", 0.0f));
    struct sCase {
        float puzzleZ;
        bool hovered;
    };
    // The door stands at depth 0. A puzzle at 0 ties and loses, one at -2 is nearer and wins, and
    // one at 2 lies behind the door. A tie therefore goes to the ordinary object.
    const sCase kCases[] = {{0.0f, false}, {-2.0f, true}, {2.0f, false}};
    for (const sCase& c : kCases) {
        auto* puzzle = new cHardcodeObject("valve", form->GetSceneRoot());
        cMatrix local;
        local.SetTranslation(0.0f, 0.0f, c.puzzleZ);
        puzzle->GetTransform().SetLocalMatrix(local);
        puzzle->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        puzzle->GetProperties().SetVisible(true);
        puzzle->GetProperties().SetByName("scriptable", "true");
        Frame(false);
        EXPECT_EQ(form->GetLogic().GetHoveredPuzzle() == puzzle, c.hovered) << c.puzzleZ;
        EXPECT_EQ(form->GetLogic().GetHoverPath(), c.hovered ? "valve" : "door") << c.puzzleZ;
        // The puzzle must leave the logic's set as it is deleted, because the next case runs a
        // frame over that set and would otherwise reach a dead object.
        delete puzzle;
        EXPECT_TRUE(form->GetLogic().GetPuzzles().empty()) << "a deleted puzzle leaves the set";
    }
}

TEST_F(GameLogicTest, APuzzleAtTheTopOfTheSceneStaysShownAndHoveredAfterAFreshStart) {
    // Built as the scene builds it: the puzzle registers as it is made,
    // then the location makes every top-level object scriptable, and the
    // fresh start logs the clickables' first state. An ordinary top-level
    // object without a tooltip starts hidden; the puzzle keeps its look.
    auto* puzzle = new cHardcodeObject("lock", form->GetSceneRoot());
    puzzle->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
    puzzle->GetProperties().SetVisible(true);
    // Placed at depth 2, behind the puzzle at 0, so the note could not take the hover even if it
    // stayed visible.
    cGameObject* plain = AddTarget("note", 2.0f);
    form->AddParentItem("");
    form->GetLogic().StartFresh();
    Frame(false);
    EXPECT_FALSE(plain->GetProperties().IsVisible()) << "a top-level object without a tooltip starts hidden";
    EXPECT_TRUE(puzzle->GetProperties().IsVisibleInTree()) << "the fresh start hid the puzzle";
    EXPECT_TRUE(puzzle->IsClickEnabled());
    EXPECT_EQ(form->GetLogic().GetHoveredPuzzle(), puzzle);
    delete puzzle;
}

TEST_F(GameLogicTest, TheHoverPathStartsAtTheNearestScriptableAncestor) {
    // A chain of its own, outside the fixture's scene. The path is worked out from the parents and
    // the "scriptable" property alone, so it needs no location, ray or world update.
    cGameObject root("root", nullptr);
    auto* shelf = new cGameObject("shelf", &root);
    auto* drawer = new cGameObject("drawer", shelf);
    auto* knob = new cGameObject("knob", drawer);
    struct sCase {
        cGameObject* scriptable;
        cGameObject* object;
        const char* expected;
    };
    const sCase kCases[] = {
        {shelf, knob, "shelf.drawer.knob."},
        {drawer, knob, "drawer.knob."},
        {knob, knob, "knob."},
        {shelf, shelf, "shelf."},
    };
    for (const sCase& c : kCases) {
        // Exactly one link of the chain is scriptable in a case, and the other two are switched
        // off explicitly so that nothing remains from the case before.
        for (cGameObject* object : {shelf, drawer, knob})
            object->GetProperties().SetByName("scriptable", object == c.scriptable ? "true" : "false");
        std::string path;
        // The function adds a dot after each name, the last included. With the shelf scriptable
        // the knob gives "shelf.drawer.knob."; with the knob itself scriptable, the names above it
        // are left out.
        cGameLogic::GetScriptPath(c.object, path);
        EXPECT_EQ(path, c.expected);
    }
}

TEST_F(GameLogicTest, FiveMissedClicksWithinTwoSecondsAreTooMany) {
    struct sCase {
        std::vector<float> times;
        bool penalised;
    };
    // What counts is how many clicks are younger than two seconds at the last one. With the last
    // at 2.0 the first has dropped out and four remain; at 1.99 all five count. In the final case,
    // six clicks one second apart, only those at 4.0 and 5.0 are left. The exact limit is tried
    // with halves, which a float holds without rounding.
    const sCase kCases[] = {
        {{0.0f, 0.4f, 0.8f, 1.2f, 1.6f}, true},  {{0.0f, 0.1f, 0.2f, 0.3f}, false},
        {{0.0f, 0.5f, 1.0f, 1.5f, 2.0f}, false},  // the first is exactly 2 s old: gone
        {{0.0f, 0.5f, 1.0f, 1.5f, 1.99f}, true}, {{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, false},
    };
    // Each case starts long after the last, so nothing of it is in the window.
    float start = 0.0f;
    for (const sCase& c : kCases) {
        start += 100.0f;
        // Each answer overwrites the one before, so a case is judged by its final click alone.
        bool last = false;
        for (float time : c.times)
            last = form->GetLogic().RegisterMissClick(start + time);
        EXPECT_EQ(last, c.penalised) << "case starting at " << start;
    }
}

TEST_F(GameLogicTest, TheCursorComesFromTheClickThatNamesTheHoveredObject) {
    struct sCase {
        const char* name;
        cHintNode tree;
        const char* hover;
        const char* item;
        const char* cursor;
        bool lens;
    };
    // Builds the node a click would report. Children are copied field by field through
    // AppendChild, down to the grandchildren.
    auto click = [](eHintKind kind, const char* target, std::vector<cHintNode> children) {
        cHintNode node = Node(kind, target);
        for (const cHintNode& child : children) {
            cHintNode& added = node.AppendChild(child.m_kind, child.m_target, "", "", child.m_position);
            for (const cHintNode& grandChild : child.GetChildren())
                added.AppendChild(grandChild.m_kind, grandChild.m_target, "", "", grandChild.m_position);
        }
        return node;
    };
    // Puts the click under an empty root, as the cursor search expects the steps below the state.
    // It copies the click and its direct children but nothing deeper, so a case with a third level
    // would lose it here.
    auto state = [](cHintNode inner) {
        cHintNode root;
        cHintNode& added = root.AppendChild(inner.m_kind, inner.m_target, "", "", inner.m_position);
        for (const cHintNode& child : inner.GetChildren())
            added.AppendChild(child.m_kind, child.m_target, "", "", child.m_position);
        return root;
    };
    // An action gives "finger" with empty hands and "hand" with an item held. A Use step needs no
    // children, but a click without them gives no cursor. A way out gives "down" even while the
    // key is held. Taking the item already held gives nothing, while with a different one held it
    // gives "hand". A Cursor child replaces the "finger" its neighbour would give, but only when
    // the click names the hovered object.
    const sCase kCases[] = {
        {"plain click", state(click(eHintKind::Click, "door", {Node(eHintKind::Action, "")})), "door", "",
         "finger", false},
        {"plain click, item held", state(click(eHintKind::Click, "door", {Node(eHintKind::Action, "")})),
         "door", "key", "hand", false},
        {"use", state(click(eHintKind::Use, "door", {})), "door", "key", "hand", false},
        {"click without children", state(click(eHintKind::Click, "door", {})), "door", "", "", false},
        {"another object", state(click(eHintKind::Click, "door", {Node(eHintKind::Action, "")})), "vase", "",
         "", false},
        {"close-up", state(click(eHintKind::Click, "desk", {Node(eHintKind::OpenSubLocAny, "desk_zoom")})),
         "desk", "", "lens", true},
        {"close-up of another object",
         state(click(eHintKind::Click, "desk", {Node(eHintKind::OpenSubLocAny, "z")})), "door", "", "",
         false},
        {"exit", state(click(eHintKind::Click, "exit", {Node(eHintKind::SwitchLocation, "exit")})), "exit",
         "key", "down", false},
        {"pick up", state(click(eHintKind::Click, "coin", {Node(eHintKind::Pickup, "coin")})), "coin", "",
         "hand", false},
        {"take the held item", state(click(eHintKind::Click, "box", {Node(eHintKind::TakeAndApply, "key")})),
         "box", "key", "", false},
        {"take another item", state(click(eHintKind::Click, "box", {Node(eHintKind::TakeAndApply, "key")})),
         "box", "coin", "hand", false},
        {"own cursor",
         state(
             click(eHintKind::Click, "door", {Node(eHintKind::Action, ""), Node(eHintKind::Cursor, "talk")})),
         "door", "", "talk", false},
        {"own cursor of another object",
         state(
             click(eHintKind::Click, "door", {Node(eHintKind::Action, ""), Node(eHintKind::Cursor, "talk")})),
         "vase", "", "", false},
    };
    for (const sCase& c : kCases) {
        // A new logic object for each case, so the lens mark of one cannot show up in the next.
        // The mark is read after GetCursorFromHint, which works it out together with the cursor.
        cHoverLogic logic(*form);
        logic.SetHoverPath(c.hover);
        roles.item = c.item;
        std::string cursor;
        logic.GetCursorFromHint(c.tree, cursor);
        EXPECT_EQ(cursor, c.cursor) << c.name;
        EXPECT_EQ(logic.IsLensHover(), c.lens) << c.name;
    }
}

TEST_F(GameLogicTest, ActiveAreasTurnedOffByTheHintTree) {
    cHintNode root;
    // Each returned reference is used before the root gets its next child, so the test does not
    // depend on earlier nodes staying where they are in memory.
    cHintNode& off = root.AppendChild(eHintKind::Click, "chest", "", "", cVector3());
    off.AppendChild(eHintKind::DisableActive, "", "", "", cVector3());
    cHintNode& ispy = root.AppendChild(eHintKind::Click, "table", "", "", cVector3());
    ispy.AppendChild(eHintKind::OpenSubLocAny, "table_ispy_zoom", "", "", cVector3());
    cHintNode& named = root.AppendChild(eHintKind::Use, "lock", "", "", cVector3());
    named.AppendChild(eHintKind::DisableHint, "lock_ring", "", "", cVector3());
    cHintNode& open = root.AppendChild(eHintKind::Click, "door", "", "", cVector3());
    open.AppendChild(eHintKind::Action, "", "", "", cVector3());
    root.AppendChild(eHintKind::DisableHint, "window", "", "", cVector3());
    root.AppendChild(eHintKind::DisableHint, "", "", "", cVector3());

    std::set<std::string> names;
    form->GetLogic().CollectDisabledActiveAreas(root, names);
    // The chest is named by the click around the DisableActive node, whose own target is empty.
    // The close-up adds its own name, not the table's. DisableHint adds its target whether it
    // stands under a step or directly under the root, and adds nothing when the target is empty.
    // The door's ordinary action turns nothing off.
    EXPECT_EQ(names, (std::set<std::string>{"chest", "table_ispy_zoom", "lock_ring", "window"}));
}

TEST_F(GameLogicTest, StarsMarkTheOfferedStepsButNotTheTurnedOffOnesOrTheWaysOut) {
    for (const char* name : {"door", "chest", "lock", "gate", "vase"})
        form->AddScriptableObject(AddTarget(name, 0.0f));
    cHintNode root;
    root.AppendChild(eHintKind::Click, "door", "", "", cVector3())
        .AppendChild(eHintKind::Action, "", "", "", cVector3());
    root.AppendChild(eHintKind::Click, "chest", "", "", cVector3())
        .AppendChild(eHintKind::DisableActive, "", "", "", cVector3());
    root.AppendChild(eHintKind::Use, "lock", "", "", cVector3());
    root.AppendChild(eHintKind::Click, "gate", "", "", cVector3())
        .AppendChild(eHintKind::SwitchLocation, "yard", "", "", cVector3());
    // A click that leads nowhere offers no step.
    root.AppendChild(eHintKind::Click, "vase", "", "", cVector3());

    std::set<std::string> excluded;
    form->GetLogic().CollectDisabledActiveAreas(root, excluded);
    form->GetLogic().ShowActiveAreas(root, excluded);
    std::set<std::string> starred;
    // A star is attached below the object it marks. These targets were made without children, so a
    // child now means a star.
    for (cGameObject* object : form->GetScriptableObjects())
        if (object->GetNode().GetChildCount() > 0)
            starred.insert(object->GetName());
    // The chest is in the excluded set, the gate leads to another location and the vase's click
    // has no child. The door's click has an action, and the lock's Use counts by itself, which
    // leaves two stars.
    EXPECT_EQ(starred, (std::set<std::string>{"door", "lock"}));
    EXPECT_EQ(form->GetActiveAreaStars().GetQueuedCount(), 2u);
}

TEST_F(GameLogicTest, EachFrameStarsTheRunningStateUnlessThePlayerIsAnExpertOrADialogComes) {
    struct sCase {
        const char* name;
        bool expert;
        bool dialog;
        size_t stars;
    };
    const sCase kCases[] = {
        {"plain", false, false, 1},
        {"expert", true, false, 0},
        {"dialog pending", false, true, 0},
    };
    for (const sCase& c : kCases) {
        world.profile.m_expertMode = c.expert;
        cPendingDialog dialog;
        if (c.dialog)
            RegisterOverlay(eOverlay::Dialog, &dialog);
        // A later start restores the threads saved by the one before and
        // runs a frame at once.
        auto* pier = new cLocationForm("pier", GetObjectManager()->GetRoot());
        ASSERT_TRUE(pier->Init()) << c.name;
        pier->GetLogic().Update(0.1f);
        pier->GetLogic().Update(0.1f);
        EXPECT_EQ(pier->GetActiveAreaStars().GetQueuedCount(), c.stars) << c.name;
        // Runs in every case, including those that registered nothing. It has to come before the
        // end of the loop body, where the dialog ceases to exist while the registry would still
        // hold its address.
        UnregisterOverlay(eOverlay::Dialog, &dialog);
        delete pier;
    }
    world.profile.m_expertMode = false;
}

TEST_F(GameLogicTest, AClickNothingTookWithAnItemHeldGetsAWrongClickPhrase) {
    form->AddScriptableObject(AddTarget("door", 0.0f));
    form->AddScriptableObject(AddTarget("vase", 0.0f));
    struct sCase {
        const char* target;  // the object moved under the mouse
        const char* item;
        bool press;
        bool wrongClick;
    };
    const sCase kCases[] = {
        {"door", "key", true, false},  // the script took the click
        {"vase", "key", true, true},
        {"vase", "", true, false},  // no item held: nothing to be wrong about
        {"vase", "key", false, false},
    };
    for (const sCase& c : kCases) {
        // Both objects lie at the same depth under the ray, so switching "click_enable" on for one
        // and off for the other is what decides which of them the mouse is over.
        for (const char* name : {"door", "vase"}) {
            cGameObject* object = form->GetSceneRoot()->GetNode().FindChild(name);
            ASSERT_NE(object, nullptr);
            object->GetProperties().SetVisible(true);
            object->GetProperties().SetByName("click_enable",
                                              std::string(name) == c.target ? "true" : "false");
        }
        roles.item = c.item;
        roles.phrases.clear();
        Frame(false);
        Frame(c.press);
        // The path is already empty when the frame returns, which is why the target is checked
        // through the last click path, the one that is kept.
        EXPECT_EQ(form->GetLogic().GetClickPath(), "") << "the click lives for one frame";
        if (c.press) {
            EXPECT_EQ(form->GetLogic().GetLastClickPath(), c.target);
        }
        // Stops the test on a wrong count, because the checks below read the first phrase and
        // there must be one.
        ASSERT_EQ(roles.phrases.size(), c.wrongClick ? 1u : 0u) << c.target << " " << c.item;
        if (c.wrongClick) {
            const std::string& phrase = roles.phrases.front();
            // "special:wrong" has 13 characters. The character after it is a number from 1 to 7,
            // and the test accepts any of them instead of expecting a particular phrase.
            EXPECT_EQ(phrase.substr(0, 13), "special:wrong") << phrase;
            const char number = phrase.back();
            EXPECT_TRUE(number >= '1' && number <= '7') << phrase;
        }
    }
}

TEST_F(GameLogicTest, AnItemUsedOnAHoveredPuzzleIsThePuzzlesAndNoWrongClick) {
    // A puzzle over a scriptable vase: the puzzle is nearer, so it takes the
    // hover and answers the click with the item by its own rules.
    form->AddScriptableObject(AddTarget("vase", 0.0f));
    auto* puzzle = new cHardcodeObject("plate", form->GetSceneRoot());
    puzzle->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
    cMatrix nearer;
    nearer.SetTranslation(0.0f, 0.0f, -1.0f);
    puzzle->GetTransform().SetLocalMatrix(nearer);
    puzzle->GetProperties().SetVisible(true);
    roles.item = "burner";
    roles.phrases.clear();
    Frame(false);
    Frame(true);
    // The puzzle was not made scriptable here, so its path may begin with the name of an ancestor.
    // Only the end of the path is compared.
    EXPECT_TRUE(form->GetLogic().GetLastClickPath().ends_with("plate"))
        << form->GetLogic().GetLastClickPath();
    // The message after the check is evaluated only on failure, when the list has an entry, so
    // reading its front does not touch an empty list.
    EXPECT_TRUE(roles.phrases.empty()) << roles.phrases.front();
    // Without the puzzle the same click is a wrong one.
    delete puzzle;
    // Lets go of the button and gives the hover back to the vase, now that nothing stands in front
    // of it.
    Frame(false);
    Frame(true);
    EXPECT_EQ(roles.phrases.size(), 1u);
}

TEST_F(GameLogicTest, NoCursorIsChosenInTheFirstHalfSecondAfterAShow) {
    form->Show();
    form->SelectState(gfsWorking);
    roles.cursors.clear();
    // Two frames of 0.2 s come to 0.4 s, still inside the half second. The third makes 0.6 s and
    // brings exactly one request, so the wait holds back the choice without queuing requests for
    // later.
    Frame(false, 0.2f);
    Frame(false, 0.2f);
    EXPECT_TRUE(roles.cursors.empty()) << "0.4 s after the show";
    Frame(false, 0.2f);
    EXPECT_EQ(roles.cursors.size(), 1u) << "0.6 s after the show";
}

TEST_F(GameLogicTest, EventsGoToTheRecordOfTheScopeTheirPathNames) {
    struct sCase {
        const char* raised;
        const char* scope;
        const char* event;
    };
    const sCase kCases[] = {
        {"opened", "hall", "opened"},
        {"global.found", "global", "found"},
        {"nowhere.lit", "hall", "nowhere.lit"},  // no such scope: a name of the location, dots included
    };
    for (const sCase& c : kCases) {
        // The part before the dot is taken as a scope only if such a scope exists. "global.found"
        // becomes the event "found" in the global record, while "nowhere.lit" is kept whole in the
        // hall's.
        form->GetLogic().RaiseEvent(c.raised);
        const LocationFormProfile* record = world.profile.FindLocationProfile(c.scope);
        // The record is looked up in the profile, not through the form, which shows that the event
        // reached what is kept for the player.
        ASSERT_NE(record, nullptr) << c.raised;
        EXPECT_TRUE(record->HasEvent(c.event)) << c.raised;
    }
}

}  // namespace
