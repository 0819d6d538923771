// The sound, sound_effects and music commands in real location forms: what
// their items mean, what reaches the location sound managers, the recording
// sound output and the music direction, and when "sound" is finished.

#include "CommandTestSupport.h"

#include "engine/resources/ResourceManager.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/commands/MusicCmd.h"
#include "game/commands/SoundCmd.h"
#include "game/commands/SoundEffectsCmd.h"
#include "game/logic/LocationForm.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/state/LocationRecord.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The top location, and the music direction as calls in order.
class cMusicRecorder : public cScreenFlowRole, public cMusicRole {
public:
    cLocationForm* GetTopLocation() override { return top; }
    void AddSource(const std::string& name, const std::string& kind, const cMusicParams& parameters,
                   bool oneLocation) override {
        // A line reads "add", the name, the kind, " oneloc" if the flag is set, then each
        // parameter as key=value. A parameter without a value keeps its equals sign, as in "add
        // cellar playlist oneloc only-here=".
        std::string line = "add " + name + " " + kind + (oneLocation ? " oneloc" : "");
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + value;
        calls.push_back(line);
    }
    void PlaySource(const std::string& name) override { calls.push_back("play " + name); }
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    void PauseForSound(const std::string& sound) override { calls.push_back("hold for " + sound); }

    // The calls so far, joined with ", ", and forgets them.
    std::string Take() {
        // Clearing the list makes each check cover only the calls since the one before. No calls
        // give an empty string, which is how the tests check for silence.
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : ", ") + call;
        calls.clear();
        return text;
    }

    cLocationForm* top = nullptr;
    std::vector<std::string> calls;
};

// "hall" on top of the screen with its close-up "hall_drawer" open; scripts
// run in the close-up unless a test binds them elsewhere.
class SoundCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the scene type and the folder must be known, and both scripts cached,
        // before the forms below are made, because they look these up by their own names while
        // they initialise.
        RegisterSceneResourceType();
        m_folder.WriteFile("hall.rscene", R"(<scene><object name="vase"/></scene>)");
        m_folder.WriteFile("hall_drawer.rscene", R"(<scene><object name="hall_drawer"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        for (const char* name : {"hall", "hall_drawer"}) {
            cXmlDocument document;
            // An empty startup state, so that no command of the forms' own scripts adds sounds or
            // music to the recordings.
            const std::string text = R"(<script><state name="startup"/></script>)";
            ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
            ASSERT_NE(cScriptCache::Get()->AddScript(name, document), nullptr);
        }
        // One object plays both roles, so it is installed and later removed once for each of them.
        InstallRole<cScreenFlowRole>(&roles);
        InstallRole<cMusicRole>(&roles);
        hall = new cLocationForm("hall", GetObjectManager()->GetRoot());
        ASSERT_TRUE(hall->Init());
        drawer = new cLocationForm(*hall, "hall_drawer");
        // The close-up is built from its parent location and initialises itself in its
        // constructor, unlike "hall", which needs the call to Init().
        ASSERT_TRUE(drawer->IsInitialised());
        hall->GetSubLocations().SetOpen(drawer);
        roles.top = hall;
        // Decides where the sounds of a parsed command go: the plain actions use this host, the
        // global ones the top location.
        binding.host = drawer;
        // The list of sounds that exist. "thunder" is left out on purpose and serves the tests as
        // the missing sound.
        sounds.known = {"bell", "rain", "wind", "block_start"};
        // Building the forms may already have left calls in the recorders; they are dropped so
        // that each test starts from silence.
        sounds.calls.clear();
        roles.calls.clear();
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so its roles must be given up before it is
        // destroyed.
        UninstallRole<cScreenFlowRole>(&roles);
        UninstallRole<cMusicRole>(&roles);
        // The hall hangs below the object manager's root, so it goes before the manager does. The
        // close-up is not deleted here, since it was made as part of the hall.
        delete hall;
        cScriptCache::Get()->Clear();
        delete cObjectManager::Instance();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    template <class T>
    std::unique_ptr<T> Parse(const std::string& text) {
        return ParseBoundCommand<T>(text, binding);
    }
    template <class T>
    void Run(const std::string& text) {
        // The command is destroyed as soon as it has started, so what the tests check afterwards
        // is held by the locations, the variables and the recorders, not by the command.
        Parse<T>(text)->Start();
    }
    std::string& Var(const std::string& path) { return world.profile.GetVariable(path); }

    cFakeScriptWorld world;
    cMusicRecorder roles;
    cLocationSoundRecorder sounds;
    cLocationForm* hall = nullptr;
    cLocationForm* drawer = nullptr;
    sScriptBinding binding{"hall_drawer", nullptr, nullptr};

private:
    cTempFolder m_folder;
};

TEST(SoundCommandItems, ActionNamesAndTheirCodes) {
    // The numbers are compared as such, so reordering the enum breaks this test. A name that is
    // not known, be it empty or "Play" with a capital, means stop, the same as "silence".
    const std::pair<const char*, int> kCases[] = {
        {"play", 0}, {"loop", 1},        {"loop_global", 2}, {"play_global", 3}, {"stop", 4}, {"silence", 4},
        {"", 4},     {"suspend_all", 5}, {"restart_all", 6}, {"just_play", 7},   {"Play", 4},
    };
    for (const auto& [name, code] : kCases)
        EXPECT_EQ(static_cast<int>(cSoundCmd::ActionOf(name)), code) << name;
}

TEST_F(SoundCommandTest, ItemsGiveFlagsAndEntriesWithKnownSoundsOnly) {
    auto command = Parse<cSoundCmd>(
        R"(<sound><item name="fade"/><item name="play" arg="bell"/><item name="loop" arg="thunder"/>)"
        R"(<item name="suspend_all"/></sound>)");
    EXPECT_TRUE(command->GetFade());
    EXPECT_FALSE(command->GetPauseMusic());
    // Four items give three entries, because "fade" only sets a flag. The loop of the missing
    // "thunder" keeps its entry but with an empty sound, and "suspend_all" needs no sound at all.
    ASSERT_EQ(command->GetEntries().size(), 3u);
    EXPECT_EQ(command->GetEntries()[0].m_sound, "bell");
    EXPECT_EQ(command->GetEntries()[1].m_action, eSoundAction::Loop);
    EXPECT_EQ(command->GetEntries()[1].m_sound, "");
    EXPECT_EQ(command->GetEntries()[2].m_action, eSoundAction::SuspendAll);

    EXPECT_TRUE(Parse<cSoundCmd>(R"(<sound><item name="no_music"/></sound>)")->GetPauseMusic());
    // No "no_music" item here: the name of the sound is enough to set the flag.
    EXPECT_TRUE(Parse<cSoundCmd>(R"(<sound><item name="play" arg="block_start"/></sound>)")->GetPauseMusic());
}

TEST_F(SoundCommandTest, PlaysAndLoopsGoToTheirLocations) {
    Run<cSoundCmd>(R"(<sound><item name="play" arg="bell"/><item name="loop" arg="rain"/>)"
                   R"(<item name="loop_global" arg="wind"/><item name="loop" arg="thunder"/></sound>)");
    // Each line ends with the fade, 0 without a "fade" item. The missing "thunder" leaves no line.
    EXPECT_EQ(sounds.Take(), "play bell once 0, play rain loop 0, play wind loop 0");
    EXPECT_EQ(drawer->GetLocationSounds().GetOneShots(), std::vector<std::string>{"bell"});
    // Loops are kept in a variable of their location, each name closed by a bar. "loop_global"
    // writes to the top location, "hall", while the plain loop stays with the close-up that runs
    // the script.
    EXPECT_EQ(Var("hall_drawer.loop_sounds"), "rain|");
    EXPECT_EQ(Var("hall.loop_sounds"), "wind|");
    EXPECT_EQ(roles.Take(), "");
}

TEST_F(SoundCommandTest, GlobalSoundsFallBackToTheScriptsLocationWithoutATop) {
    // With no top location to take it, the global loop ends up in the list of the binding's host.
    roles.top = nullptr;
    Run<cSoundCmd>(R"(<sound><item name="loop_global" arg="wind"/></sound>)");
    EXPECT_EQ(Var("hall_drawer.loop_sounds"), "wind|");
}

TEST_F(SoundCommandTest, StopUsesTheFadeItemAndReachesTheTopLocationToo) {
    // The loops are set up by hand, one in each location, so that a stop from the close-up's
    // script has to reach past its own location to find "wind".
    Var("hall_drawer.loop_sounds") = "rain|";
    Var("hall.loop_sounds") = "wind|";
    sounds.playing = {"rain", "wind"};
    Run<cSoundCmd>(R"(<sound><item name="stop" arg="rain"/></sound>)");
    EXPECT_EQ(sounds.Take(), "stop rain 0");
    Run<cSoundCmd>(R"(<sound><item name="fade"/><item name="stop" arg="wind"/></sound>)");
    // Both locations let the sound go; the second stop meets a sound already
    // fading out, which the sound player leaves alone.
    EXPECT_EQ(sounds.Take(), "stop wind 1, stop wind 1");
    EXPECT_EQ(Var("hall_drawer.loop_sounds"), "");
    EXPECT_EQ(Var("hall.loop_sounds"), "");
}

TEST_F(SoundCommandTest, TheMusicHoldsBackForABlockingSound) {
    Run<cSoundCmd>(R"(<sound><item name="play" arg="block_start"/></sound>)");
    // The command has no "no_music" item and still holds the music back, on account of the sound's
    // name.
    EXPECT_EQ(roles.Take(), "hold for block_start");
    Run<cSoundCmd>(R"(<sound><item name="no_music"/><item name="play_global" arg="bell"/></sound>)");
    EXPECT_EQ(roles.Take(), "hold for bell");
    // "play_global" puts the sound in the top location's list although the script runs in the
    // close-up.
    EXPECT_EQ(hall->GetLocationSounds().GetOneShots(), std::vector<std::string>{"bell"});
    // A missing sound holds nothing back.
    Run<cSoundCmd>(R"(<sound><item name="no_music"/><item name="play" arg="thunder"/></sound>)");
    EXPECT_EQ(roles.Take(), "");
    EXPECT_EQ(sounds.Take(), "play block_start once 0, play bell once 0");
}

TEST_F(SoundCommandTest, SuspendAndRestartReachTheTopAndItsOpenCloseUps) {
    Var("hall.loop_sounds") = "wind|";
    Var("hall_drawer.loop_sounds") = "rain|";
    // The recorder has to believe that both loops are playing, or there would be nothing to stop.
    sounds.playing = {"wind", "rain"};
    Run<cSoundCmd>(R"(<sound><item name="suspend_all"/></sound>)");
    // The top location comes first and its open close-up after it. The sounds fade over 0.5 when
    // suspended and over 1 when restarted, without any "fade" item.
    EXPECT_EQ(sounds.Take(), "stop wind 0.5, stop rain 0.5");
    // The suspended state is kept as text in a global variable, so it belongs to the profile and
    // not to the command, which is gone by now.
    EXPECT_EQ(Var("global.__sys_sound_stopped"), "true");
    Run<cSoundCmd>(R"(<sound><item name="restart_all"/></sound>)");
    EXPECT_EQ(sounds.Take(), "play wind loop 1, play rain loop 1");
    EXPECT_EQ(Var("global.__sys_sound_stopped"), "false");
}

TEST_F(SoundCommandTest, JustPlayStaysOutOfEveryList) {
    Run<cSoundCmd>(R"(<sound><item name="just_play" arg="bell"/></sound>)");
    Run<cSoundCmd>(R"(<sound><item name="fade"/><item name="just_play" arg="rain"/></sound>)");
    // The "fade" item gives this action a fade of 0.5, where a stop gets 1.
    EXPECT_EQ(sounds.Take(), "play bell once 0, play rain once 0.5");
    // With no entry in either list, the location has no knowledge of these sounds.
    EXPECT_TRUE(drawer->GetLocationSounds().GetOneShots().empty());
    EXPECT_EQ(Var("hall_drawer.loop_sounds"), "");
}

TEST_F(SoundCommandTest, FinishedOnceThePlayedSoundsEnd) {
    auto command =
        Parse<cSoundCmd>(R"(<sound><item name="play" arg="bell"/><item name="loop" arg="rain"/></sound>)");
    command->Start();
    EXPECT_FALSE(command->IsFinished());
    sounds.End("bell");
    // The loop plays on; only played sounds are waited for.
    EXPECT_TRUE(command->IsFinished());
    // Not even started: a command with only loops has nothing to wait for and is finished from the
    // outset.
    EXPECT_TRUE(Parse<cSoundCmd>(R"(<sound><item name="loop" arg="wind"/></sound>)")->IsFinished());
}

TEST_F(SoundCommandTest, SoundEffectsHandTheAmbienceToTheLocationAtBind) {
    // The command is never started: parsing and binding it is enough to fill the location's random
    // sounds.
    auto command = Parse<cSoundEffectsCmd>(
        R"(<sound_effects><item name="60"/><item name="owl"/><item name="wind" arg="3"/></sound_effects>)");
    EXPECT_FLOAT_EQ(command->GetInterval(), 60.0f);
    const cLocationSoundManager& ambience = drawer->GetLocationSounds();
    EXPECT_FLOAT_EQ(ambience.GetRandomInterval(), 60.0f);
    // The first item is the interval and not a sound, so three items leave two. "owl" is accepted
    // although the recorder does not know it.
    ASSERT_EQ(ambience.GetRandomSounds().size(), 2u);
    EXPECT_EQ(ambience.GetRandomSounds()[0].m_name, "owl");
    EXPECT_FLOAT_EQ(ambience.GetRandomSounds()[0].m_weight, 1.0f);
    // A sound without a weight counts as 1, so the total is 1 for "owl" plus 3 for "wind".
    EXPECT_FLOAT_EQ(ambience.GetRandomTotalWeight(), 4.0f);

    struct Case {
        const char* text;
        float interval;
    };
    // The interval falls back to 180 when there are no items, when the first has no name and when
    // its number is negative. A fraction such as 12.5 is kept.
    const Case kCases[] = {
        {R"(<sound_effects/>)", 180.0f},
        {R"(<sound_effects><item arg="5"/><item name="owl"/></sound_effects>)", 180.0f},
        {R"(<sound_effects><item name="-5"/></sound_effects>)", 180.0f},
        {R"(<sound_effects><item name="12.5"/></sound_effects>)", 12.5f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(Parse<cSoundEffectsCmd>(c.text)->GetInterval(), c.interval) << c.text;
}

TEST_F(SoundCommandTest, MusicDeclaresAndPlaysTheSourceOfALocationOnScreen) {
    drawer->SelectState(gfsWorking);
    Run<cMusicCmd>(
        R"(<music><item name="loop"/><item name="theme"/><item name="track" arg="garden"/></music>)");
    // The first item is the kind, the second the source's name, and the rest become parameters.
    // The source is declared before it is played.
    EXPECT_EQ(roles.Take(), "add theme loop track=garden, play theme");
    ASSERT_NE(drawer->GetRecord(), nullptr);
    EXPECT_EQ(drawer->GetRecord()->m_musicSource, "theme");

    // Not shown yet: recorded, played when shown.
    drawer->SelectState(gfsClosed);
    Run<cMusicCmd>(R"(<music><item name="once"/><item name="fanfare"/></music>)");
    // The source is declared but not played, while the record below still takes its name.
    EXPECT_EQ(roles.Take(), "add fanfare once");
    EXPECT_EQ(drawer->GetRecord()->m_musicSource, "fanfare");
}

TEST_F(SoundCommandTest, MusicItemsKindsAndTheOneLocationParameter) {
    struct Case {
        const char* text;
        const char* calls;
    };
    // A kind without a name does nothing, and "pause" ignores the items after it. "only-here"
    // limits the source to one location unless its value is "no"; in both cases it is also passed
    // on as an ordinary parameter.
    const Case kCases[] = {
        {R"(<music><item name="loop"/></music>)", ""},
        {R"(<music/>)", ""},
        {R"(<music><item name="pause"/><item name="theme"/></music>)", "pause"},
        {R"(<music><item name="resume"/></music>)", "resume"},
        {R"(<music><item name="playlist"/><item name="cellar"/><item name="only-here"/></music>)",
         "add cellar playlist oneloc only-here="},
        {R"(<music><item name="playlist"/><item name="cellar"/><item name="only-here" arg="no"/></music>)",
         "add cellar playlist only-here=no"},
    };
    // The closed location keeps a "play" call from following each "add", so the expected texts
    // hold only the declaration.
    drawer->SelectState(gfsClosed);
    for (const Case& c : kCases) {
        Run<cMusicCmd>(c.text);
        EXPECT_EQ(roles.Take(), c.calls) << c.text;
    }
}

TEST_F(SoundCommandTest, HintsSoundReportsOnlyItsChildrenMusicAnAction) {
    // One node collects from all three commands, so the counts add up: none after the sound, then
    // one each from the music and the sound effects.
    cHintNode node;
    // The search context is shared, so anything left in it by an earlier search is cleared first.
    ClearHintSearchContext();
    Parse<cSoundCmd>(R"(<sound><item name="play" arg="bell"/></sound>)")->CollectHints(node);
    EXPECT_EQ(node.GetChildCount(), 0u);
    Parse<cMusicCmd>(R"(<music><item name="pause"/></music>)")->CollectHints(node);
    Parse<cSoundEffectsCmd>(R"(<sound_effects/>)")->CollectHints(node);
    ASSERT_EQ(node.GetChildCount(), 2u);
    EXPECT_EQ(node.GetChildren()[0].m_kind, eHintKind::Action);
    EXPECT_EQ(node.GetChildren()[1].m_kind, eHintKind::Action);
}

}  // namespace
