// Characters and their sets: the weighted choice (every member drawn with
// the chance weight / sum, zero weights never), the set that shows one
// member at a time, the "prob" property, and joining the set of the location
// a scene model builds the character in.

#include "game/logic/CharacterSet.h"

#include "core/Random.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/Character.h"
#include "game/logic/GameObjectTypes.h"
#include "game/logic/LightObject.h"
#include "game/logic/LocationForm.h"
#include "game/script/ScriptCache.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A share of one half spreads the most, by about sqrt(0.25 / 12000) = 0.0046, so kTolerance leaves
// over four times that. Fewer draws would need a wider tolerance.
constexpr int kDraws = 12000;
// Of the share each index is expected to get over kDraws seeded draws.
constexpr double kTolerance = 0.02;

// Each weight ends with a space, so a failure message can append to it directly, as in "1 1 10
// index 2".
std::string Describe(const std::vector<int>& weights) {
    std::string text;
    for (int weight : weights)
        text += std::to_string(weight) + " ";
    return text;
}

TEST(PickWeightedTest, EachIndexIsChosenInProportionToItsWeight) {
    // shares needs one entry per weight: the checking loop runs over the weights' count and
    // indexes shares without a bounds check.
    struct Case {
        std::vector<int> weights;
        std::vector<double> shares;
    };
    // A share is the weight over the sum of the positive weights. In {-4, 2} the -4 counts as
    // zero, so the sum is 2 and the second index takes everything. The two weights of 2000000000
    // add up to 4000000000, which a 32-bit int can't hold.
    const Case kCases[] = {
        {{1, 1, 10}, {1.0 / 12, 1.0 / 12, 10.0 / 12}},
        // Equal weights split evenly: the first member must not win them all.
        {{1, 1}, {0.5, 0.5}},
        {{0, 5, 0, 3}, {0.0, 5.0 / 8, 0.0, 3.0 / 8}},
        {{0, 0, 9}, {0.0, 0.0, 1.0}},
        {{-4, 2}, {0.0, 1.0}},
        {{7}, {1.0}},
        // Nothing weighs: the first member stands in.
        {{0, 0}, {1.0, 0.0}},
        // Weights near the top of int still draw across the whole sum.
        {{2000000000, 2000000000, 0}, {0.5, 0.5, 0.0}},
    };
    // Seeded once for the whole table, so the cases share one run of random numbers; adding or
    // moving a case can change the draws of those after it.
    SeedRandom(23);
    for (const Case& c : kCases) {
        std::vector<int> counts(c.weights.size(), 0);
        for (int i = 0; i < kDraws; ++i) {
            const int index = PickWeighted(c.weights);
            // These two must be fatal: an index outside the weights would write past the end of
            // counts just below.
            ASSERT_GE(index, 0) << Describe(c.weights);
            ASSERT_LT(index, static_cast<int>(c.weights.size())) << Describe(c.weights);
            ++counts[static_cast<size_t>(index)];
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            const double share = static_cast<double>(counts[i]) / kDraws;
            // Certain outcomes are compared exactly, as 0 / 12000 and 12000 / 12000 carry no
            // rounding. Within kTolerance, an index of zero weight could be drawn up to 240 times
            // and still pass.
            if (c.shares[i] == 0.0 || c.shares[i] == 1.0)
                EXPECT_EQ(share, c.shares[i]) << Describe(c.weights) << "index " << i;
            else
                EXPECT_NEAR(share, c.shares[i], kTolerance) << Describe(c.weights) << "index " << i;
        }
    }
}

// No weights at all differs from all weights zero: the first gives -1, which a caller must not use
// as an index, the second gives index 0.
TEST(PickWeightedTest, NoWeightsMakeNoChoice) {
    EXPECT_EQ(PickWeighted({}), -1);
}

TEST(CharacterTest, ProbIsReadAsAWholeNumberAndWrittenBack) {
    struct Case {
        const char* text;
        int prob;
        const char* written;
    };
    // Leading spaces are skipped and reading stops at the first character that is no digit. Text
    // without a number gives 0, not the default of 1. The property is written from the number, so
    // " 8" comes back as "8".
    const Case kCases[] = {
        {"5", 5, "5"}, {"-3", -3, "-3"}, {"12x", 12, "12"}, {"x", 0, "0"}, {"", 0, "0"}, {" 8", 8, "8"},
    };
    for (const Case& c : kCases) {
        // A fresh character per case, so the default is seen before each write and no earlier
        // value can pass for the new one.
        cCharacter character("cat", nullptr);
        EXPECT_EQ(character.GetProb(), 1) << "the default weight";
        character.GetProperties().SetByName("prob", c.text);
        EXPECT_EQ(character.GetProb(), c.prob) << c.text;
        EXPECT_EQ(character.GetProperties().GetByName("prob"), c.written) << c.text;
    }
    cCharacter character("cat", nullptr);
    character.SetProb(42);
    EXPECT_EQ(character.GetProperties().GetByName("prob"), "42");
}

class CharacterSetTest : public ::testing::Test {
protected:
    // The objects here never ask for the manager; one made on the way goes.
    void TearDown() override {
        // This runs before the fixture's own members are destroyed, so room and what hangs below
        // it outlive the manager.
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
    }
    // The character is shown before it joins, so that a member found hidden afterwards was hidden
    // by the joining.
    cCharacter* AddMember(const std::string& name, int prob) {
        auto* character = new cCharacter(name, &room);
        character->GetProperties().SetVisible(true);
        character->SetProb(prob);
        set->AddCharacter(character);
        return character;
    }

    // Must stay above set: members are initialised in the order they are declared, and the set's
    // constructor is given this room as its parent.
    cGameObject room{"room", nullptr};
    cCharacterSet* set = new cCharacterSet("cats", &room);
};

TEST_F(CharacterSetTest, JoiningHidesTheCharacterAndMovesItBelowTheSet) {
    cCharacter* sleeping = AddMember("sleeping", 1);
    cCharacter* washing = AddMember("washing", 2);
    EXPECT_EQ(sleeping->GetParent(), set);
    EXPECT_EQ(washing->GetParent(), set);
    EXPECT_FALSE(sleeping->IsVisible());
    EXPECT_EQ(set->GetCharacters(), (std::vector<cCharacter*>{sleeping, washing}));
    // Joining again changes nothing; joining another set leaves the first.
    set->AddCharacter(sleeping);
    EXPECT_EQ(set->GetCharacters().size(), 2u);
    // A character belongs to one set at a time: joining the second changes its parent and its set
    // pointer and also drops it from the first set's list.
    auto* other = new cCharacterSet("dogs", &room);
    other->AddCharacter(sleeping);
    EXPECT_EQ(set->GetCharacters(), (std::vector<cCharacter*>{washing}));
    EXPECT_EQ(sleeping->GetSet(), other);
    EXPECT_EQ(sleeping->GetParent(), other);
}

// The weights sum to 12, so over 12000 updates "a" and "b" should each show about 1000 times and
// "c" about 10000.
TEST_F(CharacterSetTest, EveryUpdateShowsOneMemberChosenByWeight) {
    const std::vector<cCharacter*> members = {AddMember("a", 1), AddMember("b", 1), AddMember("c", 10),
                                              AddMember("never", 0)};
    set->GetProperties().SetVisible(true);
    SeedRandom(5);
    std::vector<int> shown(members.size(), 0);
    for (int i = 0; i < kDraws; ++i) {
        // Without models nothing plays "idle": the set chooses every update.
        set->Update(0.01f);
        // Counting every visible member, not just finding one, also catches an update that shows
        // its choice without hiding the last one.
        int visible = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            if (members[m]->IsVisible()) {
                ++visible;
                ++shown[m];
            }
        }
        ASSERT_EQ(visible, 1) << "update " << i;
    }
    EXPECT_NEAR(static_cast<double>(shown[0]) / kDraws, 1.0 / 12, kTolerance);
    EXPECT_NEAR(static_cast<double>(shown[1]) / kDraws, 1.0 / 12, kTolerance);
    EXPECT_NEAR(static_cast<double>(shown[2]) / kDraws, 10.0 / 12, kTolerance);
    EXPECT_EQ(shown[3], 0);
}

// With no members the choice is null, and an update has to get through that without a character to
// show.
TEST_F(CharacterSetTest, AnEmptySetChoosesNothing) {
    EXPECT_EQ(set->ChooseCharacter(), nullptr);
    set->Update(0.1f);
    EXPECT_TRUE(set->GetCharacters().empty());
}

TEST_F(CharacterSetTest, AMemberThatGoesLeavesTheSet) {
    cCharacter* first = AddMember("first", 1);
    cCharacter* second = AddMember("second", 1);
    // Deleting the character directly must also take its pointer out of the set, or the next
    // choice could return a destroyed object. The one member left is then certain to be drawn.
    delete first;
    EXPECT_EQ(set->GetCharacters(), (std::vector<cCharacter*>{second}));
    EXPECT_EQ(set->ChooseCharacter(), second);
}

// A location built from a scene model the way the game builds one, with the
// game's object types registered.
class CharacterLocationTest : public ::testing::Test {
protected:
    // The types, the model folder and the script have to be in place before the form is made,
    // since it builds its scene from them under the name "kitchen". If an assertion here fails,
    // the test body is skipped but TearDown still runs, with location possibly null.
    void SetUp() override {
        RegisterSceneResourceType();
        RegisterGameObjectTypes(GetObjectManager()->GetRegistry());
        // The two cats are kept apart by other objects, so they can meet only through the set's
        // name, not by being neighbours. Only the first one gives a weight.
        m_folder.WriteFile("kitchen.rscene", R"(<scene>
            <object name="room">
                <character name="cat_sleeps" set="cat" prob="3"/>
                <object name="shelf"/>
                <character name="dog" set="dog"/>
                <character name="cat_washes" set="cat"/>
            </object>
        </scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        cXmlDocument document;
        const std::string text = R"(<script><state name="startup"/></script>)";
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "kitchen"));
        cScriptCache::Get()->AddScript("kitchen", document);
        location = new cLocationForm("kitchen", GetObjectManager()->GetRoot());
        ASSERT_TRUE(location->HasScene());
        room = location->GetSceneRoot()->GetNode().FindChild("room");
        ASSERT_NE(room, nullptr);
    }
    void TearDown() override {
        // The location goes first, while the script cache, the model folder and the manager whose
        // root it hangs from still exist.
        delete location;
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
        delete cObjectManager::Instance();
    }

    cFakeScriptWorld world;
    cLocationForm* location = nullptr;
    cGameObject* room = nullptr;

private:
    cTempFolder m_folder;
};

TEST_F(CharacterLocationTest, CharactersJoinTheSetsOfTheirLocationByName) {
    // The cast gives null both when the child is missing and when it is of another type, so the
    // null checks below cover both.
    auto* cats = dynamic_cast<cCharacterSet*>(room->GetNode().FindChild("cat"));
    auto* dogs = dynamic_cast<cCharacterSet*>(room->GetNode().FindChild("dog"));
    ASSERT_NE(cats, nullptr) << "the set stands where its first member stood";
    ASSERT_NE(dogs, nullptr);
    EXPECT_STREQ(cats->GetTypeName(), "character_set");
    ASSERT_EQ(cats->GetCharacters().size(), 2u);
    EXPECT_EQ(cats->GetCharacters()[0]->GetName(), "cat_sleeps");
    EXPECT_EQ(cats->GetCharacters()[0]->GetProb(), 3);
    EXPECT_EQ(cats->GetCharacters()[1]->GetName(), "cat_washes");
    EXPECT_EQ(cats->GetCharacters()[1]->GetParent(), cats);
    EXPECT_FALSE(cats->GetCharacters()[1]->IsVisible());
    ASSERT_EQ(dogs->GetCharacters().size(), 1u);
    EXPECT_EQ(location->GetOrCreateCharacterSet("cat", nullptr), cats) << "one set per name";
    // "cat_sleeps" is still below the room, one level deeper inside "cat"; null here relies on
    // FindChild looking at direct children only.
    EXPECT_EQ(room->GetNode().FindChild("cat_sleeps"), nullptr) << "members left the room for their set";
}

TEST_F(CharacterLocationTest, ASetThatGoesLeavesTheLocationsLookup) {
    cGameObject* cats = room->GetNode().FindChild("cat");
    ASSERT_NE(cats, nullptr);
    delete cats;
    cCharacterSet* fresh = location->GetOrCreateCharacterSet("cat", nullptr);
    ASSERT_NE(fresh, nullptr);
    // Emptiness is what tells the new set from the old one, which had two members. Comparing
    // pointers would prove nothing, as the new set may get the freed address.
    EXPECT_TRUE(fresh->GetCharacters().empty());
}

// The parent chain ends at "loose" with no location in it, so there is nowhere to look a set up
// and the character stays where it was made.
TEST_F(CharacterLocationTest, OutsideALocationNamingASetDoesNothing) {
    cGameObject loose("loose", nullptr);
    auto* character = new cCharacter("stray", &loose);
    character->GetProperties().SetByName("set", "cat");
    EXPECT_EQ(character->GetSet(), nullptr);
    EXPECT_EQ(character->GetParent(), &loose);
}

TEST_F(CharacterLocationTest, StartUpRegistersTheGameTypes) {
    const cFactoryRegistry& registry = GetObjectManager()->GetRegistry();
    for (const char* keyword : {"character", "light"}) {
        // Made without a parent, so nothing else owns the object and the test deletes it itself.
        cGameObject* object = registry.CreateByKeyword(keyword, "made", nullptr);
        ASSERT_NE(object, nullptr) << keyword;
        EXPECT_STREQ(object->GetTypeName(), keyword);
        delete object;
    }
    // -1 means the keyword is unknown. Sets come from the location's GetOrCreateCharacterSet
    // instead, which keeps them to one per name.
    EXPECT_EQ(registry.FindIndex("character_set"), -1) << "sets are never built from scene models";
}

}  // namespace
