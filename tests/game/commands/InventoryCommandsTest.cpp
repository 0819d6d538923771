// The inventory commands: how "addinventory" reads its items and where a
// given item flies from (a real location form with its logic), what
// "isininventory" asks of the inventory and what "dropinventory" takes away.
// The inventory itself is a recording stand-in installed as the inventory role.

#include "CommandTestSupport.h"
#include "FakePanelParts.h"
#include "LocationFormFixtures.h"

#include "core/Box.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/commands/AddInventoryCmd.h"
#include "game/commands/ClickCmd.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using AddInventoryParseTest = CommandFixture;

// The count is the number after the first hash: "key#2#5" gives 2, a missing hash gives 1, and
// text that is no number gives 0. Note that "isininventory" splits at the last hash instead.
TEST_F(AddInventoryParseTest, ItemsSetTheStyleTheFormModeOrAddEntries) {
    struct Case {
        const char* items;
        const char* style;
        bool form;
        std::vector<std::string> entries;  // "name count source"
    };
    // Expected entries are written as name, count and source, so a trailing blank means an empty
    // source. A bare "shadow" works as a style without the "style=" prefix, and "form" switches
    // the mode; neither becomes an entry. An item with an equals sign is not an entry either:
    // "size=big" and "style=a=b" both leave the style empty and add nothing.
    const Case kCases[] = {
        {R"(<item name="key#3"/>)", "", false, {"key 3 "}},
        {R"(<item name="key"/>)", "", false, {"key 1 "}},
        {R"(<item name="key#x"/>)", "", false, {"key 0 "}},
        {R"(<item name="key#2#5" arg="rug"/>)", "", false, {"key 2 rug"}},
        {R"(<item name="shadow"/><item name="key"/>)", "shadow", false, {"key 1 "}},
        {R"(<item name="style=silent"/><item name="a"/><item name="b"/>)", "silent", false, {"a 1 ", "b 1 "}},
        {R"(<item name="size=big"/><item name="style=a=b"/>)", "", false, {}},
        {R"(<item name="form"/><item name="key"/>)", "", true, {"key 1 "}},
    };
    for (const Case& c : kCases) {
        auto command = Parse<cAddInventory>(std::string("<addinventory>") + c.items + "</addinventory>");
        EXPECT_EQ(command->GetStyle(), c.style) << c.items;
        EXPECT_EQ(command->UsesForm(), c.form) << c.items;
        std::vector<std::string> entries;
        // Each entry is flattened into one text, so that a single comparison covers names, counts,
        // sources and their order.
        for (const cAddInventory::sEntry& entry : command->GetEntries())
            entries.push_back(entry.name + " " + std::to_string(entry.count) + " " + entry.source);
        EXPECT_EQ(entries, c.entries) << c.items;
    }
}

// A count is passed on in one call: "coin#3" arrives as one addition of 3, not as three additions.
// With no location there is no object to start from, hence no flight.
TEST_F(AddInventoryParseTest, WithoutALocationTheItemsGoStraightToTheInventory) {
    cFakePanelParts panel;
    auto command =
        ParseAny(R"(<addinventory><item name="coin#3"/><item name=""/><item name="key"/></addinventory>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    ASSERT_EQ(panel.added.size(), 2u) << "an entry without a name is skipped";
    EXPECT_EQ(panel.added[0].name, "coin");
    EXPECT_EQ(panel.added[0].count, 3);
    EXPECT_EQ(panel.added[1].name, "key");
    EXPECT_EQ(panel.added[1].count, 1);
    EXPECT_FALSE(panel.added[0].fly);
}

TEST_F(AddInventoryParseTest, WithoutTheGameScreenTheFormModeLogsAndAddsDirectly) {
    cFakePanelParts panel;
    // Has to exist before the command starts, so that the error logged on the way is counted.
    cLogCapture log;
    auto command = ParseAny(R"(<addinventory><item name="form"/><item name="key"/></addinventory>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done) << "nothing to wait for";
    EXPECT_EQ(log.ErrorCount(), 1);
    // The missing screen costs only the form: the item still reaches the inventory, and exactly
    // once.
    ASSERT_EQ(panel.added.size(), 1u);
    EXPECT_EQ(panel.added[0].name, "key");
}

// "hall" with a purse and a chest, each with a known place and picture box.
class ItemFlightTest : public ::testing::Test {
protected:
    // Builds a real form from a scene file in a temporary folder and a cached script, both named
    // "hall". The objects are placed only after Init, since they are looked up through the form.
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile(
            "data/hall.rscene",
            R"(<scene><object name="purse"/><object name="chest"/><object name="rug"/></scene>)");
        GetResourceManager()->AddFile("data");
        cScriptCache::Get()->Clear();
        cXmlDocument document;
        const std::string text = R"(<script><state name="startup"/></script>)";
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "hall"));
        ASSERT_NE(cScriptCache::Get()->AddScript("hall", document), nullptr);
        InstallRole<cScreenFlowRole>(&roles);
        form = new cLocationForm("hall", GetObjectManager()->GetRoot());
        ASSERT_TRUE(form->Init());
        // With the two vectors of a box as opposite corners, the purse has its middle at (100 +
        // 10, 50 + 5) = (110, 55) and the chest at (-200 + 10, -40 - 10) = (-190, -50). Neither
        // middle equals the object's own position, so a flight starting from the wrong point shows
        // up in the tests.
        Place("purse", cVector3(100, 50, 0), cBox(cVector3(0, 0, 0), cVector3(20, 10, 0)));
        Place("chest", cVector3(-200, -40, 0), cBox(cVector3(-30, -30, 0), cVector3(50, 10, 0)));
        // Place writes local matrices only. Centre reads world matrices, which must be brought up
        // to date first.
        UpdateWorldAll(GetObjectManager()->GetRoot());
        // The form is made known to the world, to the screen role and to the script binding,
        // because the commands under test reach their location in different ways.
        world.topForm = form;
        world.openForms["hall"] = form;
        roles.top = form;
        binding.host = form;
    }
    // The order matters. The role holds a pointer to the form, so it is uninstalled before the
    // form is deleted, and the form goes before the object manager under whose root it was
    // created.
    void TearDown() override {
        UninstallRole<cScreenFlowRole>(&roles);
        delete form;
        cScriptCache::Get()->Clear();
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // Gives an object a pure translation and a box. It is void because of the fatal assertion,
    // which leaves only this method if the name is not in the scene.
    void Place(const char* name, const cVector3& at, const cBox& bounds) {
        cGameObject* object = form->FindSceneObject(name);
        ASSERT_NE(object, nullptr) << name;
        cMatrix local;
        local.SetTranslation(at);
        object->GetTransform().SetLocalMatrix(local);
        object->GetTransform().SetLocalBounds(bounds);
    }
    // Where an item flying from the object starts: the middle of its box.
    cVector3 Centre(const char* name) {
        // The name must be that of an object in the scene, since the result is used without a
        // check.
        cGameObject* object = form->FindSceneObject(name);
        // Adding the box centre to the translation is enough because Place sets neither rotation
        // nor scale.
        return object->GetTransform().GetWorldMatrix().GetTranslation() +
               object->GetTransform().GetLocalBounds().GetCenter();
    }
    // The tag of the root element chooses the command, so one helper serves "command",
    // "addinventory" and "click" alike. A tag the factory does not know fails the expectation and
    // returns null. The binding is given separately so that a test can run a command under a host
    // other than the form.
    std::unique_ptr<cCommand> Parse(const std::string& text, sScriptBinding& on) {
        cXmlDocument document;
        EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test command"));
        std::unique_ptr<cCommand> command =
            cCommandFactory::Get()->Create(std::string(document.GetRoot().GetName()));
        EXPECT_NE(command, nullptr) << text;
        if (command) {
            EXPECT_TRUE(command->Parse(document.GetRoot())) << text;
            command->SetContextTree(&on);
        }
        return command;
    }
    std::unique_ptr<cCommand> Parse(const std::string& text) { return Parse(text, binding); }

    cFormWorld world;
    cTopScreenFlow roles;
    cFakePanelParts panel;
    cLocationForm* form = nullptr;
    // The host is filled in by SetUp once the form exists.
    sScriptBinding binding{"hall", nullptr, nullptr};

private:
    cTempFolder m_folder;
    // Initialised from m_folder, so it must stay declared after it. Members are destroyed in
    // reverse order, so this one also goes first and the folder after it.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

TEST_F(ItemFlightTest, ObjectsGoToTheCursorAsActiveAreasAndComeOffAgain) {
    cGameObject* purse = form->FindSceneObject("purse");
    // A reference to the live list in the profile, so its size can be read again after each
    // command.
    const std::vector<std::string>& kept = world.profile.m_activeAreas;
    struct sCase {
        const char* item;
        std::vector<cGameObject*> added;
        std::vector<cGameObject*> removed;
        size_t kept;
    };
    // Without a name removal names no object: the cursor drops them all.
    const sCase kCases[] = {
        {R"(<item name="add_to_cursor" a="purse"/>)", {purse}, {}, 1},
        {R"(<item name="remove_cursor" a="purse"/>)", {}, {purse}, 0},
        {R"(<item name="add_to_cursor" a="purse"/>)", {purse}, {}, 1},
        {R"(<item name="remove_cursor"/>)", {}, {nullptr}, 1},
    };
    for (const sCase& c : kCases) {
        // Only the cursor's own recordings are emptied per row; the list in the profile must carry
        // over.
        panel.hotAdded.clear();
        panel.hotRemoved.clear();
        auto command = Parse(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.item;
        EXPECT_EQ(panel.hotAdded, c.added) << c.item;
        EXPECT_EQ(panel.hotRemoved, c.removed) << c.item;
        EXPECT_EQ(kept.size(), c.kept) << c.item;
    }
}

TEST_F(ItemFlightTest, TheStyleDecidesTheFlightAndTheTakeCursor) {
    struct Case {
        const char* style;
        const char* cursor;
        bool fly;
        bool take;
    };
    // Flight and take cursor are decided separately. With the "hand" cursor a plain or "glow" item
    // does both, "shadow" flies without the take cursor, and "silent" does neither. In the last
    // row the cursor is not "hand", so the item flies but the take cursor is not shown.
    const Case kCases[] = {
        {"", "hand", true, true},
        {"<item name=\"shadow\"/>", "hand", true, false},
        {"<item name=\"style=silent\"/>", "hand", false, false},
        {"<item name=\"style=glow\"/>", "hand", true, true},
        {"", "cursor", true, false},
    };
    for (const Case& c : kCases) {
        panel.added.clear();
        panel.overrides.clear();
        panel.cursor = c.cursor;
        // The "arg" of the row before has made the purse the clicked object; clearing it lets each
        // row start alike.
        form->GetLogic().SetLastClicked(nullptr);
        auto command = Parse(std::string("<addinventory>") + c.style +
                             R"(<item name="coin" arg="purse"/></addinventory>)");
        command->Start();
        ASSERT_EQ(panel.added.size(), 1u) << c.style;
        EXPECT_EQ(panel.added[0].fly, c.fly) << c.style;
        // The start point is passed on even for "silent", where the item does not fly.
        EXPECT_EQ(panel.added[0].transform.GetTranslation(), Centre("purse")) << c.style;
        using cOverrides = std::vector<std::pair<std::string, float>>;
        // The pair holds the cursor name and the value that goes with it. An empty list means that
        // no override may be requested at all.
        const cOverrides expected = c.take ? cOverrides{{"take", 0.5f}} : cOverrides{};
        EXPECT_EQ(panel.overrides, expected) << c.style;
    }
}

TEST_F(ItemFlightTest, WithoutAnObjectTheItemIsAddedInPlace) {
    auto command = Parse(R"(<addinventory><item name="coin"/></addinventory>)");
    command->Start();
    ASSERT_EQ(panel.added.size(), 1u);
    EXPECT_FALSE(panel.added[0].fly);
    EXPECT_EQ(panel.added[0].transform.GetTranslation(), cVector3(0, 0, 0));

    // A source that names nothing clears the clicked object: no flight.
    form->GetLogic().SetLastClicked(form->FindSceneObject("chest"));
    auto missing = Parse(R"(<addinventory><item name="coin" arg="no_such_thing"/></addinventory>)");
    missing->Start();
    EXPECT_EQ(form->GetLogic().GetLastClicked(), nullptr);
    // The recordings were not emptied in between, so the second item is the last one in the list.
    EXPECT_FALSE(panel.added.back().fly);
}

TEST_F(ItemFlightTest, TheItemFliesFromTheClickedObjectUnlessAnArgNamesAnother) {
    // The click takes the purse while the location logic has no clicked
    // object of its own (the click ran under another host).
    cFakeScriptHost clicker;
    sScriptBinding clickBinding{"hall", &clicker, nullptr};
    auto click = Parse(R"(<click>
          <addinventory result="purse"><item name="coin"/></addinventory>
          <addinventory result="chest"><item name="coin" arg="chest"/><item name="gem"/></addinventory>
        </click>)",
                       clickBinding);
    // The press must be in place before the click starts, since that is the input it reads to
    // decide which object was hit.
    clicker.pressed = true;
    clicker.clickedPath = "purse";
    click->Start();
    ASSERT_EQ(click->Update(), eCommandCode::Done);
    // Moves the click and its children to the form. From here on the children find a location with
    // logic but without a clicked object, so the purse can only come from the click above them.
    click->SetContextTree(&binding);

    // Children are taken by their order in the text and started by hand, which runs the chest's
    // command too, although the click's result was the purse.
    cCommand& fromClick = *click->GetChildren()[0];
    fromClick.Start();
    ASSERT_EQ(panel.added.size(), 1u);
    EXPECT_TRUE(panel.added[0].fly);
    EXPECT_EQ(panel.added[0].transform.GetTranslation(), Centre("purse"));
    // The text gave this entry no "arg"; starting the command has written the clicked object's
    // name into it.
    EXPECT_EQ(static_cast<cAddInventory&>(fromClick).GetEntries()[0].source, "purse") << "the entry keeps it";

    // An "arg" makes its object the clicked one, also for the items after it.
    cCommand& fromArg = *click->GetChildren()[1];
    fromArg.Start();
    // One item from the first command and two from the second, as the recordings are not cleared.
    ASSERT_EQ(panel.added.size(), 3u);
    EXPECT_EQ(form->GetLogic().GetLastClicked(), form->FindSceneObject("chest"));
    EXPECT_EQ(panel.added[1].transform.GetTranslation(), Centre("chest"));
    EXPECT_EQ(panel.added[2].name, "gem");
    // The gem has no "arg" of its own. It starts from the chest because the coin before it changed
    // the clicked object.
    EXPECT_EQ(panel.added[2].transform.GetTranslation(), Centre("chest"));
}

TEST_F(ItemFlightTest, FlyStartSetsWhereTheNextItemFliesFrom) {
    auto flyStart = Parse(R"(<command><item name="fly_start" arg="chest"/></command>)");
    flyStart->Start();
    EXPECT_EQ(flyStart->Update(), eCommandCode::Done);
    // A separate command without an "arg": it can only know the chest through the form's logic,
    // where "fly_start" has left it.
    auto add = Parse(R"(<addinventory><item name="coin"/></addinventory>)");
    add->Start();
    ASSERT_EQ(panel.added.size(), 1u);
    EXPECT_EQ(panel.added[0].transform.GetTranslation(), Centre("chest"));

    // Without an object no item flies.
    auto clear = Parse(R"(<command><item name="fly_start"/></command>)");
    clear->Start();
    EXPECT_EQ(form->GetLogic().GetLastClicked(), nullptr);
}

// The object named by "b" decides which location's record gets the event. If no location holds it,
// the command still finishes, and the event is dropped instead of being recorded in the hall.
TEST_F(ItemFlightTest, EventWithAnObjectIsRaisedInTheLocationHoldingIt) {
    auto raise = Parse(R"(<command><item name="event" a="rug_moved" b="rug"/></command>)");
    raise->Start();
    EXPECT_EQ(raise->Update(), eCommandCode::Done);
    EXPECT_TRUE(form->GetRecord()->HasEvent("rug_moved"));

    auto nowhere = Parse(R"(<command><item name="event" a="lost" b="no_such_thing"/></command>)");
    nowhere->Start();
    EXPECT_EQ(nowhere->Update(), eCommandCode::Done);
    EXPECT_FALSE(form->GetRecord()->HasEvent("lost"));
}

using IsInInventoryTest = CommandFixture;

TEST_F(IsInInventoryTest, CountsAfterTheLastHashAreMinimums) {
    struct Case {
        const char* items;
        std::map<std::string, int> held;
        const char* result;
    };
    // Every item listed must be satisfied, so an empty list gives "true". With a count the
    // inventory must hold at least that many; without one it is enough that the item is known,
    // even with 0 held. "a#b#2" asks for 2 of "a#b". A leading hash reads a variable first:
    // "#wanted" becomes "coin#3", which is then split like any other text, so 3 coins pass and 2
    // do not.
    const Case kCases[] = {
        {R"(<item name="key#2"/>)", {{"key", 1}}, "false"},
        {R"(<item name="key#2"/>)", {{"key", 2}}, "true"},
        {R"(<item name="key#2"/>)", {{"key", 5}}, "true"},
        {R"(<item name="key"/>)", {{"key", 0}}, "true"},
        {R"(<item name="key"/>)", {}, "false"},
        {"", {}, "true"},
        {R"(<item name="key"/><item name="coin#3"/>)", {{"key", 1}, {"coin", 2}}, "false"},
        {R"(<item name="a#b#2"/>)", {{"a#b", 2}}, "true"},
        {R"(<item name="#wanted"/>)", {{"coin", 3}}, "true"},
        {R"(<item name="#wanted"/>)", {{"coin", 2}}, "false"},
    };
    Var("wanted") = "coin#3";
    for (const Case& c : kCases) {
        cFakePanelParts panel;
        panel.held = c.held;
        auto command = ParseAny(std::string("<isininventory>") + c.items + "</isininventory>");
        command->Start();
        // The answer is ready as soon as the command has started; Update only reports that it is
        // done.
        EXPECT_EQ(command->GetResult(), c.result) << c.items << " with " << c.held.size() << " held";
        EXPECT_EQ(command->Update(), eCommandCode::Done);
    }
}

// The command is never started here. The answer is worked out while hints are collected, so the
// same command reports its "true" child while the key is held and its "false" child once it is
// gone.
TEST_F(IsInInventoryTest, OnlyTheChildrenOfTheAnswerReportHints) {
    cFakePanelParts panel;
    panel.held = {{"key", 1}};
    auto command = ParseAny(R"(<isininventory><item name="key"/>
          <show result="true"><item name="door"/></show>
          <command result="false"><item name="cursor" arg="up"/></command>
        </isininventory>)");
    cHintNode hints;
    ClearHintSearchContext();
    command->CollectHints(hints);
    ASSERT_EQ(hints.GetChildCount(), 1u);
    EXPECT_EQ(hints.GetChildren()[0].m_kind, eHintKind::Action);
    panel.held.clear();
    // Emptied so that the count below covers the second collection alone.
    hints.Clear();
    command->CollectHints(hints);
    ASSERT_EQ(hints.GetChildCount(), 1u);
    EXPECT_EQ(hints.GetChildren()[0].m_kind, eHintKind::Cursor);
}

using DropInventoryTest = CommandFixture;

TEST_F(DropInventoryTest, TheLastItemNamesWhatIsTakenAway) {
    struct Case {
        const char* items;
        std::vector<std::pair<std::string, int>> removed;
    };
    // Only the last item matters: with "coin#2" before "key" the coins stay and one key goes. The
    // count defaults to 1. When no name is left, nothing is removed, yet the command still
    // finishes.
    const Case kCases[] = {
        {R"(<item name="key"/>)", {{"key", 1}}},
        {R"(<item name="coin#2"/>)", {{"coin", 2}}},
        {R"(<item name="coin#2"/><item name="key"/>)", {{"key", 1}}},
        {R"(<item name="#key"/>)", {}},  // no variable is read: an empty name
        {"", {}},
    };
    for (const Case& c : kCases) {
        cFakePanelParts panel;
        auto command = ParseAny(std::string("<dropinventory>") + c.items + "</dropinventory>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        EXPECT_EQ(panel.removed, c.removed) << c.items;
    }
}

}  // namespace
