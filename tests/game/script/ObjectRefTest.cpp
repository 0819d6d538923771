#include "ScriptTestSupport.h"

#include "engine/scene/GameObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The type the close-up walk looks for.
class cTestLocationForm : public cGameObject {
public:
    using cGameObject::cGameObject;
    const char* GetTypeName() const override { return "location_form"; }
};

// The screen: location "hall" open with its close-up "shelf" (hung below a
// plain holder object), the game panel with a hidden part, the map; the
// profile records "global" (by reset), "cellar" (not open) and "attic",
// a closed close-up of "hall".
class ObjectRefTest : public ::testing::Test {
protected:
    ObjectRefTest() {
        door = new cGameObject("door", &hall);
        auto* holder = new cGameObject("shelf_holder", &hall);
        shelf = new cTestLocationForm("shelf", holder);
        book = new cGameObject("book", shelf);
        diary = new cGameObject("diary", &panel);
        auto* hidden = new cGameObject("hide_panel_parent", &panel);
        hiddenInventory = new cGameObject("inventory", hidden);
        new cGameObject("diary", hidden);
        pin = new cGameObject("pin", &map);

        world.topForm = &hall;
        world.openForms = {{"hall", &hall}, {"shelf", shelf}};
        world.panelForm = &panel;
        world.mapForm = &map;
        world.profile.GetLocationProfile("cellar");
        world.profile.GetLocationProfile("attic").m_parentLocation = "hall";
    }

    cFakeScriptWorld world;
    cTestLocationForm hall{"hall", nullptr};
    cGameObject panel{"gpanel", nullptr};
    cGameObject map{"locations_map", nullptr};
    cGameObject* door = nullptr;
    cTestLocationForm* shelf = nullptr;
    cGameObject* book = nullptr;
    cGameObject* diary = nullptr;
    cGameObject* hiddenInventory = nullptr;
    cGameObject* pin = nullptr;
};

TEST_F(ObjectRefTest, ResolvesAgainstScreenAndRecords) {
    struct Case {
        const char* defaultScope;
        const char* path;
        cGameObject* object;
        const char* scope;
        const char* rest;
        cGameObject* form;
        bool outside;
    };
    const Case kCases[] = {
        // The panel: alone it names no object; a child directly below it
        // wins over a namesake in the hidden part, which is the fallback.
        {"hall", "gpanel", nullptr, "gpanel", "", &hall, true},
        {"hall", "gpanel.diary", diary, "gpanel", "diary", &hall, true},
        {"hall", "gpanel.inventory", hiddenInventory, "gpanel", "inventory", &hall, true},
        {"hall", "gpanel.nothing", nullptr, "gpanel", "nothing", &hall, true},
        {"hall", "locations_map.pin", pin, "locations_map", "pin", &hall, true},
        // Plain names belong to the asking location.
        {"hall", "door", door, "hall", "door", &hall, false},
        {"shelf", "book", book, "shelf", "book", shelf, false},
        // An open form named first.
        {"hall", "shelf.book", book, "shelf", "book", shelf, false},
        // Neither open nor recorded: read whole, dot included.
        {"hall", "nowhere.door", nullptr, "hall", "nowhere.door", &hall, false},
        // Recorded but not on screen: variables only.
        {"hall", "global.key", nullptr, "global", "key", nullptr, false},
        {"hall", "cellar.lamp", nullptr, "cellar", "lamp", nullptr, false},
        // "parent" of an open close-up walks past the plain holder (and
        // not onto the close-up itself) to the location form above.
        {"shelf", "parent.door", door, "hall", "door", &hall, false},
        // "parent" of a closed close-up follows its record.
        {"attic", "parent.door", door, "hall", "door", &hall, false},
        {"attic", "parent.global.key", nullptr, "global", "key", nullptr, false},
        // The open location has no enclosing location form: nothing more.
        {"hall", "parent.door", nullptr, "parent", "door", nullptr, false},
    };
    for (const auto& c : kCases) {
        const std::string label = std::string(c.defaultScope) + " / " + c.path;
        cObjectRef ref;
        ref.Resolve(c.defaultScope, c.path);
        EXPECT_EQ(ref.m_object, c.object) << label;
        EXPECT_EQ(ref.m_scope, c.scope) << label;
        EXPECT_EQ(ref.m_rest, c.rest) << label;
        EXPECT_EQ(ref.m_form, c.form) << label;
        EXPECT_EQ(ref.m_outsideLocation, c.outside) << label;
        EXPECT_EQ(ref.m_record, world.profile.FindLocationProfile(c.scope)) << label;
    }
}

TEST_F(ObjectRefTest, MapScopeGetsARecordWhenResolved) {
    world.profile.m_locations.erase("locations_map");
    cObjectRef ref;
    ref.Resolve("hall", "locations_map.enabled");
    EXPECT_NE(ref.m_record, nullptr);
    EXPECT_EQ(ref.m_record, world.profile.FindLocationProfile("locations_map"));
}

TEST_F(ObjectRefTest, ParentLoopOfRecordsIsCutWithAnError) {
    world.profile.GetLocationProfile("loop").m_parentLocation = "loop";
    std::string path;
    for (int i = 0; i < 40; ++i)
        path += "parent.";
    cLogCapture log;
    cObjectRef ref;
    ref.Resolve("loop", path + "x");
    EXPECT_EQ(ref.m_object, nullptr);
    EXPECT_GE(log.ErrorCount(), 1);

    // A few levels are a legitimate path and resolve quietly.
    cLogCapture quiet;
    ref.Resolve("loop", "parent.parent.x");
    EXPECT_EQ(ref.m_scope, "loop");
    EXPECT_EQ(ref.m_rest, "x");
    EXPECT_EQ(quiet.ErrorCount(), 0);
}

TEST(ObjectRef, WithoutWorldEverythingBelongsToTheAskingLocation) {
    cObjectRef ref;
    ref.Resolve("hall", "global.key");
    EXPECT_EQ(ref.m_scope, "hall");
    EXPECT_EQ(ref.m_rest, "global.key");
    EXPECT_EQ(ref.m_object, nullptr);
    EXPECT_EQ(ref.m_record, nullptr);
}

TEST(FindChildByPath, FirstChildOfEachNameIsFollowed) {
    cGameObject root("root", nullptr);
    auto* first = new cGameObject("a", &root);
    auto* second = new cGameObject("a", &root);
    new cGameObject("b", second);
    auto* leaf = new cGameObject("c", first);
    struct Case {
        const char* path;
        cGameObject* found;
    };
    const Case kCases[] = {
        {"a", first},
        {"a.c", leaf},
        // The second "a" holds "b", but only the first is ever tried.
        {"a.b", nullptr},
        {"", nullptr},
        {"a.", nullptr},
        {".a", nullptr},
        {"x.c", nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FindChildByPath(c.path, &root), c.found) << c.path;
    EXPECT_EQ(FindChildByPath("a", nullptr), nullptr);
}

// Variables through a command bound to "hall" (recorded) in that world.
class ScriptVariableTest : public ObjectRefTest {
protected:
    ScriptVariableTest() {
        world.profile.GetLocationProfile("hall");
        command.SetContextTree(&binding);
    }

    sScriptBinding binding{"hall"};
    cScriptedCmd command;
};

TEST_F(ScriptVariableTest, UnknownFirstPartIsADottedNameUntilRecorded) {
    EXPECT_TRUE(command.SetVariable("nowhere.flag", "1"));
    EXPECT_EQ(world.profile.FindLocationProfile("hall")->m_variables["nowhere.flag"], "1");
    EXPECT_EQ(world.profile.FindLocationProfile("nowhere"), nullptr);

    world.profile.GetLocationProfile("nowhere");
    EXPECT_TRUE(command.SetVariable("nowhere.flag", "2"));
    EXPECT_EQ(world.Peek("nowhere.flag"), "2");
    EXPECT_EQ(world.Peek("hall.nowhere.flag"), "1");
}

TEST_F(ScriptVariableTest, APlaceNotVisitedYetGetsItsOwnVariables) {
    world.places = {"hall", "garden"};
    std::string value = "kept";
    // Nothing recorded there yet: nothing to read, nothing made by reading.
    EXPECT_FALSE(command.GetVariable("garden.gate_oiled", value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(world.profile.FindLocationProfile("garden"), nullptr);

    EXPECT_TRUE(command.SetVariable("garden.gate_oiled", "true"));
    EXPECT_EQ(world.Peek("garden.gate_oiled"), "true");
    EXPECT_EQ(world.profile.FindLocationProfile("hall")->m_variables.count("garden.gate_oiled"), 0u);
    EXPECT_TRUE(command.GetVariable("garden.gate_oiled", value));
    EXPECT_EQ(value, "true");

    // A first part that is no place stays a dotted name of the asking location.
    EXPECT_TRUE(command.SetVariable("nowhere.flag", "1"));
    EXPECT_EQ(world.profile.FindLocationProfile("hall")->m_variables["nowhere.flag"], "1");
    EXPECT_EQ(world.profile.FindLocationProfile("nowhere"), nullptr);
}

TEST_F(ScriptVariableTest, ReadingCreatesMissingVariableOfRecordedScopeOnly) {
    std::string value = "kept";
    EXPECT_TRUE(command.GetVariable("global.missing", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(world.profile.FindLocationProfile("global")->m_variables.count("missing"), 1u);

    // A location without a record: false, value untouched, nothing created.
    sScriptBinding unrecorded{"garden"};
    cScriptedCmd stranger;
    stranger.SetContextTree(&unrecorded);
    value = "kept";
    EXPECT_FALSE(stranger.GetVariable("x", value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(world.profile.FindLocationProfile("garden"), nullptr);

    // Writing creates the record.
    EXPECT_TRUE(stranger.SetVariable("x", "1"));
    EXPECT_EQ(world.Peek("garden.x"), "1");
}

TEST_F(ScriptVariableTest, ExpandValue) {
    world.profile.GetVariable("global.x") = "7";
    world.profile.GetLocationProfile("hall").m_variables[""] = "nameless";
    world.profile.GetLocationProfile("hall").m_variables["door"] = "shut";
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case kCases[] = {
        {"#global.x", "7"},       {"#", "nameless"},    {"#door", "shut"}, {"door", "door"},
        {"global.x", "global.x"}, {"#global.none", ""}, {"", ""},          {"a#b", "a#b"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(command.ExpandValue(c.text), c.expanded) << c.text;

    // A scope without a record leaves the caller's value.
    sScriptBinding unrecorded{"garden"};
    cScriptedCmd stranger;
    stranger.SetContextTree(&unrecorded);
    std::string value = "initial";
    stranger.ExpandValue("#x", value);
    EXPECT_EQ(value, "initial");
}

}  // namespace
