/*
 * Checks that a location record can bring a newly built scene to the look the visited scene had,
 * even after a trip through its saved bytes. The command tests attach a LocationFormProfile to a
 * scene and use AddCommand, which logs a command and, while attached, also applies it at once. For
 * a replay, the record is attached to a fresh scene and Restore runs there. Emitter states and the
 * times of clips started outside the log are gathered by ClearState instead. Nothing here moves
 * time by itself: the tests advance clips by hand, and a timed replay needs the record's m_time
 * moved by the same amount.
 */
#include "game/state/AnimationStates.h"
#include "game/state/EmitterStateHooks.h"
#include "game/state/LocationRecord.h"

#include "core/BinaryReader.h"
#include "tests/game/state/RecordTestScene.h"

#include <gtest/gtest.h>

namespace {

using C = eRecordCode;

// One step of a visit: the frames that pass, then a command (or none).
struct sVisitStep {
    int frames;  // of 0.1 s
    eRecordCode code;
    const char* path;
    const char* first;
    const char* second;
};

// Plays the steps on a live scene as a location form would: every frame the
// scene's animations move on and the record's time grows.
void PlayVisit(LocationFormProfile& record, sRecordScene& scene, const std::vector<sVisitStep>& steps) {
    // The frames of a step pass before its command, so the steps {2, Visible} and {3, Alpha} at
    // the start of a visit send their commands at 0.2 s and 0.5 s.
    for (const sVisitStep& step : steps) {
        for (int i = 0; i < step.frames; ++i) {
            AdvanceAnimations(scene.root.get(), 0.1f);
            // Must grow in step with the clips. If the two clocks differed, a replayed clip would
            // stand at another time than the live one.
            record.m_time += 0.1f;
        }
        // A null path means that time passes and no command is sent, while an empty path names the
        // root object and does send one. Null arguments become empty strings.
        if (step.path)
            record.AddCommand(step.code, step.path, step.first ? step.first : "",
                              step.second ? step.second : "");
    }
}

// Pairs the objects by index, which works because All() lists both scenes in the same fixed order.
void ExpectSameLook(sRecordScene& live, sRecordScene& replayed, const char* what) {
    const std::vector<cGameObject*> a = live.All(), b = replayed.All();
    for (size_t i = 0; i < a.size(); ++i) {
        const sObjectLook x = LookOf(a[i]), y = LookOf(b[i]);
        const std::string where = std::string(what) + " / " + a[i]->GetName();
        EXPECT_EQ(x.visible, y.visible) << where;
        EXPECT_EQ(x.enabled, y.enabled) << where;
        EXPECT_EQ(x.clickEnable, y.clickEnable) << where;
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(x.colour[k], y.colour[k]) << where << " colour " << k;
        EXPECT_EQ(x.clip, y.clip) << where;
        EXPECT_EQ(x.playing, y.playing) << where;
        // Clip time gets a wider tolerance than colour, since the live time is a sum of many 0.1f
        // steps and the replay may reach the same moment through other sums.
        EXPECT_NEAR(x.clipTime, y.clipTime, 1e-4f) << where;
    }
}

// Returns a second record built purely from the bytes of the first. Having no bytes left over
// shows that Read takes exactly what Write put out, which matters when other data follows a record
// in the same stream.
LocationFormProfile ThroughSave(const LocationFormProfile& record) {
    cMemoryStream stream;
    EXPECT_TRUE(record.Write(stream));
    cBinaryReader in(stream.GetData(), stream.GetSize(), "record");
    LocationFormProfile loaded;
    EXPECT_TRUE(loaded.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    return loaded;
}

// Runs each visit on a live scene, then replays the saved record on a second scene that never saw
// the commands. The live scene is the expected result, so a new case needs steps but no
// hand-written outcome.
TEST(LocationRecordReplay, AReplayedVisitLooksLikeTheLiveOne) {
    struct sCase {
        const char* name;
        std::vector<sVisitStep> steps;
    };
    // In the case with standing animations the commands fall at 0.1, 0.4, 0.5, 0.5, 1.0, 2.2 and
    // 2.9 s, and the visit ends at 3.5 s. The open clip case waits 3 s, well past the clip's 1 s
    // length, so the clip has to stop at its end in the replay too.
    const sCase kCases[] = {
        {"hide, show again and fade",
         {{2, C::Visible, "house.window", "false", nullptr},
          {3, C::Alpha, "house.front.door", "0.250000", nullptr},
          {1, C::Visible, "house.window", "true", nullptr},
          {4, C::Visible, "house.front.door.knob", "false", nullptr},
          {2, C::Visible, "house.window", "false", nullptr}}},
        {"colour keeps the faded alpha",
         {{1, C::Alpha, "house", "0.5", nullptr},
          {1, C::Colour, "house", "0.1 0.2 0.3 0.4", nullptr},
          {1, C::Colour, "", "0 0 0 0", nullptr}}},  // the root takes no colour
        {"a shown child of a hidden parent shows the chain below the outermost hidden one",
         {{0, C::Visible, "house", "false", nullptr},
          {0, C::Visible, "house.front", "false", nullptr},
          {1, C::Visible, "house.front.door", "false", nullptr},
          {1, C::Visible, "house.front.door", "true", nullptr}}},
        {"click enable switches a button's enabled flag too",
         {{1, C::ClickEnable, "lever", "false", nullptr},
          {1, C::ClickEnable, "house.front.door", "true", nullptr},
          {1, C::ClickEnable, "lever", "true", nullptr},
          {1, C::ClickEnable, "house", "false", nullptr}}},
        {"animations stand where they stood",
         {{1, C::Play, "house.front.door", "open", nullptr},
          {3, C::Play, "house", "idle", nullptr},
          {1, C::Loop, "house.window", "idle", "1"},
          {0, C::Play, "house.window", "idle", nullptr},
          {5, C::Pause, "house", "idle", nullptr},
          {12, C::Play, "", "main", nullptr},
          {7, C::Pause, "house.window", nullptr, nullptr}}},
        {"an open clip finishes between commands",
         {{0, C::Play, "house.front.door", "open", nullptr}, {30, C::None, "house", nullptr, nullptr}}},
        {"commands for missing objects change nothing",
         {{1, C::Visible, "house.cellar", "false", nullptr}, {1, C::Play, "nowhere", "open", nullptr}}},
    };
    for (const sCase& c : kCases) {
        // Declared ahead of both scenes, so it is there when their players are bound and is
        // destroyed after them.
        sStepPlayerScope players;
        sRecordScene live;
        live.BindPlayers();
        LocationFormProfile record;
        record.Attach(nullptr, live.root.get());
        PlayVisit(record, live, c.steps);
        // These 0.6 s follow the last command. A replay that stopped at the last logged command
        // would leave running clips 0.6 s short.
        for (int i = 0; i < 6; ++i) {  // the player stays a little longer
            AdvanceAnimations(live.root.get(), 0.1f);
            record.m_time += 0.1f;
        }
        record.Detach(nullptr);

        // Its players are bound but no clip is started, so whatever plays here after Restore comes
        // from the record.
        sRecordScene fresh;
        fresh.BindPlayers();
        LocationFormProfile loaded = ThroughSave(record);
        loaded.Attach(nullptr, fresh.root.get());
        loaded.Restore(fresh.root.get());
        ExpectSameLook(live, fresh, c.name);
    }
}

// With no scene attached, AddCommand only logs: the window stays visible until Attach supplies the
// scene and Restore replays the log on it.
TEST(LocationRecordReplay, CommandsLoggedWhileDetachedApplyOnTheNextReplay) {
    sRecordScene scene;
    LocationFormProfile record;
    record.AddCommand(C::Visible, "house.window", "false");
    EXPECT_TRUE(scene.window->IsVisible());
    record.Attach(nullptr, scene.root.get());
    record.Restore(scene.root.get());
    EXPECT_FALSE(scene.window->IsVisible());
}

// Shows the door under each mix of hidden ancestors. IsVisible reports an object's own flag here
// and not the combined result: in the third row front and door answer true although house above
// them is still hidden.
TEST(LocationRecordReplay, ShowingAnObjectShowsItsHiddenAncestorsBelowTheOutermostOne) {
    struct sCase {
        bool houseVisible, frontVisible, doorVisible;  // before "door" is shown
        bool house, front, door;                       // after
    };
    // In the last row house is the one hidden ancestor and therefore also the outermost, so it
    // stays hidden, front was shown already, and only the door changes.
    const sCase kCases[] = {
        {true, true, false, true, true, true},
        {true, false, false, true, false, true},   // front, the outermost hidden one, stays
        {false, false, false, false, true, true},  // house, the outermost hidden one, stays
        {false, true, false, false, true, true},
    };
    for (const sCase& c : kCases) {
        sRecordScene scene;
        // Set directly on the properties before Attach, so the starting flags are not commands and
        // the log holds just the one under test.
        scene.house->GetProperties().SetVisible(c.houseVisible);
        scene.front->GetProperties().SetVisible(c.frontVisible);
        scene.door->GetProperties().SetVisible(c.doorVisible);
        LocationFormProfile record;
        record.Attach(nullptr, scene.root.get());
        record.AddCommand(C::Visible, "house.front.door", "true");
        // A failure prints the house and front flags as 0 or 1, which is enough to find the row:
        // 11, 10, 00 or 01.
        EXPECT_EQ(scene.house->IsVisible(), c.house) << c.houseVisible << c.frontVisible;
        EXPECT_EQ(scene.front->IsVisible(), c.front) << c.houseVisible << c.frontVisible;
        EXPECT_EQ(scene.door->IsVisible(), c.door) << c.houseVisible << c.frontVisible;
    }
}

// A Pause that names a clip stops the players of the subtree that are on that clip; a Pause
// without a name stops them whatever they play.
TEST(LocationRecordReplay, PauseWithoutAnAnimationStopsTheWholeSubtree) {
    sStepPlayerScope players;
    sRecordScene scene;
    scene.BindPlayers();
    LocationFormProfile record;
    record.Attach(nullptr, scene.root.get());
    record.AddCommand(C::Play, "house", "idle");
    record.AddCommand(C::Play, "house.front.door", "open");
    // Sent to house, which is on "idle" and keeps playing, while the door below it is on "open"
    // and stops.
    record.AddCommand(C::Pause, "house", "open");
    EXPECT_TRUE(LookOf(scene.house).playing);
    EXPECT_FALSE(LookOf(scene.door).playing);
    // Starts the door again, otherwise the unnamed Pause below would find it already stopped and
    // prove nothing about the subtree.
    record.AddCommand(C::Play, "house.front.door", "open");
    record.AddCommand(C::Pause, "house");
    EXPECT_FALSE(LookOf(scene.house).playing);
    EXPECT_FALSE(LookOf(scene.door).playing);
}

// Keeps an emitter's state as the text of its "charge" property.
class cChargeHooks : public cEmitterStateHooks {
public:
    // Writes the bare text with neither length nor terminator, and reports success only if every
    // byte went out.
    bool SaveState(cGameObject& emitter, cMemoryStream& out) override {
        const std::string charge = emitter.GetProperties().GetByName("charge");
        return out.Write(charge.data(), static_cast<uint32_t>(charge.size())) == charge.size();
    }
    // The size of the stream is the length of the text, so the stream has to hold this one
    // emitter's state and nothing else. The string is sized first because Read fills it in place.
    void LoadState(cGameObject& emitter, cMemoryStream& state) override {
        std::string charge(state.GetSize(), '\0');
        state.Read(charge.data(), state.GetSize());
        emitter.GetProperties().SetByName("charge", charge);
    }
};

TEST(LocationRecordReplay, EmitterAndMainAnimationStatesComeBack) {
    sStepPlayerScope players;
    cChargeHooks hooks;
    SetEmitterStateHooks(&hooks);

    sRecordScene live;
    live.BindPlayers();
    auto* deep = new cTypedObject("deep", live.window, "magic_emitter");
    deep->GetProperties().SetByName("charge", "7");
    live.sparks->GetProperties().SetByName("charge", "3");
    new cGameObject("decoy", live.root.get());  // a plain object is no emitter
    LocationFormProfile record;
    record.Attach(nullptr, live.root.get());
    // Started directly and not through AddCommand, so the log knows nothing of this clip and its
    // time can come back only through the animation states.
    SetAnimation(live.house, "main");
    AdvanceAnimations(live.root.get(), 1.5f);
    // ClearState is the call that collects the emitter states and clip times from the attached
    // scene into the record.
    record.ClearState();
    ASSERT_EQ(record.m_emitterStates.size(), 2u);
    // Paths leave out the root's own name. The emitter nested under window is found as well as the
    // one directly below the root, and the decoy adds no entry.
    EXPECT_EQ(record.m_emitterStates[0].m_path, "house.window.deep");
    EXPECT_EQ(record.m_emitterStates[1].m_path, "sparks");
    EXPECT_FLOAT_EQ(record.m_animationStates.m_children["house"].m_keyframeTimes["main"], 1.5f);

    sRecordScene fresh;
    fresh.BindPlayers();
    // Needs the same name and parent as in the live scene, because a stored state finds its
    // emitter by path. It gets no charge here, so the "7" checked below must come from the record.
    auto* freshDeep = new cTypedObject("deep", fresh.window, "magic_emitter");
    LocationFormProfile loaded = ThroughSave(record);
    loaded.Attach(nullptr, fresh.root.get());
    // The visit's log did not start "main"; the scene's own start did.
    SetAnimation(fresh.house, "main");
    // A clip that is not playing in the new scene keeps its own time.
    fresh.window->GetKeyframeAnimator().Stop("main");
    // Has to follow the SetAnimation and Stop calls above, since the stored times go to clips that
    // are playing at this moment. House and door move from 0 to 1.5 s, and the stopped window
    // stays at 0.
    loaded.Restore(fresh.root.get());
    EXPECT_EQ(freshDeep->GetProperties().GetByName("charge"), "7");
    EXPECT_EQ(fresh.sparks->GetProperties().GetByName("charge"), "3");
    EXPECT_FLOAT_EQ(LookOf(fresh.house).clipTime, 1.5f);
    EXPECT_FLOAT_EQ(LookOf(fresh.door).clipTime, 1.5f);
    EXPECT_FLOAT_EQ(LookOf(fresh.window).clipTime, 0.0f);

    // Without hooks nothing is saved and stored states are left alone.
    SetEmitterStateHooks(nullptr);
    // The record still holds two states from the first call, so an empty list shows that
    // ClearState replaces the old states and does not add to them.
    record.ClearState();
    EXPECT_TRUE(record.m_emitterStates.empty());
}

// Builds a chain with 11 levels more than the limit, counting the root, and checks that the
// gathered tree is cut before it is written, so that Read accepts it.
TEST(LocationRecordReplay, AnimationStatesOfADeepSceneStayWithinWhatReadsBack) {
    sStepPlayerScope players;
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    cGameObject* node = root.get();
    for (int i = 0; i < kMaxAnimationStateDepth + 10; ++i)
        node = new cGameObject("n", node);
    LocationFormProfile record;
    record.Attach(nullptr, root.get());
    record.ClearState();
    int depth = 0;
    // Each node has a single child, so following the first one walks the whole chain. The top node
    // is not counted, hence the limit minus one: a limit of 4 would give the root and 3 levels
    // below it.
    for (const cAnimationStateNode* n = &record.m_animationStates; !n->m_children.empty();
         n = &n->m_children.begin()->second)
        ++depth;
    EXPECT_EQ(depth, kMaxAnimationStateDepth - 1);
    LocationFormProfile loaded = ThroughSave(record);
    EXPECT_TRUE(loaded.m_animationStates == record.m_animationStates);
}

}  // namespace
