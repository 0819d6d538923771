// The small object types: the flash's timer and its random pauses, the sound
// control's keys and the sounds they start through the sound player (OpenAL
// Soft's loopback device, no thread), the scene lights' four device slots,
// the psystem without a particle system, the water's bump frame, and the
// refusal of models that lead back to themselves, through subscenes or any
// object that builds a model by name while its own model loads.

#include "core/Random.h"
#include "core/StringIdRegistry.h"
#include "engine/graphics/Light.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/GameFlash.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/GamePsystem.h"
#include "engine/scene/GameSceneLight.h"
#include "engine/scene/GameSoundControl.h"
#include "engine/scene/GameSubscene.h"
#include "engine/scene/GameWater2d.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundPlayer.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/sound/SilentWav.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Goes through the registry by keyword, so the static_casts in the tests rely on the type
// registered for that keyword. Without a parent the object hangs under the manager's root. The
// check is an EXPECT because ASSERT needs a void function; after a failure the caller still
// receives the null.
cGameObject* Create(const char* keyword, const char* name, cGameObject* parent = nullptr) {
    cObjectManager* manager = GetObjectManager();
    cGameObject* object =
        manager->GetRegistry().CreateByKeyword(keyword, name, parent ? parent : manager->GetRoot());
    EXPECT_NE(object, nullptr) << keyword;
    return object;
}

class SmallObjectTypesTest : public ::testing::Test {
protected:
    // Deleting the manager after each test keeps its state out of the next one. If Instance()
    // gives null, delete does nothing.
    void TearDown() override { delete cObjectManager::Instance(); }
};

}  // namespace

// ---- flash ----

TEST_F(SmallObjectTypesTest, FlashAlternatesWithPausesFromTheRangeOrFixed) {
    struct sCase {
        const char* min;
        const char* max;
        bool manual;
        float fixedPause;  // < 0: drawn from the range
    };
    // Equal ends give a fixed pause, and a range whose maximum lies below its minimum, such as 7
    // and 3, gives the minimum. Only 5 to 10 is really drawn.
    const sCase kCases[] = {
        {"5", "5", false, 5.0f},
        {"7", "3", false, 7.0f},
        {"5", "10", false, -1.0f},
        {"5", "10", true, -1.0f},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max + (c.manual ? " manual" : ""));
        auto* flash = static_cast<cGameFlash*>(Create("flash", "flash"));
        flash->GetProperties().SetByName("random_min", c.min);
        flash->GetProperties().SetByName("random_max", c.max);
        flash->GetProperties().SetByName("manual", c.manual ? "true" : "false");
        EXPECT_TRUE(flash->IsShown());
        for (int cycle = 0; cycle < 3; ++cycle) {
            // The same seed is set again before the expected value is worked out, so both sides
            // see the same random number. This holds only while the pause is the first number
            // Update() draws.
            SeedRandom(100 + cycle);
            // Expires: hidden for a pause.
            flash->Update(flash->GetTimer() + 0.01f);
            EXPECT_FALSE(flash->IsShown());
            EXPECT_EQ(flash->GetTransform().GetLocalColor().a, 0.0f);
            SeedRandom(100 + cycle);
            // The draw is minimum plus width times a unit random number: 0.5 would give a pause of
            // 7.5.
            const float expected = c.fixedPause >= 0.0f ? c.fixedPause : 5.0f + 5.0f * RandomUnit();
            // The timer holds the full pause although the update overshot by 0.01; the excess is
            // not carried into the next phase.
            EXPECT_FLOAT_EQ(flash->GetTimer(), expected);
            // Expires again: shown for visible_time, unless driven by hand.
            flash->Update(flash->GetTimer() + 0.01f);
            // A manual flash stays hidden when its pause runs out, so its loop ends after one
            // cycle.
            EXPECT_EQ(flash->IsShown(), !c.manual);
            if (c.manual)
                break;
            EXPECT_FLOAT_EQ(flash->GetTimer(), 0.3f);
            EXPECT_EQ(flash->GetTransform().GetLocalColor().a, 1.0f);
        }
        if (c.manual) {
            // Writing show_model is what brings a manual flash back, at full alpha and with a
            // fresh 0.3 on the timer.
            flash->GetProperties().SetByName("show_model", "");
            EXPECT_TRUE(flash->IsShown());
            EXPECT_EQ(flash->GetTransform().GetLocalColor().a, 1.0f);
            EXPECT_FLOAT_EQ(flash->GetTimer(), 0.3f);
        }
        delete flash;
    }
}

TEST_F(SmallObjectTypesTest, FlashPausesSpanTheWholeRange) {
    // No range is set, so the limits checked below are the type's default of 5 to 10.
    auto* flash = static_cast<cGameFlash*>(Create("flash", "flash"));
    SeedRandom(1);
    float lowest = 100.0f, highest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        flash->Update(flash->GetTimer() + 0.01f);
        // While the flash is shown the timer holds the visible time, which would spoil the lowest
        // pause. Hidden and shown alternate, so 200 of the 400 updates yield a pause.
        if (flash->IsShown())
            continue;
        lowest = std::min(lowest, flash->GetTimer());
        highest = std::max(highest, flash->GetTimer());
    }
    EXPECT_GE(lowest, 5.0f);
    EXPECT_LE(highest, 10.0f);
    // These two bounds catch a draw that covers only part of the range. Of 200 even draws, about 8
    // fall in the lowest 0.2 of a width of 5, and the fixed seed makes the result repeatable.
    EXPECT_LT(lowest, 5.2f);
    EXPECT_GT(highest, 9.8f);
}

// ---- sound control ----

namespace {

// Runs the sound code without its thread: the test owns the clock and renders samples itself in
// Tick(), so nothing depends on real time.
class SoundControlTest : public SmallObjectTypesTest {
protected:
    void SetUp() override {
        sSoundDeviceOptions options;
        options.device = sSoundDeviceOptions::DEVICE_LOOPBACK;
        options.loopbackRate = kRate;
        options.startThread = false;
        // Set before this fixture first asks for the manager, so that the device checked on the
        // next line is the loopback one.
        cSoundManager::SetDeviceOptions(options);
        ASSERT_TRUE(GetSoundManager()->IsDeviceOk());
        // The clock captures the fixture, so the manager must not outlive it; TearDown() deletes
        // the manager for that reason too.
        GetSoundManager()->SetClock([this] { return m_now; });
        // The keys name their sounds as text, so both resources have to be registered before any
        // key is parsed.
        for (cSoundResource* sound : {&door, &step})
            sound->Register();
    }
    void TearDown() override {
        // The order runs from user to used: first the objects that start sounds, then the player,
        // then the manager, and the resources last.
        SmallObjectTypesTest::TearDown();
        // Asking IsCreated() first avoids calling Get() for a player the test never needed.
        if (cSoundPlayer::IsCreated())
            delete cSoundPlayer::Get();
        if (cSoundManager::IsCreated())
            delete cSoundManager::Get();
        for (cSoundResource* sound : {&door, &step}) {
            sound->Unregister();
            sound->Unload();
        }
        // The options are static and would otherwise carry the loopback setup into later tests.
        cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
    }

    // A tick of the sound thread with its samples rendered.
    void Tick() {
        // Clock and sound advance by the same amount: 44100 / 5 = 8820 frames are 0.2 s. The
        // buffer holds two floats for each frame, 17640 in all.
        m_now += 0.2;
        GetSoundManager()->OnSoundThreadTick();
        std::vector<float> samples(static_cast<size_t>(kRate / 5) * 2);
        ASSERT_TRUE(GetSoundManager()->GetBackEnd().RenderSamples(samples.data(), kRate / 5));
    }

    static constexpr int kRate = 44100;
    cSoundResource door{"door", cResourceSource(SilentWav(), "")};
    cSoundResource step{"step", cResourceSource(SilentWav(), "")};
    double m_now = 0.0;
};

}  // namespace

TEST_F(SoundControlTest, KeysAreReadInOrderUntilTheFirstMissingOne) {
    struct sCase {
        const char* text;
        float time;
        bool loop;
        const char* sound;
    };
    // Blanks around a part are dropped, and only the exact lower case word loop sets the flag. An
    // unknown sound keeps its time but has no resource. A text with no comma is read as the time,
    // so "door" gives 0 and no sound.
    const sCase kCases[] = {
        {"0.5,door,loop", 0.5f, true, "door"},
        {"1.0, step", 1.0f, false, "step"},
        {" 2 , door , loop ", 2.0f, true, "door"},
        {"3,door,LOOP", 3.0f, false, "door"},
        {"3,door,looped", 3.0f, false, "door"},
        {"1,nosuch", 1.0f, false, ""},
        {"door", 0.0f, false, ""},
    };
    for (const sCase& c : kCases) {
        const cGameSoundControl::sSoundKey key = cGameSoundControl::ParseKey(c.text);
        EXPECT_FLOAT_EQ(key.time, c.time) << c.text;
        EXPECT_EQ(key.loop, c.loop) << c.text;
        // An unresolved key has nothing to ask for a name, so it is compared as an empty string.
        EXPECT_EQ(*key.sound ? key.sound->Get()->GetName() : std::string(), c.sound) << c.text;
    }

    cGameObject* control = Create("sound_control", "control");
    control->GetProperties().SetByName("sound1", "0.5,door,loop");
    control->GetProperties().SetByName("sound2", "1.0,step");
    // sound3 is left out on purpose: reading stops at the gap and sound4 is not reached, which
    // leaves two keys.
    control->GetProperties().SetByName("sound4", "2.0,step");
    control->OnLoaded();
    EXPECT_EQ(static_cast<cGameSoundControl*>(control)->GetKeys().size(), 2u);
}

TEST_F(SoundControlTest, KeysStartTheirSoundsAsTheClipPassesThem) {
    sTimedPlayerScope players;
    cGameObject* control = Create("sound_control", "control");
    control->GetProperties().SetByName("sound1", "0.5,door,loop");
    control->GetProperties().SetByName("sound2", "1.0,step");
    control->OnLoaded();
    cTimedClipPlayer* clip = GiveClips(control, {{"walk", 2.0f}});
    // Looping lets the clip's time fall back to an earlier value, as the wrap step below needs.
    clip->loops["walk"] = true;
    control->GetKeyframeAnimator().Play("walk");
    cSoundPlayer* player = GetSoundPlayer();

    struct sStep {
        float dt;
        float wrapTo;  // >= 0: the clip wrapped to this time before the update
        size_t started;
        const char* what;
    };
    // The count in each row is a running total. The clip's time goes 0.6, 0.9, 1.2, then 0.1 + 0.2
    // = 0.3, then 0.6 and 1.2. The door at 0.5 is passed in the first update but starts only in
    // the second. After the wrap, 0.3 to 0.6 passes the door again, and 0.6 to 1.2 passes only the
    // step at 1.0.
    const sStep kSteps[] = {
        {0.6f, -1.0f, 0, "the first update only starts the clock"},
        {0.3f, -1.0f, 1, "0.9: the door, passed since the clip began"},
        {0.3f, -1.0f, 2, "1.2: the step"},
        {0.2f, 0.1f, 2, "the frame of a wrap (to 0.3) plays nothing"},
        {0.3f, -1.0f, 3, "0.6: the door again"},
        {0.6f, -1.0f, 4, "1.2: the step again"},
    };
    for (const sStep& s : kSteps) {
        SCOPED_TRACE(s.what);
        // Moves the clip back by hand from 1.2 to 0.1, so the control finds an earlier time than
        // at its last update.
        if (s.wrapTo >= 0.0f)
            clip->time = s.wrapTo;
        control->Update(s.dt);
        EXPECT_EQ(player->GetEffectCount(), s.started);
    }
    EXPECT_TRUE(player->IsSoundPlaying(&door));
    EXPECT_TRUE(player->IsSoundPlaying(&step));
    // The silent sounds are a few samples long: only the looped one goes on.
    Tick();
    // Two ticks make 0.4 s of rendered sound, far longer than one silent sound lasts.
    Tick();
    EXPECT_TRUE(player->IsSoundPlaying(&door));
    EXPECT_FALSE(player->IsSoundPlaying(&step));
}

// ---- scene light ----

TEST_F(SmallObjectTypesTest, AtMostFourSceneLightsShineAndOnlyWhileCollected) {
    cObjectManager* manager = GetObjectManager();
    // All five join the manager's list when they are created; the limit of four applies to
    // shining, not to being in the list.
    std::vector<cGameSceneLight*> lights;
    for (int i = 0; i < 5; ++i)
        lights.push_back(static_cast<cGameSceneLight*>(Create("scene_light", "light")));
    EXPECT_EQ(manager->GetSceneLights().GetCount(), 5u);

    // The collection pass of the frame's draw, without drawing.
    auto pass = [&] {
        // The order matters: old marks are cleared, collecting from the root marks the lights it
        // reaches, and only then are the lights switched. Without the clearing, a light hidden
        // since the last pass would keep its mark.
        RenderList list;
        cViewTransform* camera = nullptr;
        manager->GetSceneLights().ClearMarks();
        manager->GetRoot()->CollectRenderables(list, camera);
        manager->GetSceneLights().SwitchLights();
    };
    struct sFrame {
        std::vector<bool> visible;
        std::vector<bool> on;
    };
    // Slots go to visible lights in the order of creation, so the fifth stays dark at first.
    // Hiding the first frees a slot and the fifth comes on in the next frame. In the last frame a
    // single light is left, and the others must switch off.
    const sFrame kFrames[] = {
        {{true, true, true, true, true}, {true, true, true, true, false}},
        {{false, true, true, true, true}, {false, true, true, true, true}},
        {{false, false, true, false, false}, {false, false, true, false, false}},
    };
    for (const sFrame& frame : kFrames) {
        for (size_t i = 0; i < lights.size(); ++i)
            lights[i]->GetProperties().SetVisible(frame.visible[i]);
        // No time passes; the update is there to bring the objects up to date before they are
        // collected.
        manager->Update(0.0f);
        pass();
        for (size_t i = 0; i < lights.size(); ++i)
            EXPECT_EQ(lights[i]->GetLight().IsEnabled(), frame.on[i]) << "light " << i;
        EXPECT_LE(cLightState::GetEnabledCount(), cLightState::kMaxLights);
    }

    // The light follows its object; a destroyed light leaves the list.
    lights[2]->GetTransform().SetLocalMatrix(cMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 30, 40, 50, 1));
    // Only three numbers are given, and the alpha checked below comes out as 1. This light is used
    // because it is the one still shining after the last frame.
    lights[2]->GetProperties().SetByName("diffuse", "0.5 0.25 1");
    manager->Update(0.0f);
    pass();
    const sGpuLight& light = lights[2]->GetLight().GetLight();
    EXPECT_FLOAT_EQ(light.position.x, 30.0f);
    EXPECT_FLOAT_EQ(light.position.z, 50.0f);
    EXPECT_FLOAT_EQ(light.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(light.diffuse.a, 1.0f);
    // It is deleted while switched on. As the other four are already dark, the enabled count must
    // fall to 0, which shows that its slot was given back.
    delete lights[2];
    EXPECT_EQ(manager->GetSceneLights().GetCount(), 4u);
    EXPECT_EQ(cLightState::GetEnabledCount(), 0);
}

// ---- psystem and water2d ----

TEST_F(SmallObjectTypesTest, PsystemWithoutAnEmitterDrawsNothing) {
    auto* psystem = static_cast<cGamePsystem*>(Create("psystem", "sparks"));
    EXPECT_EQ(psystem->GetSort(), cGamePsystem::kDefaultSort);
    // An emitter name that cannot be found leaves the emitter and the particle system null instead
    // of failing, and the object stays usable.
    psystem->GetProperties().SetByName("particles", "no_such_emitter");
    psystem->GetProperties().SetByName("mode", "parent");
    EXPECT_TRUE(psystem->IsParentSpace());
    psystem->GetProperties().SetByName("mode", "world");
    EXPECT_FALSE(psystem->IsParentSpace());
    EXPECT_EQ(psystem->GetVisual()->GetParticleEmitter(), nullptr);
    EXPECT_EQ(psystem->GetVisual()->GetParticleSystem(), nullptr);
    // Updating and rendering without an emitter is harmless.
    psystem->Update(0.1f);
    psystem->Render();
    EXPECT_FALSE(psystem->GetPsystemVisual().IsPlaying());
}

TEST_F(SmallObjectTypesTest, Water2dPicksTheFrameOfItsTimeOutOfTheSheet) {
    struct sCase {
        float time;
        int frame;
        int column, row;
    };
    // With the default sheet the frame is time times 30, cut down to a whole number and wrapped at
    // 60: 1.99 gives 59.7 and so 59, while 2.0 gives 60 and so 0. Eight frames make a line, so
    // frame 59 = 7 * 8 + 3 lies in column 3, row 7.
    const sCase kCases[] = {{0.0f, 0, 0, 0}, {1.0f, 30, 6, 3}, {1.99f, 59, 3, 7}, {2.0f, 0, 0, 0}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.time);
        // A new object for each case, because Update() takes a time step and would otherwise add
        // to the time of the case before.
        auto* water = static_cast<cGameWater2d*>(Create("water2d", "water"));
        water->Update(c.time);
        EXPECT_EQ(water->GetFrame(), c.frame);
        const cMatrix& m = water->GetBumpMatrix();
        // The diagonal scales the texture to one cell, 1/8 of the sheet, and the third row moves
        // it to that cell: column 6 gives an offset of 0.75.
        EXPECT_FLOAT_EQ(m(0, 0), 0.125f);
        EXPECT_FLOAT_EQ(m(1, 1), 0.125f);
        EXPECT_FLOAT_EQ(m(2, 0), 0.125f * static_cast<float>(c.column));
        EXPECT_FLOAT_EQ(m(2, 1), 0.125f * static_cast<float>(c.row));
        delete water;
    }
    // Bad sheet values never divide by nothing.
    auto* water = static_cast<cGameWater2d*>(Create("water2d", "water"));
    water->GetProperties().SetByName("frames_per_line", "0");
    water->GetProperties().SetByName("speed", "0");
    water->Update(1.0f);
    EXPECT_EQ(water->GetFrame(), 0);
}

// ---- subscene ----

namespace {

class SubsceneTest : public SmallObjectTypesTest {
protected:
    void SetUp() override {
        // The scene type is registered and all files are written before AddFile(), so the resource
        // manager meets a complete folder. ModelLoopTest writes its own files before calling this
        // for the same reason.
        RegisterSceneResourceType();
        // "kit" holds two props; "mirror" includes itself; "chain0".."chain29"
        // each include the next.
        m_folder.WriteFile(
            "kit.rscene", R"(<scene><object name="shelf"><object name="cup"/><object name="plate"/></object>)"
                          R"(<object name="lamp"/></scene>)");
        m_folder.WriteFile("mirror.rscene",
                           R"(<scene><object name="frame"/><subscene name="again" scene="mirror"/></scene>)");
        for (int i = 0; i < 30; ++i)
            m_folder.WriteFile(
                "chain" + std::to_string(i) + ".rscene",
                R"(<scene><subscene name="next" scene="chain)" + std::to_string(i + 1) + R"("/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
    }
    void TearDown() override {
        // The objects built from the scenes go first, and then the folder they were loaded from.
        SmallObjectTypesTest::TearDown();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    // Lists direct children only, in order and parted by spaces; an object without children gives
    // an empty string.
    static std::string ChildNames(cGameObject* object) {
        std::string names;
        for (cGameObject* child : object->GetNode().GetChildren())
            names += (names.empty() ? "" : " ") + child->GetName();
        return names;
    }

    cTempFolder m_folder;
};

}  // namespace

TEST_F(SubsceneTest, BuildsTheChildrenOfTheNamedNode) {
    struct sCase {
        const char* scene;
        const char* children;
        bool missing;
    };
    // A part after the slash picks a node inside the scene, and that node's children are built,
    // not the node: kit/shelf gives cup and plate without a shelf. A missing node and a missing
    // scene both leave the subscene empty and log the whole path.
    const sCase kCases[] = {
        {"kit", "shelf lamp", false},
        {"kit/shelf", "cup plate", false},
        {"kit/sofa", "", true},
        {"nosuch", "", true},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.scene);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy or spoil
        // the check.
        cLogCapture log;
        cGameObject* subscene = Create("subscene", "room");
        // Setting the property builds the children at once; no separate load call is needed.
        subscene->GetProperties().SetByName("scene", c.scene);
        EXPECT_EQ(ChildNames(subscene), c.children);
        EXPECT_EQ(log.Contains(std::string("missing subscene: ") + c.scene + " in object: room"), c.missing);
        delete subscene;
    }
}

TEST_F(SubsceneTest, AModelThatIncludesItselfIsRefusedWithALogLine) {
    cLogCapture log;
    cGameObject* subscene = Create("subscene", "room");
    subscene->GetProperties().SetByName("scene", "mirror");
    EXPECT_EQ(ChildNames(subscene), "frame again");
    // The inner subscene object itself stays in the tree; only its model is refused. The log gives
    // the chain from the outermost model inwards, each with the object that was to receive it.
    cGameObject* again = subscene->GetNode().GetChildren().back();
    EXPECT_EQ(ChildNames(again), "");
    EXPECT_TRUE(
        log.Contains("model loop: mirror is built inside itself; again gets no model: "
                     "mirror (in room) > mirror (in again)"));
}

TEST_F(SubsceneTest, NestingIsCapped) {
    cLogCapture log;
    cGameObject* subscene = Create("subscene", "room");
    subscene->GetProperties().SetByName("scene", "chain0");
    int depth = 0;
    // Every level has one child, so following the first child counts the models that were built:
    // room holding the content of chain0 counts as 1.
    for (cGameObject* level = subscene; !level->GetNode().GetChildren().empty();
         level = level->GetNode().GetChildren().front())
        ++depth;
    // Without a cap the count would end at 30, where chain30 has no file. Raising the cap to 30 or
    // more therefore needs more chain files in SetUp().
    EXPECT_EQ(depth, kMaxModelNesting);
    EXPECT_TRUE(log.Contains("models nested deeper than"));
}

namespace {

// An object that builds a model by name as it loads, as list entries and
// child windows of screens do.
class cModelHolder : public cGameObject {
public:
    cModelHolder(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {}
    // The model is built while the attribute is being set, so the scene that contains this object
    // is still loading. That is what lets a model lead back to itself. Other attributes go to the
    // base class, and the result of AddModelChild() is ignored, so a refused model does not fail
    // the attribute.
    bool SetAttribute(int id, const std::string& value) override {
        if (id != StringId("scene"))
            return cGameObject::SetAttribute(id, value);
        AddModelChild(*this, value);
        return true;
    }
};

// Screens whose children name, as their model, the screen they sit in or a
// chain of models that leads back to it; each link is a different kind of
// object that builds by name.
class ModelLoopTest : public SubsceneTest {
protected:
    void SetUp() override {
        // The type has to be known before any scene that uses the model_holder keyword is loaded.
        GetObjectManager()->GetRegistry().AddObjectType<cModelHolder>("model_holder");
        // The shortest loop: the entry of the screen names the screen itself.
        m_folder.WriteFile("screen.rscene", R"(<scene><object name="title"/>)"
                                            R"(<model_holder name="entry" scene="screen"/></scene>)");
        // The longer loop runs from extras through list to tracks, through frame to extras_frame,
        // and through back to extras again. It passes both kinds of builder, so a check kept
        // inside just one of them would not see the whole chain.
        m_folder.WriteFile("extras.rscene", R"(<scene><object name="title"/>)"
                                            R"(<model_holder name="list" scene="tracks"/></scene>)");
        m_folder.WriteFile("tracks.rscene", R"(<scene><object name="track"/>)"
                                            R"(<subscene name="frame" scene="extras_frame"/></scene>)");
        m_folder.WriteFile("extras_frame.rscene",
                           R"(<scene><model_holder name="back" scene="extras"/></scene>)");
        SubsceneTest::SetUp();
    }

    // The names of the object's subtree, depth first, children in brackets.
    static std::string Tree(cGameObject* object) {
        // A leaf is its bare name and a parent adds its children in brackets, as in "form [title
        // entry]".
        std::string text = object->GetName();
        const auto& children = object->GetNode().GetChildren();
        if (children.empty())
            return text;
        text += " [";
        for (size_t i = 0; i < children.size(); ++i)
            text += (i ? " " : "") + Tree(children[i]);
        return text + "]";
    }
};

}  // namespace

TEST_F(ModelLoopTest, AScreenWithAChildLeadingBackToItLoadsWithoutThatChild) {
    struct sCase {
        const char* model;
        const char* tree;
        const char* chain;
    };
    // A model_holder adds a child named after the model, which explains "tracks (in tracks)",
    // while a subscene fills itself, as in "extras_frame (in frame)". The refused child is not
    // kept: entry and back end up with no children, unlike a refused subscene, which stays as an
    // empty object.
    const sCase kCases[] = {
        {"screen", "form [title entry]", "screen (in form) > screen (in screen)"},
        {"extras", "form [title list [tracks [track frame [back]]]]",
         "extras (in form) > tracks (in tracks) > extras_frame (in frame) > extras (in extras)"},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.model);
        cLogCapture log;
        cGameObject* form = Create("object", "form");
        // Loading still reports success, as only the looping child is left out.
        EXPECT_TRUE(LoadFormModel(*form, c.model));
        EXPECT_EQ(Tree(form), c.tree);
        EXPECT_TRUE(log.Contains(std::string("model loop: ") + c.model + " is built inside itself"));
        EXPECT_TRUE(log.Contains(c.chain)) << c.chain;
        delete form;
        // The chain is left empty: the same screen loads again the same way.
        cGameObject* again = Create("object", "form");
        // A name left on the chain by the first load would make this one fail or come out with a
        // different tree.
        EXPECT_TRUE(LoadFormModel(*again, c.model));
        EXPECT_EQ(Tree(again), c.tree);
        delete again;
    }
}
