// The location sounds: the "|" lists in profile variables, loops and
// one-shots, the random ambience, the player's sound switch, and what a
// location and its close-up do with them when shown and closed. Sounds go to
// a recording output; locations are built from small scene files the way
// the game builds them, with their records in the fake script world's
// profile.

#include "core/Random.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/LocationForm.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptCache.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Registers itself as the music role for as long as it lives. Copying is deleted because the
// registry is handed this object's address, and a copy's destructor would uninstall the role while
// the first object still stands.
class cFakeMusic : public cMusicRole {
public:
    cFakeMusic() { InstallRole<cMusicRole>(this); }
    ~cFakeMusic() override { UninstallRole<cMusicRole>(this); }
    cFakeMusic(const cFakeMusic&) = delete;
    cFakeMusic& operator=(const cFakeMusic&) = delete;

    void Resume() override { ++musicResumes; }

    // A running total for the whole test: the recorder's Take() doesn't reset it, so a second
    // expected resume reads as 2, not 1.
    int musicResumes = 0;
};

// Scenes: "garden" (a top-level location) and "garden_well", a close-up of it.
class LocationSoundTest : public ::testing::Test {
protected:
    // The fixture's members are constructed before this runs, so the fake world, the fake music
    // and the recorder are already in place when the forms are built. Scene files and scripts have
    // to be registered before the forms that use those names.
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("garden.rscene", R"(<scene><object name="gate"/></scene>)");
        m_folder.WriteFile("garden_well.rscene", R"(<scene><object name="garden_well"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        // The scripts go straight into the cache under the location names, each with a single
        // empty startup state, so that no script action adds sounds of its own.
        for (const char* name : {"garden", "garden_well"}) {
            cXmlDocument document;
            const std::string text = R"(<script><state name="startup"/></script>)";
            ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
            cScriptCache::Get()->AddScript(name, document);
        }
        garden = new cLocationForm("garden", GetObjectManager()->GetRoot());
        ASSERT_TRUE(garden->Init());
        well = new cLocationForm(*garden, "garden_well");
        ASSERT_TRUE(well->IsInitialised());
        // Drops whatever building the two forms sent to the output, so each test starts from an
        // empty record.
        sounds.calls.clear();
    }

    // Runs before the fixture's members are destroyed, so the form can still reach the recorder,
    // the music role and the profile while it is torn down. The garden goes before the object
    // manager whose root it was attached to, and the folder leaves the resource manager before the
    // temporary folder object ends.
    void TearDown() override {
        delete garden;
        delete cObjectManager::Instance();
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    // Returns a reference, so the same helper seeds a variable before a call and reads it
    // afterwards.
    std::string& Var(const std::string& path) { return world.profile.GetVariable(path); }
    cLocationSoundManager& Sounds() { return garden->GetLocationSounds(); }

    cFakeScriptWorld world;
    cFakeMusic roles;
    cLocationSoundRecorder sounds;
    cLocationForm* garden = nullptr;
    cLocationForm* well = nullptr;

private:
    cTempFolder m_folder;
};

// Names match only as whole pieces between bars. Adding "rain" to "heavyrain|" must append it,
// giving "heavyrain|rain|", although the text "rain|" already occurs there.
TEST(LocationSoundList, WholeNamesAreAddedAndRemoved) {
    struct Case {
        const char* list;
        const char* name;
        bool add;  // else remove
        bool changed;
        const char* after;
    };
    // A missing last bar is supplied when something is appended ("wind" becomes "wind|rain|"), but
    // a list that needs no change is left exactly as it was. An empty name or one holding a bar is
    // refused, since it couldn't be read back as one piece. A removal that succeeds also drops
    // empty pieces: "a||b|" without "a" is "b|".
    const Case kCases[] = {
        {"", "rain", true, true, "rain|"},
        {"rain|", "rain", true, false, "rain|"},
        {"heavyrain|", "rain", true, true, "heavyrain|rain|"},
        {"rain|heavyrain|", "heavyrain", true, false, "rain|heavyrain|"},
        {"wind", "rain", true, true, "wind|rain|"},
        {"wind", "wind", true, false, "wind"},
        {"", "", true, false, ""},
        {"", "a|b", true, false, ""},
        {"heavyrain|rain|", "rain", false, true, "heavyrain|"},
        {"rain|heavyrain|", "rain", false, true, "heavyrain|"},
        {"heavyrain|", "rain", false, false, "heavyrain|"},
        {"rainy|", "rain", false, false, "rainy|"},
        {"a||b|", "a", false, true, "b|"},
        {"a|b", "b", false, true, "a|"},
        {"", "rain", false, false, ""},
    };
    // The return value is checked apart from the text, as it must be true only when the list was
    // really altered.
    for (const Case& c : kCases) {
        std::string list = c.list;
        const bool changed = c.add ? cLocationSoundManager::AddToList(c.name, list)
                                   : cLocationSoundManager::RemoveFromList(c.name, list);
        EXPECT_EQ(changed, c.changed) << (c.add ? "add " : "remove ") << c.name << " in " << c.list;
        EXPECT_EQ(list, c.after) << (c.add ? "add " : "remove ") << c.name << " in " << c.list;
    }
}

TEST(LocationSoundList, SplitSkipsEmptyPiecesAndKeepsTheLastName) {
    using List = std::vector<std::string>;
    EXPECT_EQ(cLocationSoundManager::SplitList(""), List{});
    EXPECT_EQ(cLocationSoundManager::SplitList("|||"), List{});
    EXPECT_EQ(cLocationSoundManager::SplitList("a|b|"), (List{"a", "b"}));
    EXPECT_EQ(cLocationSoundManager::SplitList("|a||b"), (List{"a", "b"}));
}

// A loop goes into the location's profile list, not among the one-shots. Repeating the request
// leaves a single "rain|" in the list, whether or not the sound has to be started again.
TEST_F(LocationSoundTest, ALoopJoinsTheListOnceAndRestartsOnlyWhenSilentOrFading) {
    Sounds().PlaySoundByName("rain", true);
    EXPECT_EQ(sounds.Take(), "play rain loop 0");
    Sounds().PlaySoundByName("rain", true);
    EXPECT_EQ(sounds.Take(), "");
    // The name is still in the playing set as well, so a plain "is it playing" check would wrongly
    // skip the restart; the fade has to be taken into account.
    sounds.fading.insert("rain");
    Sounds().PlaySoundByName("rain", true);
    EXPECT_EQ(sounds.Take(), "play rain loop 0");
    EXPECT_EQ(Var("garden.loop_sounds"), "rain|");
    EXPECT_TRUE(Sounds().GetOneShots().empty());
}

// One-shots live in the manager's own list and never reach the loop_sounds variable.
TEST_F(LocationSoundTest, OneShotsAreTrackedUntilTheyEnd) {
    Sounds().PlaySoundByName("bell", false);
    Sounds().PlaySoundByName("crow", false);
    EXPECT_EQ(sounds.Take(), "play bell once 0, play crow once 0");
    EXPECT_EQ(Var("garden.loop_sounds"), "");
    // End only changes what the output answers; the manager drops the finished name at its next
    // Update.
    sounds.End("bell");
    Sounds().Update(0.1f);
    EXPECT_EQ(Sounds().GetOneShots(), std::vector<std::string>{"crow"});
    // While the player has the sounds off, the list stays for the resume.
    Var("global.__sys_sound_stopped") = "true";
    sounds.End("crow");
    Sounds().Update(0.1f);
    EXPECT_EQ(Sounds().GetOneShots(), std::vector<std::string>{"crow"});
}

// One call clears the name from both the location's variable and the profile's persistent loops.
// The flag picks the fade: 1 second when true, an immediate stop when false.
TEST_F(LocationSoundTest, RemovingALoopTakesItOutOfEveryListAndStopsIt) {
    world.profile.m_loopSounds = {"rain", "wind"};
    Var("garden.loop_sounds") = "heavyrain|rain|";
    sounds.playing = {"rain", "heavyrain"};
    Sounds().RemoveLoopSound("rain", true);
    EXPECT_EQ(sounds.Take(), "stop rain 1");
    EXPECT_EQ(Var("garden.loop_sounds"), "heavyrain|");
    EXPECT_EQ(world.profile.m_loopSounds, std::vector<std::string>{"wind"});
    Sounds().RemoveLoopSound("heavyrain", false);
    EXPECT_EQ(sounds.Take(), "stop heavyrain 0");
    EXPECT_EQ(Var("garden.loop_sounds"), "");
    // Not playing: nothing to stop.
    Sounds().RemoveLoopSound("wind", true);
    EXPECT_EQ(sounds.Take(), "");
}

// Start plays the location's loops first, then the persistent ones, each with a 1 second fade in.
// "wind" is already sounding and is skipped, so only "rain" and "river" are played.
TEST_F(LocationSoundTest, StartRestoresMusicLoopsAndPersistentLoopsUnlessSoundIsOff) {
    Var("garden.music") = "garden_theme";
    Var("garden.loop_sounds") = "rain|wind|";
    world.profile.m_loopSounds = {"river"};
    sounds.playing = {"wind"};
    Sounds().Start();
    EXPECT_EQ(sounds.Take(), "play rain loop 1, play river loop 1");
    EXPECT_EQ(roles.musicResumes, 1);
    EXPECT_EQ(Var("garden.music"), "garden_theme");
    EXPECT_TRUE(Sounds().IsRandomEnabled());

    // With the playing set emptied, all three loops would be due again, and "owl" gives the random
    // ambience something to pick. The sound switch alone keeps them silent; the music is still
    // resumed, which brings the count to 2.
    sounds.playing.clear();
    Var("global.__sys_sound_stopped") = "true";
    Sounds().AddRandomSound("owl", 1.0f);
    Sounds().Start();
    Sounds().Update(1.0f);
    EXPECT_EQ(sounds.Take(), "");
    EXPECT_EQ(roles.musicResumes, 2);
}

// The garden's own list is empty here, so the one recorded call can only come from the close-up's
// list.
TEST_F(LocationSoundTest, StartingALocationStartsItsOpenCloseUp) {
    garden->GetSubLocations().SetOpen(well);
    Var("garden_well.loop_sounds") = "drip|";
    Sounds().Start();
    EXPECT_EQ(sounds.Take(), "play drip loop 1");
}

// One-shots are cut at once, while the location's own loops fade for 0.5 seconds. Only the
// top-level location stops the persistent "river", with a 1 second fade and before its own loops,
// and its Stop doesn't ask for music, so the count stays at 1.
TEST_F(LocationSoundTest, StopSilencesTheLocationAndACloseUpGivesItsParentsMusicBack) {
    Var("garden.loop_sounds") = "rain|";
    Var("garden_well.loop_sounds") = "drip|";
    world.profile.m_loopSounds = {"river"};
    sounds.playing = {"rain", "drip", "river"};
    // Played through the manager rather than put in the playing set, because Stop finds one-shots
    // through the manager's own list.
    well->GetLocationSounds().PlaySoundByName("splash", false);
    sounds.Take();

    // A close-up leaves the persistent loops alone and resumes its
    // parent's music choice.
    well->GetLocationSounds().Stop();
    EXPECT_EQ(sounds.Take(), "stop splash 0, stop drip 0.5");
    EXPECT_EQ(roles.musicResumes, 1);

    garden->GetLocationSounds().Stop();
    EXPECT_EQ(sounds.Take(), "stop river 1, stop rain 0.5");
    EXPECT_EQ(roles.musicResumes, 1);
}

// No direct Start or Stop here: Show and Close must reach the sound manager. Playing "rain" marks
// it as playing in the recorder, which is why Close has something to stop.
TEST_F(LocationSoundTest, ShowAndCloseOfTheFormStartAndStopItsSounds) {
    Var("garden.loop_sounds") = "rain|";
    garden->Show();
    EXPECT_EQ(sounds.Take(), "play rain loop 1");
    garden->Close();
    EXPECT_EQ(sounds.Take(), "stop rain 0.5");
}

// Switching off stops one-shots, the location's loops, persistent loops and random sounds, in that
// order, but forgets none of the lists. That is how "bell" can be played again on resume. "owl"
// isn't restarted, as random sounds come back through their timer.
TEST_F(LocationSoundTest, TheSoundSwitchFadesEverythingOutAndBackIn) {
    Var("garden.loop_sounds") = "rain|";
    world.profile.m_loopSounds = {"river"};
    Sounds().AddRandomSound("owl", 1.0f);
    Sounds().PlaySoundByName("bell", false);
    sounds.playing = {"rain", "river", "owl", "bell"};
    sounds.Take();

    Sounds().StopLoopSounds();
    EXPECT_EQ(sounds.Take(), "stop bell 1, stop rain 0.5, stop river 1, stop owl 1");
    EXPECT_EQ(Var("global.__sys_sound_stopped"), "true");
    EXPECT_TRUE(Sounds().IsSoundStopped());

    // Stands for the fades having run out, so that nothing counts as playing when the resume
    // decides what to start.
    sounds.playing.clear();
    Sounds().ResumeLoopSounds();
    EXPECT_EQ(sounds.Take(), "play bell once 1, play rain loop 1, play river loop 1");
    EXPECT_EQ(Var("global.__sys_sound_stopped"), "false");
}

// The interval of 60 is spread by a fifth either way, so each new timer lies between 48 and 72.
// The fixed seed makes the counts repeatable.
TEST_F(LocationSoundTest, RandomSoundsFavourHeavyWeightsAndFollowTheInterval) {
    SeedRandom(1234);
    Sounds().SetRandomInterval(60.0f);
    Sounds().AddRandomSound("owl", 1.0f);
    Sounds().AddRandomSound("wind", 3.0f);
    Sounds().AddRandomSound("never", 0.0f);
    EXPECT_FLOAT_EQ(Sounds().GetRandomTotalWeight(), 4.0f);
    Sounds().Start();
    sounds.Take();
    std::map<std::string, int> picks;
    constexpr int kPicks = 2000;
    for (int i = 0; i < kPicks; ++i) {
        // A step of 100 is longer than the largest timer, 72, so every Update is due for a pick,
        // and it must make exactly one however far it overshoots.
        Sounds().Update(100.0f);
        ASSERT_EQ(sounds.calls.size(), 1u) << i;
        const std::string call = sounds.calls[0];
        sounds.calls.clear();
        // The name starts after the five characters of "play " and ends at the next space: in
        // "play owl once 0.5" that space is at 8, so three characters are taken.
        const std::string name = call.substr(5, call.find(' ', 5) - 5);
        EXPECT_EQ(call, "play " + name + " once 0.5");
        ++picks[name];
        // Without this the sound would still count as playing, and the next pick of it would be
        // passed over.
        sounds.End(name);
        const float timer = Sounds().GetRandomTimer();
        EXPECT_GE(timer, 48.0f);
        EXPECT_LE(timer, 72.0f);
    }
    // The threshold is a third of the total weight times a unit draw, so
    // in [0, 4/3]: "wind" always passes it, "owl" three times in four (then
    // sharing the pick with "wind"), a weight of 0 never.
    EXPECT_EQ(picks.count("never"), 0u);
    // "owl" passes in 3/4 of the draws and then shares the pick evenly: 0.75 * 0.5 = 0.375. "wind"
    // gets the other half plus the quarter where it stands alone: 0.375 + 0.25 = 0.625.
    EXPECT_NEAR(picks["owl"] / static_cast<double>(kPicks), 0.375, 0.04);
    EXPECT_NEAR(picks["wind"] / static_cast<double>(kPicks), 0.625, 0.04);
}

// With one sound in the list every pick is "owl". A pick that can't be played leaves the timer
// below zero instead of setting a new interval.
TEST_F(LocationSoundTest, APickThatStillPlaysTriesAgainNextFrame) {
    Sounds().SetRandomInterval(60.0f);
    Sounds().AddRandomSound("owl", 1.0f);
    Sounds().Start();
    sounds.playing.insert("owl");
    Sounds().Update(0.5f);
    EXPECT_EQ(sounds.Take(), "");
    EXPECT_LT(Sounds().GetRandomTimer(), 0.0f);
    sounds.End("owl");
    // A step of zero is enough, because the timer is already negative; only the successful play
    // sets it to 48 or more.
    Sounds().Update(0.0f);
    EXPECT_EQ(sounds.Take(), "play owl once 0.5");
    EXPECT_GE(Sounds().GetRandomTimer(), 48.0f);
}

// Two separate guards: the garden has a sound but was never started, and the close-up is started
// but has nothing to pick from.
TEST_F(LocationSoundTest, NoRandomSoundBeforeStartOrWithoutSounds) {
    Sounds().AddRandomSound("owl", 1.0f);
    Sounds().Update(500.0f);
    EXPECT_EQ(sounds.Take(), "");
    cLocationSoundManager& empty = well->GetLocationSounds();
    empty.Start();
    sounds.Take();
    empty.Update(500.0f);
    EXPECT_EQ(sounds.Take(), "");
}

// The weight is raised to 0 when stored, so the total is 0 + 1 = 1 rather than -1. The entry
// itself stays in the list.
TEST_F(LocationSoundTest, ANegativeWeightCountsAsNothing) {
    Sounds().AddRandomSound("owl", -2.0f);
    Sounds().AddRandomSound("wind", 1.0f);
    EXPECT_FLOAT_EQ(Sounds().GetRandomTotalWeight(), 1.0f);
    EXPECT_FLOAT_EQ(Sounds().GetRandomSounds()[0].m_weight, 0.0f);
}

}  // namespace
