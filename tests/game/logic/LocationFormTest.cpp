// The location form: its start, its first frames, closing, close-ups and
// the lookups its scripts use. Locations are built from small scene files
// and scripts the way the game builds them, with their records in the fake
// script world's profile.

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/LocationForm.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptCache.h"
#include "game/state/LocationRecord.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Counts what a location asks of the screen around it when it closes.
// It stands in for the mini-game overlay, the panel, the cursor and the
// hidden-object lists.
class cCountingScreenRoles : public cOverlay,
                             public cGamePanelLink,
                             public cIspyListsRole,
                             public cCursorRole {
public:
    cCountingScreenRoles() {
        RegisterOverlay(eOverlay::Minigame, this);
        InstallRole<cGamePanelLink>(this);
        InstallRole<cIspyListsRole>(this);
        InstallRole<cCursorRole>(this);
    }
    ~cCountingScreenRoles() override {
        UnregisterOverlay(eOverlay::Minigame, this);
        UninstallRole<cGamePanelLink>(this);
        UninstallRole<cIspyListsRole>(this);
        UninstallRole<cCursorRole>(this);
    }
    cCountingScreenRoles(const cCountingScreenRoles&) = delete;
    cCountingScreenRoles& operator=(const cCountingScreenRoles&) = delete;

    bool IsOverlayOpen() const override { return minigameActive; }
    void CloseOverlay() override { ++minigameCloses; }
    void HideOverlay() override { ++minigameHides; }
    void EndClickPenalty() override { ++penaltyEnds; }
    void HideHint() override { ++hintHides; }
    void ShowPanel(bool raise) override { panelPoses.push_back(raise); }
    void SetPanelSort(int sort) override { panelSorts.push_back(sort); }
    void AddHotObject(cGameObject* object) override { hotCalls.push_back("add " + NameOf(object)); }
    void RemoveHotObject(cGameObject* object) override { hotCalls.push_back("remove " + NameOf(object)); }
    static std::string NameOf(const cGameObject* object) { return object ? object->GetName() : "all"; }
    bool IsListComplete(const std::string&, bool) const override { return listComplete; }
    // As the hidden-object manager does, a start after the list's record has
    // gone drops the finished list.
    void StartList(cLocationForm* form, bool delayed) override {
        listStarts.push_back(form->GetName() + (delayed ? " delayed" : " now"));
        if (delayed)
            listComplete = false;
    }

    bool listComplete = false;
    std::vector<std::string> listStarts;
    bool minigameActive = false;
    int minigameCloses = 0;
    int minigameHides = 0;
    std::vector<bool> panelPoses;
    std::vector<int> panelSorts;
    int penaltyEnds = 0;
    int hintHides = 0;
    std::vector<std::string> hotCalls;
};

// A picture whose model animation plays until the test stops it.
class cPlayingPicture : public cGameObject {
public:
    explicit cPlayingPicture(cGameObject* parent) : cGameObject("picture", parent) {
        m_visual.cycles = {{"disappear", 1.0f}};
        SetVisual(&m_visual);
    }
    ~cPlayingPicture() override { SetVisual(nullptr); }
    void Play(const std::string& name) { GetVisualAnimator().Play(name); }
    void Stop() { m_visual.Stop(); }

private:
    cCycleVisual m_visual;
};

// Scenes:
//   study          "table" with "lamp" (marked scriptable) holding "shade";
//                  "shelf" with its own "lamp" (not marked); "door"
//   study_zoom     a close-up whose root is named after it
//   study_quick    a close-up that skips its fade
//   study-zoom     a close-up whose name is not plain
//   silent         a scene whose script has no "startup" state
//   harbour        a root named after it with a "door" and a "quay" holding a
//                  "lamp"
class LocationFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("study.rscene", R"(<scene>
  <object name="table"><object name="lamp" scriptable="true"><object name="shade"/></object></object>
  <object name="shelf"><object name="lamp"/></object>
  <object name="door"/>
</scene>)");
        m_folder.WriteFile("study_zoom.rscene",
                           R"(<scene><object name="study_zoom"><object name="box"/></object></scene>)");
        m_folder.WriteFile(
            "study_quick.rscene",
            R"(<scene><object name="study_quick" skip_fade="true"><object name="box"/></object></scene>)");
        // A resource name the file layer takes, but not a plain one.
        m_folder.WriteFile("study-zoom.rscene", R"(<scene><object name="box"/></scene>)");
        m_folder.WriteFile("silent.rscene", R"(<scene><object name="chair"/></scene>)");
        m_folder.WriteFile(
            "harbour.rscene",
            R"(<scene><object name="harbour"><object name="door"/><object name="quay"><object name="lamp"/></object></object></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        for (const char* name : {"study", "study_zoom", "study_quick", "study-zoom", "harbour"})
            AddScript(name, R"(<script><state name="startup"/></script>)");
        AddScript("silent", R"(<script><state name="idle"/></script>)");
    }

    void TearDown() override {
        delete cObjectManager::Instance();
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    static void AddScript(const char* name, const std::string& text) {
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
        cScriptCache::Get()->AddScript(name, document);
    }

    // A started top-level location under the tree's root.
    cLocationForm* Start(const std::string& name) {
        auto* form = new cLocationForm(name, GetObjectManager()->GetRoot());
        EXPECT_TRUE(form->Init()) << name;
        world.topForm = form;
        world.openForms[name] = form;
        return form;
    }

    // Deletes a location started by Start and takes it off the screen.
    void Stop(cLocationForm* form) {
        world.openForms.erase(form->GetName());
        if (world.topForm == form)
            world.topForm = nullptr;
        delete form;
    }

    // Updates until the form leaves the state (at most count frames).
    static int FramesInState(cLocationForm& form, int state, float dt, int count) {
        int frames = 0;
        while (form.GetState() == state && frames < count) {
            form.Update(dt);
            ++frames;
        }
        return frames;
    }

    cFakeScriptWorld world;
    cCountingScreenRoles roles;

private:
    cTempFolder m_folder;
};

TEST_F(LocationFormTest, TheSecondUpdateAfterInitRunsWithZeroTime) {
    cLocationForm* study = Start("study");
    const LocationFormProfile& record = *study->GetRecord();
    const float before = record.m_time;
    const float kSteps[] = {0.5f, 0.25f, 0.125f, 0.0625f};
    const float kCounted[] = {0.5f, 0.0f, 0.125f, 0.0625f};
    float expected = before;
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        study->Update(kSteps[i]);
        expected += kCounted[i];
        EXPECT_FLOAT_EQ(record.m_time, expected) << "update " << i + 1;
    }
    EXPECT_FLOAT_EQ(study->GetTimeInLocation(), expected);
    Stop(study);
}

TEST_F(LocationFormTest, CloseUpsFadeInThroughTheirRenderTargetUnlessTheySkipIt) {
    cLocationForm* study = Start("study");
    study->Show();
    study->Update(0.0f);
    struct sCase {
        const char* name;
        int appearFrames;  // at 0.01 s a frame
    };
    // 0.2 s of fade, or none with "skip_fade".
    for (const sCase& c : {sCase{"study_zoom", 21}, sCase{"study_quick", 1}}) {
        SCOPED_TRACE(c.name);
        cLocationForm* closeUp = study->GetSubLocations().GetOrCreate(c.name);
        ASSERT_NE(closeUp, nullptr);
        ASSERT_TRUE(closeUp->IsInitialised());
        closeUp->Show();
        // While it appears, the close-up is drawn through its target, which
        // starts transparent when it fades.
        ASSERT_NE(closeUp->GetParent(), nullptr);
        cGameObject* target = closeUp->GetParent();
        EXPECT_EQ(target->GetName(), "rt");
        EXPECT_STREQ(target->GetTypeName(), "render_target");
        EXPECT_TRUE(target->IsVisible());
        EXPECT_FLOAT_EQ(target->GetTransform().GetLocalColor().a, c.appearFrames > 1 ? 0.0f : 1.0f);
        EXPECT_NEAR(FramesInState(*closeUp, gfsAppear, 0.01f, 100), c.appearFrames, 1);
        EXPECT_EQ(closeUp->GetState(), gfsWorking);
        EXPECT_FLOAT_EQ(target->GetTransform().GetLocalColor().a, 1.0f);
        // Working, it hangs beside the target, which hides.
        EXPECT_EQ(closeUp->GetParent(), target->GetParent());
        EXPECT_FALSE(target->IsVisible());
        // The frame after the first runs with zero time; the fade below
        // is counted in real frames.
        closeUp->Update(0.0f);

        closeUp->Close();
        ASSERT_EQ(closeUp->GetState(), gfsDisappear);
        EXPECT_EQ(closeUp->GetParent(), target);
        // 0.2 s at 0.05 s a frame: done in the fifth frame, once the fade
        // time has run out (not earlier, not much later).
        const int frames = FramesInState(*closeUp, gfsDisappear, 0.05f, 100);
        EXPECT_GE(frames, 4);
        EXPECT_LE(frames, 5);
        EXPECT_EQ(closeUp->GetState(), gfsClosed);
        EXPECT_EQ(closeUp->GetParent(), target->GetParent());
    }
    Stop(study);
}

TEST_F(LocationFormTest, ClosingADisappearingFormOnlyEndsTheMinigameAndKeepsThePosition) {
    cLocationForm* study = Start("study");
    study->Show();
    study->Update(0.0f);
    study->Close();
    ASSERT_EQ(study->GetState(), gfsDisappear);
    ASSERT_EQ(roles.penaltyEnds, 1) << "a working form ends the click penalty as it closes";
    EXPECT_EQ(roles.hintHides, 1) << "the hint's marks outlive the location";

    roles.minigameActive = true;
    study->GetRecord()->m_variables.erase("__sys_main_pos");
    study->Close();
    EXPECT_EQ(roles.minigameCloses, 1);
    EXPECT_EQ(roles.penaltyEnds, 1) << "the rest of the close is not run again";
    EXPECT_EQ(roles.hintHides, 1);
    EXPECT_EQ(study->GetState(), gfsDisappear);
    EXPECT_EQ(study->GetRecord()->PeekVariable("__sys_main_pos"), "0.000000");
    Stop(study);
}

TEST_F(LocationFormTest, ItsShowStartsItsListNowAndItsCompletionStartsTheListsDelayed) {
    cLocationForm* study = Start("study");
    study->Show();
    study->Update(0.0f);
    EXPECT_EQ(roles.listStarts, std::vector<std::string>{"study now"});
    roles.listComplete = true;
    study->Update(0.1f);
    EXPECT_EQ(roles.listStarts, (std::vector<std::string>{"study now", "study delayed"}));
    EXPECT_EQ(study->GetState(), gfsDisappear) << "a completed list closes its location";
    Stop(study);
}

TEST_F(LocationFormTest, CloseInstantlyTurnsTheNextStateRequestIntoClosed) {
    cLocationForm* study = Start("study");
    study->Show();
    study->Update(0.0f);
    cLocationForm* closeUp =
        study->GetSubLocations().Open(study->GetSubLocations().GetOrCreate("study_zoom"));
    ASSERT_NE(closeUp, nullptr);
    FramesInState(*closeUp, gfsAppear, 0.05f, 100);
    ASSERT_EQ(closeUp->GetState(), gfsWorking);

    closeUp->SetCloseInstantly(true);
    closeUp->Close();
    EXPECT_EQ(closeUp->GetState(), gfsClosed);
    EXPECT_FALSE(closeUp->IsVisible());
    // Used once: the next opening runs through appear again.
    closeUp->Show();
    EXPECT_EQ(closeUp->GetState(), gfsAppear);
    Stop(study);
}

TEST_F(LocationFormTest, AMissingSceneOrAnUnboundScriptIsRefusedAndLogged) {
    struct Case {
        const char* name;
        bool hasScene;
    };
    const Case kCases[] = {{"nowhere", false}, {"silent", true}};
    for (const Case& c : kCases) {
        cLogCapture log;
        auto* form = new cLocationForm(c.name, GetObjectManager()->GetRoot());
        EXPECT_EQ(form->HasScene(), c.hasScene) << c.name;
        EXPECT_FALSE(form->Init()) << c.name;
        EXPECT_FALSE(form->IsInitialised()) << c.name;
        EXPECT_GE(log.ErrorCount(), 1) << c.name;
        // A refused location still goes quietly.
        form->Update(0.1f);
        delete form;
    }
}

TEST_F(LocationFormTest, SceneObjectsAreFoundByScriptableHeadFirstThenByTheWholePath) {
    cLocationForm* study = Start("study");
    cGameObject* root = study->GetSceneRoot();
    ASSERT_NE(root, nullptr);
    cGameObject* table = root->GetNode().FindChild("table");
    cGameObject* tableLamp = table->GetNode().FindChild("lamp");
    cGameObject* shelf = root->GetNode().FindChild("shelf");
    // Added after the start: no scriptable object is named so.
    auto* late = new cGameObject("late", root);
    auto* lateKnob = new cGameObject("knob", late);

    struct Case {
        const char* path;
        cGameObject* expected;
    };
    const Case kCases[] = {
        {"lamp", tableLamp},  // the marked lamp, not a direct child
        {"lamp.shade", tableLamp->GetNode().FindChild("shade")},
        {"shelf.lamp", shelf->GetNode().FindChild("lamp")},
        {"table", table},
        {"late.knob", lateKnob},  // no scriptable "late": the path from the root
        {"late", late},
        {"lamp.missing", nullptr},
        {"shade", nullptr},  // neither scriptable nor a child of the root
        {"", nullptr},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(study->FindSceneObject(c.path), c.expected) << c.path;

    std::vector<cGameObject*> lamps;
    study->FindObjectsByName("lamp", lamps);
    EXPECT_EQ(lamps, std::vector<cGameObject*>{tableLamp}) << "only scriptable objects count by name";
    std::string path;
    EXPECT_TRUE(study->GetPath(tableLamp, path));
    EXPECT_EQ(path, "table.lamp");
    EXPECT_EQ(study->GetRecord()->m_objectAliases["lamp"], "table.lamp");
    Stop(study);
}

TEST_F(LocationFormTest, ASavedOpenCloseUpOpensOnlyWhenItsNameIsPlain) {
    struct Case {
        const char* saved;
        bool opens;
    };
    const Case kCases[] = {
        {"study_zoom", true},  {"study-zoom", false},  {"../study_zoom", false}, {"study zoom", false},
        {"study/zoom", false}, {"study_zoom.", false}, {"study\\zoom", false},
    };
    for (const Case& c : kCases) {
        // A first visit leaves saved threads, so the next start restores.
        Stop(Start("study"));
        LocationFormProfile* record = world.profile.FindLocationProfile("study");
        ASSERT_NE(record, nullptr);
        ASSERT_FALSE(record->m_threads.GetSize() == 0) << "threads saved by the first visit";
        record->m_openSubLocation = c.saved;

        cLogCapture log;
        cLocationForm* study = Start("study");
        cLocationForm* open = study->GetSubLocations().GetOpen();
        if (c.opens) {
            ASSERT_NE(open, nullptr) << c.saved;
            EXPECT_EQ(open->GetName(), c.saved);
        } else {
            EXPECT_EQ(open, nullptr) << c.saved;
            EXPECT_TRUE(study->GetSubLocations().GetForms().empty()) << c.saved;
            EXPECT_GE(log.ErrorCount(), 1) << c.saved;
            EXPECT_FALSE(log.Contains("missing location scene")) << c.saved << ": refused before any look-up";
        }
        Stop(study);
        world.profile.m_locations.clear();
    }
}

TEST_F(LocationFormTest, OnlyARestoredLocationHidesTheMinigameForms) {
    // The first visit starts fresh; the second restores what the first
    // left in the record.
    for (int visit : {1, 2}) {
        roles.minigameHides = 0;
        cLocationForm* study = Start("study");
        EXPECT_EQ(roles.minigameHides, visit == 1 ? 0 : 1) << "visit " << visit;
        Stop(study);
    }
}

TEST_F(LocationFormTest, ACloseUpAppearingPutsThePanelBackToSortZero) {
    cLocationForm* study = Start("study");
    study->Show();
    study->Update(0.0f);
    EXPECT_TRUE(roles.panelSorts.empty()) << "a top-level location leaves the panel's order alone";
    cLocationForm* closeUp = study->GetSubLocations().GetOrCreate("study_zoom");
    ASSERT_NE(closeUp, nullptr);
    closeUp->Show();
    EXPECT_EQ(roles.panelSorts, std::vector<int>{0});
    FramesInState(*closeUp, gfsAppear, 0.05f, 100);
    closeUp->Close();
    EXPECT_EQ(roles.panelSorts, std::vector<int>{0}) << "only the appear";
    Stop(study);
}

TEST_F(LocationFormTest, ATopLevelLocationGoesOnceTheTransitionOverTheEffectFormHasPlayed) {
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    ASSERT_FALSE(navigator->PreloadStep());
    cGameForm* effect = navigator->GetEffectForm();
    ASSERT_NE(effect, nullptr);
    GetObjectManager()->Update(0.0f);
    auto* transition = new cPlayingPicture(effect);

    struct Case {
        bool transitionPlays;
        int frames;  // at 0.25 s a frame
    };
    // Without the transition the location's own second; with it, as long
    // as the transition plays (here 3 s), then at once.
    const Case kCases[] = {{false, 4}, {true, 13}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.transitionPlays ? "transition" : "no transition");
        cLocationForm* study = Start("study");
        study->Show();
        study->Update(0.0f);
        study->Update(0.0f);
        ASSERT_EQ(study->GetState(), gfsWorking);
        if (c.transitionPlays)
            transition->Play("disappear");
        study->Close();
        ASSERT_EQ(study->GetState(), gfsDisappear);
        int frames = 0;
        while (study->GetState() == gfsDisappear && frames < 100) {
            if (frames == 12)
                transition->Stop();
            study->Update(0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        Stop(study);
    }
    delete cFormNavigator::Instance();
}

TEST_F(LocationFormTest, ActiveAreasAreKeptByFullPathAndLetGoOfBeforeTheirLocationGoes) {
    cLocationForm* harbour = Start("harbour");
    std::vector<std::string>& kept = world.profile.m_activeAreas;
    EXPECT_TRUE(harbour->AddActiveArea("door"));
    EXPECT_TRUE(harbour->AddActiveArea("harbour.door")) << "the kept form names the same door";
    EXPECT_TRUE(harbour->AddActiveArea("quay.lamp"));
    {
        cLogCapture log;
        EXPECT_FALSE(harbour->AddActiveArea("mast"));
        EXPECT_TRUE(log.Contains("mast"));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"harbour.door", "harbour.quay.lamp"}));
    EXPECT_EQ(roles.hotCalls, (std::vector<std::string>{"add door", "add door", "add lamp"}));

    // A close-up's object is kept from the top-level location down (the
    // close-up hangs under the top-level form, beside its scene), and that
    // path finds it again from the top.
    cLocationForm* zoom = harbour->GetSubLocations().GetOrCreate("study_zoom");
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->AddActiveArea("box"));
    ASSERT_EQ(kept.size(), 3u);
    const std::string boxPath = kept.back();
    EXPECT_EQ(boxPath, "study_zoom.study_zoom.box");
    roles.hotCalls.clear();
    EXPECT_TRUE(harbour->AddActiveArea(boxPath)) << boxPath;
    EXPECT_EQ(roles.hotCalls, std::vector<std::string>{"add box"});
    EXPECT_EQ(kept.size(), 3u);

    roles.hotCalls.clear();
    harbour->RemoveActiveArea("door");
    // Without a path no object is named: the cursor drops all it moves, the
    // list stays.
    harbour->RemoveActiveArea("");
    EXPECT_EQ(roles.hotCalls, (std::vector<std::string>{"remove door", "remove all"}));
    EXPECT_EQ(kept, (std::vector<std::string>{"harbour.quay.lamp", boxPath}));

    // The cursor lets go of what dies with the location; the list keeps it
    // for the next visit.
    roles.hotCalls.clear();
    Stop(harbour);
    std::sort(roles.hotCalls.begin(), roles.hotCalls.end());
    EXPECT_EQ(roles.hotCalls, (std::vector<std::string>{"remove box", "remove lamp"}));
    EXPECT_EQ(kept.size(), 2u);
}

}  // namespace
