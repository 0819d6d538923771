/*
 * Exercises FormsManager, which builds pop-up forms from scene models, shows and closes them by
 * name and answers questions about their states. The fixture writes small models into a temporary
 * folder, registers its path with the resource manager and installs two role fakes, one supplying
 * the parent location and one recording panel calls. Tests drive forms through appear, working,
 * disappear and closed by calling the manager or the form itself and then stepping the object
 * manager with zero time. The movie form maker is set through a static call, so it would outlast a
 * test unless teardown reset it.
 */
#include "game/logic/CutScene.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SimpleForm.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/VaultLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The game screen as far as the forms manager asks it: the vault is the
// current location.
class cVaultScreenFlow : public cScreenFlowRole {
public:
    // Returns the field as it stands, so a test can take the location away by nulling the pointer.
    cLocationForm* GetTopLocation() override { return location; }
    cLocationForm* location = nullptr;
};

// The panel as far as a pop-up form asks it: the poses asked for.
class cPosedPanel : public cGamePanelLink {
public:
    // Keeps repeated calls as separate entries, which lets a test count the frames that asked for
    // a pose.
    void ShowPanel(bool raise) override { poses.push_back(raise); }
    std::vector<bool> poses;
};

// A form that plays in place of play, as the movies layer makes them.
class cTestCutScene : public cGameForm, public cCutScene {
public:
    using cGameForm::cGameForm;
};

// Pop-up models: "note" has a close button at form/close, "banner" has
// none; "decoy" names its button elsewhere.
class FormsManagerTest : public VaultLocationTest {
protected:
    // The base set-up runs first because the inherited location is read here. The models must be
    // written and registered before a test asks for a form by name.
    void SetUp() override {
        VaultLocationTest::SetUp();
        m_models.WriteFile("note.rscene",
                           R"(<scene><object name="form"><object name="close"/></object></scene>)");
        m_models.WriteFile("banner.rscene", R"(<scene><object name="text"/></scene>)");
        m_models.WriteFile("decoy.rscene", R"(<scene><object name="close"/></scene>)");
        m_models.WriteFile("ispy_complete.rscene", R"(<scene><object name="text1"/></scene>)");
        GetResourceManager()->AddFile(m_models.Path());
        roles.location = location;
        InstallRole<cScreenFlowRole>(&roles);
        InstallRole<cGamePanelLink>(&panel);
    }
    // Undoes the set-up in reverse, while the fakes and the model folder still exist.
    void TearDown() override {
        UninstallRole<cGamePanelLink>(&panel);
        UninstallRole<cScreenFlowRole>(&roles);
        // The maker may hold a reference to a local of the test that installed it, so it must not
        // stay behind.
        FormsManager::SetMovieFormMaker(nullptr);
        GetResourceManager()->RemoveFile(m_models.Path());
        VaultLocationTest::TearDown();
    }

    // Searches the whole modal stack by address, so a form counts even when it is not the topmost
    // entry.
    static bool IsModal(cGameObject* form) {
        const auto& stack = GetObjectManager()->GetModalStack();
        return std::find(stack.begin(), stack.end(), form) != stack.end();
    }
    // Frames of no time: a form without animations moves one state a frame.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            GetObjectManager()->Update(0.0f);
    }

    sTimedPlayerScope players;
    cVaultScreenFlow roles;
    cPosedPanel panel;
    // Declared after the role fakes, so it is destroyed before them.
    FormsManager forms;
    cEventLog log;

private:
    cTempFolder m_models;
};

TEST_F(FormsManagerTest, ASimpleFormIsBuiltOnceUnderTheLocationAndReused) {
    cGameForm* note = forms.AddSimpleForm("note");
    ASSERT_NE(note, nullptr);
    // The manager returns the base type; the cast proves that the simple kind was built.
    EXPECT_NE(dynamic_cast<cSimpleForm*>(note), nullptr);
    EXPECT_EQ(note->GetParent(), location);
    EXPECT_NE(note->GetNode().FindByPath("form/close"), nullptr) << "built from the model";
    EXPECT_EQ(forms.AddSimpleForm("note"), note);
    EXPECT_EQ(forms.GetForms().size(), 1u);
    EXPECT_EQ(forms.FindForm("note"), note);
    EXPECT_EQ(forms.FindForm("Note"), nullptr) << "names are case-sensitive";
}

// The two causes are tried one at a time: first a name with no model while the location is
// present, then a valid model with no location. Neither attempt may leave an entry in the list.
TEST_F(FormsManagerTest, AFormWithoutModelOrLocationIsRefused) {
    EXPECT_EQ(forms.AddSimpleForm("missing"), nullptr);
    roles.location = nullptr;
    EXPECT_EQ(forms.AddSimpleForm("note"), nullptr);
    EXPECT_TRUE(forms.GetForms().empty());
}

TEST_F(FormsManagerTest, ASecondFormOfAListedNameIsNotAdded) {
    cGameForm* first = forms.AddSimpleForm("banner");
    // Lives on the stack of this test while the manager belongs to the fixture. Since the name is
    // taken, the manager keeps no pointer to it.
    cGameForm other("banner", nullptr);
    forms.AddForm(&other);
    forms.AddForm(nullptr);
    ASSERT_EQ(forms.GetForms().size(), 1u);
    EXPECT_EQ(forms.FindForm("banner"), first);
}

// Modality follows the state changes themselves, not the frames: it begins inside ShowForm and
// ends as soon as the form enters gfsDisappear, one frame before gfsClosed.
TEST_F(FormsManagerTest, AFormWithACloseButtonIsModalFromShowUntilItDisappears) {
    cGameForm* note = forms.AddSimpleForm("note");
    cGameForm* banner = forms.AddSimpleForm("banner");
    cGameForm* decoy = forms.AddSimpleForm("decoy");
    ASSERT_TRUE(note && banner && decoy);
    EXPECT_FALSE(IsModal(note)) << "not before Show";

    // No frame runs between these calls and the checks, so the forms are still appearing when
    // their modality is read.
    forms.ShowForm("note");
    forms.ShowForm("banner");
    forms.ShowForm("decoy");
    EXPECT_TRUE(IsModal(note));
    EXPECT_FALSE(IsModal(banner)) << "no close button";
    EXPECT_FALSE(IsModal(decoy)) << "a close button must sit at form/close";

    // One frame of no time is enough to carry the form from appearing to working.
    Step();
    EXPECT_EQ(note->GetState(), gfsWorking);
    EXPECT_TRUE(IsModal(note));
    // The player's click on the close button closes it and frees the input.
    note->GetNode().FindByPath("form/close")->FireEvent("on_click");
    // The click is handled at once; no frame is needed to reach this state.
    EXPECT_EQ(note->GetState(), gfsDisappear);
    EXPECT_FALSE(IsModal(note));
    Step();
    EXPECT_EQ(note->GetState(), gfsClosed);
    // A click on a form that is already going changes nothing.
    note->GetNode().FindByPath("form/close")->FireEvent("on_click");
    EXPECT_EQ(note->GetState(), gfsClosed);
}

TEST_F(FormsManagerTest, TheHiddenObjectEndFormKeepsThePanelRaisedEveryFrame) {
    cGameForm* end = forms.AddSimpleForm("ispy_complete");
    cGameForm* banner = forms.AddSimpleForm("banner");
    ASSERT_TRUE(end && banner);
    // The banner stays open for the rest of the test, so the poses recorded later can only come
    // from the end form.
    forms.ShowForm("banner");
    Step(3);
    EXPECT_TRUE(panel.poses.empty()) << "another form leaves the panel alone";
    forms.ShowForm("ispy_complete");
    Step(3);
    // Three frames give exactly three entries, all true. ShowForm adds none by itself, and the
    // request is repeated rather than made once at the start.
    EXPECT_EQ(panel.poses, std::vector<bool>(3, true)) << "raised in each of its frames";
}

TEST_F(FormsManagerTest, ShowingAnOpenFormNeitherRestartsItNorShowsItTwice) {
    cGameForm* banner = forms.AddSimpleForm("banner");
    // The handler notes each entry into gfsAppear. Three ShowForm calls must leave a single
    // "appear"; a restart would add another.
    banner->SetStateHandler(gfsAppear, log.Note("appear"));
    EXPECT_EQ(forms.ShowForm("banner"), banner);
    EXPECT_EQ(forms.ShowForm("banner"), banner) << "appearing";
    Step();
    EXPECT_EQ(forms.ShowForm("banner"), banner) << "working";
    EXPECT_EQ(banner->GetState(), gfsWorking);
    EXPECT_EQ(log.Take(), "appear");
    // An unlisted name gives null, while an open form is still returned to the caller.
    EXPECT_EQ(forms.ShowForm("nothing"), nullptr);
}

// The handler notes each entry into gfsDisappear. It must not run for a form that was never shown,
// nor a second time for one already going. Closing an unknown name is accepted and does nothing.
TEST_F(FormsManagerTest, CloseLeavesHiddenAndDisappearingFormsAlone) {
    cGameForm* banner = forms.AddSimpleForm("banner");
    banner->SetStateHandler(gfsDisappear, log.Note("disappear"));
    forms.CloseForm("banner");
    EXPECT_EQ(log.Take(), "") << "never shown";
    forms.ShowForm("banner");
    forms.CloseForm("banner");
    forms.CloseForm("banner");
    EXPECT_EQ(log.Take(), "disappear");
    forms.CloseForm("nothing");
}

TEST_F(FormsManagerTest, TheQueriesFollowTheFormStates) {
    cGameForm* note = forms.AddSimpleForm("note");
    cGameForm* banner = forms.AddSimpleForm("banner");
    // One action followed by the answers expected right after it; the rows run in order on the
    // same two forms, so each depends on those before it.
    struct sRow {
        const char* step;
        bool noteOpen, noteOnTop, bannerOpen, bannerOnTop, anyOpen;
    };
    // A form stays open through disappearing and stops being open only at gfsClosed, hence the
    // extra "frame" after each close. Both forms are on top while appearing. Once working, only
    // "note", which has the close button, still is, and the banner does not regain the top when
    // "note" goes.
    const sRow kRows[] = {
        {"built", false, false, false, false, false}, {"show both", true, true, true, true, true},
        {"frame", true, true, true, false, true},     {"close note", true, false, true, false, true},
        {"frame", false, false, true, false, true},   {"close banner", false, false, true, false, true},
        {"frame", false, false, false, false, false},
    };
    for (const sRow& row : kRows) {
        // Converted to a string so that the comparisons below look at the text and not at
        // pointers. "built" matches no branch and checks the untouched forms.
        const std::string step = row.step;
        if (step == "show both") {
            forms.ShowForm("note");
            forms.ShowForm("banner");
        } else if (step == "frame") {
            Step();
        } else if (step == "close note") {
            forms.CloseForm("note");
        } else if (step == "close banner") {
            forms.CloseForm("banner");
        }
        EXPECT_EQ(forms.IsFormOpen("note"), row.noteOpen) << step << " " << note->GetState();
        EXPECT_EQ(forms.IsFormOnTop("note"), row.noteOnTop) << step;
        EXPECT_EQ(forms.IsFormOpen("banner"), row.bannerOpen) << step << " " << banner->GetState();
        EXPECT_EQ(forms.IsFormOnTop("banner"), row.bannerOnTop) << step;
        EXPECT_EQ(forms.IsAnyFormOpen(), row.anyOpen) << step;
    }
    EXPECT_FALSE(forms.IsFormOpen("nothing"));
    EXPECT_FALSE(forms.IsFormOnTop("nothing"));
}

TEST_F(FormsManagerTest, TheMovieFormHasItsOwnSlotAndIsMadeOnlyOnRequest) {
    // A listed form under the movie form's name is never the movie form.
    cGameForm impostor(FormsManager::kMovieFormName, nullptr);
    // The impostor is a local, so the list must let go of it before the test ends; the Clear at
    // the end does that.
    forms.AddForm(&impostor);
    EXPECT_EQ(forms.FindForm("movie_form"), nullptr);
    EXPECT_EQ(forms.GetMovieForm(true), nullptr) << "no movie player installed";

    // Counts the maker's runs. Two requests with true must return the same form and leave this at
    // 1, and the request with false must not raise it.
    int made = 0;
    FormsManager::SetMovieFormMaker([&made](const std::string& name, cGameObject* parent) {
        ++made;
        return new cGameForm(name, parent);
    });
    EXPECT_EQ(forms.GetMovieForm(false), nullptr);
    cGameForm* movie = forms.GetMovieForm(true);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(forms.GetMovieForm(true), movie);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(movie->GetParent(), location);
    EXPECT_EQ(forms.FindForm("movie_form"), movie);

    EXPECT_FALSE(forms.IsAnyFormOpen());
    // Shown directly and not through the manager, which still notices because it goes by the
    // form's state.
    movie->Show();
    EXPECT_TRUE(forms.IsAnyFormOpen());
    forms.Clear();
    EXPECT_EQ(forms.FindForm("movie_form"), nullptr);
}

TEST_F(FormsManagerTest, ACutSceneHoldsTheScreenFromItsShowUntilItHasFadedOut) {
    // An open form of another kind is no cut-scene.
    forms.AddSimpleForm("note");
    forms.ShowForm("note");
    // Added by hand because AddSimpleForm would build a simple form, which is not a cut-scene.
    auto* scene = new cTestCutScene("scene", location);
    forms.AddForm(scene);
    struct sRow {
        const char* step;
        int state;
        bool shown;
    };
    // "note" stays open throughout, so the false in the first and last rows shows that only the
    // cut-scene counts. The answer is still true in gfsDisappear and turns false one frame later.
    const sRow kRows[] = {
        {"built", gfsNone, false},     {"show", gfsAppear, true},   {"frame", gfsWorking, true},
        {"close", gfsDisappear, true}, {"frame", gfsClosed, false},
    };
    for (const sRow& row : kRows) {
        const std::string step = row.step;
        if (step == "show")
            forms.ShowForm("scene");
        else if (step == "frame")
            Step();
        else if (step == "close")
            forms.CloseForm("scene");
        EXPECT_EQ(scene->GetState(), row.state) << step;
        EXPECT_EQ(forms.IsCutSceneOpen(), row.shown) << step;
    }
    // The movie form's slot counts too.
    FormsManager::SetMovieFormMaker(
        [](const std::string& name, cGameObject* parent) { return new cTestCutScene(name, parent); });
    // The listed scene is closed by now, so a true answer can come only from the movie form.
    forms.GetMovieForm(true)->Show();
    EXPECT_TRUE(forms.IsCutSceneOpen());
}

TEST_F(FormsManagerTest, FinishingPutsOnlyDisappearingFormsIntoClosed) {
    cGameForm* note = forms.AddSimpleForm("note");
    cGameForm* banner = forms.AddSimpleForm("banner");
    forms.ShowForm("note");
    forms.ShowForm("banner");
    Step();
    forms.CloseForm("note");
    // Moves "note" on to gfsClosed without a frame, while the working banner keeps its state.
    forms.FinishDisappearingForms();
    EXPECT_EQ(note->GetState(), gfsClosed);
    EXPECT_FALSE(IsModal(note));
    EXPECT_EQ(banner->GetState(), gfsWorking);

    // Only the manager's list is emptied. The forms stay under the location, which is why "note"
    // can still be read afterwards.
    forms.Clear();
    EXPECT_TRUE(forms.GetForms().empty());
    EXPECT_EQ(note->GetParent(), location) << "Clear deletes nothing";
}

}  // namespace
