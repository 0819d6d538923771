// The object and close-up commands in a real location form: fades through
// the location's delay manager, and close-ups opened and closed through its
// sub-location manager, with the close pause on its timers.

#include "CommandTestSupport.h"
#include "LocationFormFixtures.h"

#include "engine/resources/ResourceManager.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/TextObject.h"
#include "game/movies/FakeForm.h"
#include "game/commands/ScriptSound.h"
#include "game/commands/SublocationCmd.h"
#include "game/movies/ModelMovieForm.h"
#include "game/movies/MovieForm.h"
#include "game/movies/PressAnyKeyForm.h"
#include "game/logic/FormCache.h"
#include "game/logic/DelayManager.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormsManager.h"
#include "game/logic/Overlay.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/minigames/MinigameFactory.h"
#include "game/logic/SubLocationManager.h"
#include "game/state/LocationRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Object paths resolve in the location forms on screen, as in the game,
// and open close-ups are found under the top form.
class cOpenFormWorld : public cFormWorld {
public:
    // The lookup reads topForm each time, so it follows whatever form is on top at that moment. If
    // topForm is null or is not a location form, the cast gives null and no close-up is found.
    cGameObject* FindOpenForm(const std::string& name) override {
        auto* top = dynamic_cast<cLocationForm*>(topForm);
        return top ? top->GetSubLocations().FindByName(name) : nullptr;
    }
};

// Each test gets a real "hall" form built from model files in a temporary folder, and commands
// bound to that form. Nothing runs by itself: a test moves time with Advance(), or by calling
// Update() on the form it is watching, so every wait ends at a chosen moment.
class FormCommandTest : public ::testing::Test {
protected:
    // The order matters. The models and scripts must be in place before the location form is made,
    // because the form reads them by the name "hall". The world, roles and binding are pointed at
    // the form last, once it exists. A failed ASSERT here ends SetUp, and the test body is then
    // not run.
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile(
            "data/hall.rscene",
            R"(<scene><object name="c_box"/><object name="p_key"/><object name="vase"/></scene>)");
        m_folder.WriteFile("data/hall_drawer.rscene", R"(<scene><object name="diary"/></scene>)");
        m_folder.WriteFile(
            "data/select_level.rscene",
            R"(<scene><object name="window_profile_small"><object name="yes"/><object name="no"/>)"
            R"(</object></scene>)");
        // The movie form's model without a movie player: no movie plays, each
        // is over at once.
        m_folder.WriteFile("data/movie_screen.rscene", R"(<scene><object name="skip"/></scene>)");
        m_folder.WriteFile("data/cut_scene.rscene", R"(<scene><object name="picture"/></scene>)");
        // A comic of two parts without a "show": each part is over at once.
        m_folder.WriteFile("data/comic.rscene",
                           R"(<scene><object name="root" parts="2" sort="50"/></scene>)");
        m_folder.WriteFile("data/fake.rscene",
                           R"(<scene><object name="card"><text name="fake_text"/></object></scene>)");
        m_folder.WriteFile("data/note.rscene",
                           R"(<scene><object name="form"><object name="close"/></object></scene>)");
        // The path is relative, so it depends on m_current having made the temporary folder the
        // current one before SetUp runs.
        GetResourceManager()->AddFile("data");
        cScriptCache::Get()->Clear();
        // Both locations get a script whose "startup" state is empty. Opening them therefore runs
        // no commands of their own, and what a test sees comes from the command it parsed.
        for (const char* name : {"hall", "hall_drawer"}) {
            cXmlDocument document;
            const std::string text = R"(<script><state name="startup"/></script>)";
            ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
            ASSERT_NE(cScriptCache::Get()->AddScript(name, document), nullptr);
        }
        InstallRole<cScreenFlowRole>(&roles);
        // The sink captures this fixture, so TearDown has to take it away again. Otherwise a later
        // sound would be written into a fixture that is already destroyed.
        SetScriptSoundSink([this](const std::string& name) { sounds.push_back(name); });
        form = new cLocationForm("hall", GetObjectManager()->GetRoot());
        ASSERT_TRUE(form->HasScene());
        ASSERT_TRUE(form->Init());
        // The hide cases start from objects on screen, so the form and its three objects are made
        // visible here. A test that needs a hidden object switches it off itself.
        form->GetProperties().SetVisible(true);
        for (const char* name : {"c_box", "p_key", "vase"}) {
            cGameObject* object = form->FindSceneObject(name);
            ASSERT_NE(object, nullptr) << name;
            object->GetProperties().SetVisible(true);
        }
        UpdateWorldAll(GetObjectManager()->GetRoot());
        // The first start logged the objects' states; the tests read only
        // what the commands add.
        ASSERT_NE(form->GetRecord(), nullptr);
        form->GetRecord()->m_commands.clear();
        // The same form is set in three places because each serves another lookup: the world finds
        // open close-ups under it, the roles name it as the top screen, and the binding makes it
        // the host of the parsed commands.
        world.topForm = form;
        roles.top = form;
        binding.host = form;
    }
    // GoogleTest calls this even when SetUp stopped at an ASSERT; form may then still be null, and
    // deleting null does nothing. The form hangs below the object manager's root, so it is deleted
    // before the manager.
    void TearDown() override {
        SetScriptSoundSink(nullptr);
        UninstallRole<cScreenFlowRole>(&roles);
        delete form;
        cScriptCache::Get()->Clear();
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // The name of the root tag picks the command type, so "<hide>" and "<sublocation>" give
    // different classes. Binding comes after parsing and may already do work: a close-up command
    // has its form as soon as this returns.
    std::unique_ptr<cCommand> Parse(const std::string& text) {
        cXmlDocument document;
        EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "test command"));
        std::unique_ptr<cCommand> command =
            cCommandFactory::Get()->Create(std::string(document.GetRoot().GetName()));
        EXPECT_NE(command, nullptr) << text;
        if (command) {
            EXPECT_TRUE(command->Parse(document.GetRoot())) << text;
            command->BindTree(&binding);
        }
        return command;
    }
    // The record's entries for one object, as "code arg".
    std::vector<std::string> Logged(const std::string& object) {
        // The entries keep the order in which they were recorded, so comparing the list also
        // checks the sequence. A command with code 6 and the argument "false" becomes "6 false";
        // entries of other objects are left out.
        std::vector<std::string> lines;
        for (const cRecordCommand& command : form->GetRecord()->m_commands) {
            if (command.m_object != object)
                continue;
            std::string line = std::to_string(static_cast<int>(command.m_code));
            for (const std::string& argument : command.m_arguments)
                line += " " + argument;
            lines.push_back(line);
        }
        return lines;
    }
    // Only the location's delay manager receives the time. Movies, cards and comics don't move on
    // through this call, so their tests update those forms directly.
    void Advance(float seconds) {
        form->GetDelayManager().Update(seconds);
        UpdateWorldAll(GetObjectManager()->GetRoot());
    }

    cOpenFormWorld world;
    cTopScreenFlow roles;
    std::vector<std::string> sounds;
    cLocationForm* form = nullptr;
    // The host stays null here because the form doesn't exist yet; SetUp fills it in before any
    // command is parsed.
    sScriptBinding binding{"hall", nullptr, nullptr};

private:
    // The folder must be declared before m_current, which is built from its path. Members are
    // destroyed in reverse order, so m_current goes first, while the folder object still exists.
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

// What the panel's cursor manager is told about hot objects.
class cHotObjects : public cCursorRole {
public:
    // The role is installed and removed with the object's lifetime. A test that leaves early
    // through an ASSERT therefore doesn't leave the role pointing at a destroyed local.
    cHotObjects() { InstallRole<cCursorRole>(this); }
    ~cHotObjects() override { UninstallRole<cCursorRole>(this); }
    void AddHotObject(cGameObject* object) override { added.push_back(object); }
    void RemoveHotObject(cGameObject* object) override { removed.push_back(object); }
    std::vector<cGameObject*> added;
    std::vector<cGameObject*> removed;
};

TEST_F(FormCommandTest, ActiveAreasAreKeptInTheProfileOnceAndMadeHot) {
    cHotObjects cursor;
    std::vector<std::string>& areas = world.profile.m_activeAreas;
    cGameObject* vase = form->FindSceneObject("vase");
    std::string vasePath;
    // Walks from the vase up to the form, putting each parent's name in front, and stops before
    // the form's own name. A vase below a node "n" would give "n.vase", which is the form in which
    // the profile keeps the path.
    for (cGameObject* node = vase; node && node != form; node = node->GetParent())
        vasePath = vasePath.empty() ? node->GetName() : node->GetName() + "." + vasePath;
    // A new command is parsed for every call. That an area is kept once must therefore come from
    // the profile's list, not from something a command remembers.
    const auto run = [&](const std::string& item) {
        auto command = Parse("<command>" + item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << item;
    };
    run(R"(<item name="add_to_cursor" a="vase"/>)");
    run(R"(<item name="add_to_cursor" a="vase"/>)");
    run(R"(<item name="add_to_cursor" a="c_box"/>)");
    run(R"(<item name="add_to_cursor" a="no_such_object"/>)");
    // Four runs leave two paths: the second "vase" is not stored again, and the unknown object
    // adds nothing. The cursor is still told about the vase both times, so only the kept list
    // drops duplicates.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas.front(), vasePath);
    EXPECT_EQ(cursor.added, (std::vector<cGameObject*>{vase, vase, form->FindSceneObject("c_box")}));
    run(R"(<item name="remove_cursor" a="vase"/>)");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(cursor.removed, std::vector<cGameObject*>{vase});
    // Without a path no object is named: the cursor drops every hot object,
    // the kept list stays for the panel to mark again.
    run(R"(<item name="remove_cursor"/>)");
    EXPECT_EQ(areas.size(), 1u);
    EXPECT_EQ(cursor.removed, (std::vector<cGameObject*>{vase, nullptr}));
}

// "fake_window" shows its text card over the location and waits until the
// card is gone; then the card is let go.
TEST_F(FormCommandTest, FakeWindowWaitsWhileItsTextCardIsUp) {
    auto command = Parse(R"(<command><item name="fake_window" text="movies/intro/line1"/></command>)");
    command->Start();
    // The first update already waits, with the card made and open. The card is then looked up as a
    // direct child of the form's node, under a fixed name.
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    auto* card = dynamic_cast<cFakeForm*>(form->GetNode().FindChild("movie_fake_form"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsOpen());
    EXPECT_EQ(GetObjectManager()->GetModalTop(), card) << "the card takes the input";
    auto* text = dynamic_cast<cTextObject*>(card->GetNode().FindDescendant("fake_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextVisual().GetTextId(), "movies/intro/line1");
    EXPECT_EQ(command->Update(), eCommandCode::Wait);

    card->Close();
    // Closing takes some updates. The loop allows up to 20 steps of 0.05 seconds, one second in
    // all, so a card that never closes fails the ASSERT below instead of hanging the test.
    for (int frame = 0; frame < 20 && card->IsOpen(); ++frame)
        card->Update(0.05f);
    ASSERT_FALSE(card->IsOpen());
    EXPECT_NE(GetObjectManager()->GetModalTop(), card);
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    // The card is only marked for deletion when the command finishes, which is why the pointer can
    // still be read here.
    EXPECT_TRUE(card->IsDeleteLater()) << "the card stays after its action";
}

TEST_F(FormCommandTest, RunFormShowsASimpleFormUntilStopFormClosesIt) {
    FormsManager forms;
    // The manager is a local that the commands reach through the overlay slot, so it is
    // unregistered at the end of the test, before it goes out of scope.
    RegisterOverlay(eOverlay::Forms, &forms);
    auto run = Parse(R"(<command><item name="run_form" f="note"/></command>)");
    // Both commands are parsed and bound before any form "note" exists, so the form has to be
    // found by name when they run.
    auto stop = Parse(R"(<command><item name="stop_form" f="note"/></command>)");
    // Finished while nothing of that name is on top.
    EXPECT_TRUE(run->IsFinished());
    run->Start();
    EXPECT_EQ(run->Update(), eCommandCode::Done);
    cGameForm* note = forms.FindForm("note");
    ASSERT_NE(note, nullptr) << "built from its model at first use";
    EXPECT_EQ(note->GetParent(), form);
    EXPECT_TRUE(forms.IsFormOpen("note"));
    EXPECT_FALSE(run->IsFinished()) << "the form is on top";
    // Running again shows the same form, not a second one.
    run->Start();
    EXPECT_EQ(run->Update(), eCommandCode::Done);
    EXPECT_EQ(forms.GetForms().size(), 1u);

    stop->Start();
    EXPECT_EQ(stop->Update(), eCommandCode::Done);
    // Closing has only begun here, yet the run command already counts as finished. It asks whether
    // the form is open on top, not whether it has fully closed.
    EXPECT_EQ(note->GetState(), gfsDisappear);
    EXPECT_TRUE(run->IsFinished());
    UnregisterOverlay(eOverlay::Forms, &forms);
}

TEST_F(FormCommandTest, AskNeedHelpShowsTheHelpQuestionAndWaitsUntilItIsAnswered) {
    FormsManager forms;
    RegisterOverlay(eOverlay::Forms, &forms);
    auto ask = Parse(R"(<command><item name="ask_need_help"/></command>)");
    ask->Start();
    EXPECT_EQ(ask->Update(), eCommandCode::Wait);
    cGameForm* question = forms.FindForm("difficultyMenu");
    ASSERT_NE(question, nullptr) << "made at first use";
    EXPECT_EQ(question->GetParent(), form);
    EXPECT_EQ(question->GetState(), gfsAppear);
    EXPECT_FALSE(ask->IsFinished());
    EXPECT_EQ(ask->Update(), eCommandCode::Wait);
    // An answer closes it; the command goes on once it has gone.
    question->Close();
    // Close() alone doesn't release the command. Unlike "run_form", the question is waited for
    // until it reaches the closed state, which SelectState() below sets directly instead of
    // playing the form's closing through updates.
    EXPECT_EQ(ask->Update(), eCommandCode::Wait);
    question->SelectState(gfsClosed);
    EXPECT_TRUE(ask->IsFinished());
    EXPECT_EQ(ask->Update(), eCommandCode::Done);
    // Asked again, the same form is shown.
    ask->Start();
    EXPECT_EQ(ask->Update(), eCommandCode::Wait);
    EXPECT_EQ(forms.GetForms().size(), 1u);
    EXPECT_TRUE(forms.IsFormOpen("difficultyMenu"));
    UnregisterOverlay(eOverlay::Forms, &forms);
}

TEST_F(FormCommandTest, ExitToRootIsSetByOneOrTrue) {
    struct Case {
        const char* value;
        bool exitToRoot;
    };
    // The comparison is exact and case-sensitive: "True" and "yes" both count as false, just like
    // "0".
    const Case kCases[] = {{"1", true}, {"0", false}, {"true", true}, {"yes", false}, {"True", false}};
    for (const Case& c : kCases) {
        // The flag starts at the opposite of the expected value, so a command that wrote nothing
        // would fail. For "yes" it starts as true and must end as false.
        form->SetExitToRoot(!c.exitToRoot);
        auto command =
            Parse(std::string(R"(<command><item name="exit_to_root" a=")") + c.value + R"("/></command>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.value;
        EXPECT_EQ(form->IsExitToRoot(), c.exitToRoot) << c.value;
    }
}

TEST_F(FormCommandTest, HideOnScreenByObjectPrefix) {
    struct Case {
        const char* object;
        bool fades;
        std::vector<std::string> atOnce;
        std::vector<std::string> afterFade;
    };
    // The name's prefix decides the way of hiding. "c_box" goes at once with all its entries,
    // "p_key" fades but records its "7 false" at the start, and "vase", without a prefix, fades
    // and never records a 7. The entries for 6 and 4 come only when the object is really gone.
    const Case kCases[] = {
        {"c_box", false, {"7 false", "6 false", "4 0.000000"}, {"7 false", "6 false", "4 0.000000"}},
        {"p_key", true, {"7 false"}, {"7 false", "6 false", "4 0.000000"}},
        {"vase", true, {}, {"6 false", "4 0.000000"}},
    };
    for (const Case& c : kCases) {
        auto hide = Parse(std::string("<hide><item name=\"") + c.object + "\"/></hide>");
        hide->Start();
        cGameObject* object = form->FindSceneObject(c.object);
        EXPECT_EQ(form->GetDelayManager().IsFadingOut(object), c.fades) << c.object;
        EXPECT_EQ(Logged(c.object), c.atOnce) << c.object;
        // The default fade takes half a second.
        Advance(0.4f);
        EXPECT_EQ(form->GetDelayManager().IsFadingOut(object), c.fades) << c.object;
        Advance(0.2f);
        EXPECT_FALSE(form->GetDelayManager().IsFadingOut(object)) << c.object;
        EXPECT_FALSE(object->IsVisible()) << c.object;
        EXPECT_EQ(Logged(c.object), c.afterFade) << c.object;
    }
}

TEST_F(FormCommandTest, TimedShowFadeHoldsADelayOfZeroUntilOpaque) {
    cGameObject* vase = form->FindSceneObject("vase");
    // The vase is hidden through its properties, not by a command, so no entry is recorded for it;
    // the list checked at the end holds only what the show command adds.
    vase->GetProperties().SetVisible(false);
    auto show = Parse(R"(<show><item name="fade" arg="2"/><item name="vase"/></show>)");
    show->Start();
    // The fade is given as 2 seconds. After 1.0 the vase is visible but the command still holds;
    // after 2.1 in total it is finished.
    Advance(1.0f);
    EXPECT_TRUE(vase->IsVisible());
    EXPECT_FALSE(show->IsFinished());
    Advance(1.1f);
    EXPECT_TRUE(show->IsFinished());
    EXPECT_EQ(Logged("vase"), (std::vector<std::string>{"6 true", "4 1.000000"}));
}

TEST_F(FormCommandTest, CloseUpOpensAndTheCommandWaitsUntilItIsClosed) {
    auto open = Parse(
        R"(<sublocation><item name="hall_drawer" arg="drawer_open"/><item name="no_fade"/></sublocation>)");
    // The static cast relies on the "sublocation" tag creating exactly this command class.
    auto* command = static_cast<cSublocationCmd*>(open.get());
    ASSERT_NE(command->GetBoundForm(), nullptr);  // made when the script bound
    open->Start();
    cLocationForm* drawer = form->GetSubLocations().GetOpen();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer, command->GetBoundForm());
    // No time passes between Start() and this check: with "no_fade" the close-up is working at
    // once, without an appearing state first.
    EXPECT_EQ(drawer->GetState(), gfsWorking);
    EXPECT_EQ(sounds, std::vector<std::string>{"drawer_open"});
    EXPECT_EQ(open->Update(), eCommandCode::Wait);

    // Closing from a command directly below a "delay" happens at once.
    auto closeNow = Parse(R"(<delay><item name="0"/><sublocation/></delay>)");
    closeNow->GetChildren()[0]->Start();
    EXPECT_EQ(form->GetSubLocations().GetOpen(), nullptr);
    EXPECT_FALSE(drawer->IsVisible());
    EXPECT_EQ(open->Update(), eCommandCode::Done);
}

// A close-up whose script opens a location of its own chain (itself, or
// the location it belongs to) would make that location again below itself,
// whose script would do it again: the game ran out of stack.
TEST_F(FormCommandTest, ACloseUpOfALocationAlreadyInTheChainIsRefused) {
    // This script replaces the empty one from SetUp. The hall form has been built already, so only
    // the close-up made below reads it.
    const std::string text = R"(<script>
      <state name="startup"><sublocation><item name="hall_drawer"/></sublocation></state>
      <state name="back"><sublocation><item name="hall"/></sublocation></state>
    </script>)";
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "hall_drawer"));
    ASSERT_NE(cScriptCache::Get()->AddScript("hall_drawer", document), nullptr);
    // The capture must exist before the command is parsed, because binding already makes the
    // close-up and binds its script. The "back" state is never started here, yet its refusal is
    // expected in the log too.
    cLogCapture log;
    auto open = Parse(R"(<sublocation><item name="hall_drawer"/><item name="no_fade"/></sublocation>)");
    open->Start();
    cLocationForm* drawer = form->GetSubLocations().GetOpen();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->GetName(), "hall_drawer");
    // Neither refused target left a form behind, so the chain ends at the drawer.
    EXPECT_TRUE(drawer->GetSubLocations().GetForms().empty());
    for (const char* target : {"hall_drawer", "hall"})
        EXPECT_TRUE(log.Contains("close-up \"" + std::string(target) +
                                 "\" of location \"hall_drawer\" refused: \"" + target +
                                 "\" is already open in the chain"))
            << target;
}

TEST_F(FormCommandTest, PlainCloseWaitsItsPauseThenClosesAtOnceForGood) {
    auto open = Parse(R"(<sublocation><item name="hall_drawer"/><item name="no_fade"/></sublocation>)");
    open->Start();
    ASSERT_NE(form->GetSubLocations().GetOpen(), nullptr);

    auto parent = Parse(R"(<set_variables><sublocation/></set_variables>)");
    // The close command is owned by its parent, so the parent has to stay alive as long as this
    // reference is used. Its parent is not a "delay", which is why the pause applies.
    cCommand& close = *parent->GetChildren()[0];
    close.Start();
    EXPECT_EQ(close.Update(), eCommandCode::Wait);
    Advance(1.0f);
    EXPECT_EQ(close.Update(), eCommandCode::Wait);
    EXPECT_NE(form->GetSubLocations().GetOpen(), nullptr);
    // The pause lies between the two checks: still waiting after 1.0 second, over after 1.4 in
    // total.
    Advance(0.4f);
    EXPECT_EQ(close.Update(), eCommandCode::Done);
    EXPECT_EQ(form->GetSubLocations().GetOpen(), nullptr);

    // The same command closes at once from now on.
    open->Start();
    ASSERT_NE(form->GetSubLocations().GetOpen(), nullptr);
    // The close-up is gone right after Start(), with no Update() or Advance() between, so the
    // command itself remembers that its pause was spent.
    close.Start();
    EXPECT_EQ(form->GetSubLocations().GetOpen(), nullptr);
}

}  // namespace

namespace {

// Counts the game music's pauses and resumptions.
class cCountingMusic : public cMusicRole {
public:
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

TEST_F(FormCommandTest, PlayMovieWaitsForTheMovieFormWithTheMusicPaused) {
    FormsManager forms;
    RegisterOverlay(eOverlay::Forms, &forms);
    // This sets the maker that builds the movie form on demand. The maker is static, so it
    // outlives the local manager and is reset to null at the end of the test.
    InstallMovieForm();
    cCountingMusic music;
    InstallRole<cMusicRole>(&music);
    struct Case {
        const char* item;
        bool closes;
        bool soundsOff;  // the player switched the location's sounds off before
    };
    // "keep_movie" leaves the form open after the movie, while the plain command asks it to close.
    // The third case repeats the first with the location's sounds already off, which must still be
    // off afterwards.
    const Case kCases[] = {
        {R"(<item name="play_movie" a="intro"/>)", true, false},
        {R"(<item name="play_movie" a="intro" b="keep_movie"/>)", false, false},
        {R"(<item name="play_movie" a="intro"/>)", true, true},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        // This local hides the fixture's list of sound names. Each case first sets the stopped
        // state explicitly, so nothing carries over from the case before.
        cLocationSoundManager& sounds = form->GetLocationSounds();
        if (c.soundsOff)
            sounds.StopLoopSounds();
        else
            sounds.ResumeLoopSounds();
        auto command = Parse(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_TRUE(sounds.IsSoundStopped()) << "the location's sounds hold back";
        auto* movie = dynamic_cast<cMovieForm*>(forms.FindForm("movie_form"));
        ASSERT_NE(movie, nullptr) << "made on demand under the location";
        EXPECT_EQ(movie->GetParent(), form);
        EXPECT_EQ(movie->GetMovieName(), "intro");
        EXPECT_GE(log.ErrorCount(), 1) << "the movie cannot be played here, which is logged";
        // Not over until the form has seen it in its update.
        EXPECT_FALSE(movie->IsFinished());
        EXPECT_EQ(command->Update(), eCommandCode::Wait) << c.item;
        // An update of zero seconds is enough, because the form only has to notice that no movie
        // is playing.
        movie->Update(0.0f);
        EXPECT_TRUE(movie->IsFinished());
        // The action is done, asks the form to close and lets the sounds
        // play again, unless they were off before.
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.item;
        EXPECT_EQ(sounds.IsSoundStopped(), c.soundsOff) << c.item;
        EXPECT_EQ(movie->IsCloseOnFinish(), c.closes) << c.item;
        movie->Update(0.0f);
        EXPECT_EQ(movie->GetState() == gfsDisappear, c.closes) << c.item;
        // The form is shared by all cases, including the one that keeps it open, so it is put into
        // the closed state before the next command starts.
        movie->SelectState(gfsClosed);
    }
    EXPECT_EQ(music.pauses, 3);
    EXPECT_GE(music.resumes, 3);
    UninstallRole<cMusicRole>(&music);
    FormsManager::SetMovieFormMaker(nullptr);
    UnregisterOverlay(eOverlay::Forms, &forms);
}

TEST_F(FormCommandTest, MovieShowsTheModelCutSceneAndWaitsWhileItPlays) {
    FormsManager forms;
    RegisterOverlay(eOverlay::Forms, &forms);
    // A location placed off the origin: the scene keeps its place on the
    // screen and comes to its own depth, in front of the game screen.
    cMatrix placed;
    // The expected position mixes two sources: x and y follow the location at 30 and -20, while z
    // must be the scene's own depth and not the location's -300.
    placed.SetTranslation(30.0f, -20.0f, -300.0f);
    form->GetTransform().SetLocalMatrix(placed);
    UpdateWorldAll(GetObjectManager()->GetRoot());
    auto command = Parse(R"(<command><item name="movie" a="cut_scene"/></command>)");
    command->Start();
    auto* scene = dynamic_cast<cModelMovieForm*>(forms.FindForm("cut_scene"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetParent(), form);
    EXPECT_NE(scene->GetNode().FindChild("picture"), nullptr) << "its model is loaded";
    EXPECT_TRUE(scene->IsPlaying());
    // World matrices are only brought up to date by this call; the scene was made after the
    // previous one.
    UpdateWorldAll(GetObjectManager()->GetRoot());
    const cVector3 at = scene->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.z, cModelMovieForm::kWorldDepth);
    EXPECT_FLOAT_EQ(at.x, 30.0f);
    EXPECT_FLOAT_EQ(at.y, -20.0f);
    EXPECT_EQ(command->Update(), eCommandCode::Wait);
    // Without "main" the scene is over as soon as it works.
    for (int frame = 0; frame < 4 && scene->IsPlaying(); ++frame)
        scene->Update(0.1f);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    // Shown again, the same form plays again.
    command->Start();
    EXPECT_EQ(forms.FindForm("cut_scene"), scene);
    EXPECT_TRUE(scene->IsPlaying());
    UnregisterOverlay(eOverlay::Forms, &forms);
}

TEST_F(FormCommandTest, ComicsShowsThePopUpWithoutRandomSoundsAndWaitsUntilItIsClickedAway) {
    // This provides the factory through which the form cache makes the comic. It is shared state,
    // so the test removes it again at its end.
    InstallMinigameForms();
    cFormCache cache(nullptr);
    cLocationSoundManager& sounds = form->GetLocationSounds();
    sounds.SetRandomEnabled(true);
    auto command = Parse(R"(<command><item name="comics" a="comic"/></command>)");
    // The same command runs twice against the same cache. The second round shows that a closed
    // comic can play again and that the random sounds are switched off and on each time.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        command->Start();
        auto* comic = dynamic_cast<cPressAnyKeyForm*>(cache.FindPopupForm("comic"));
        ASSERT_NE(comic, nullptr);
        EXPECT_EQ(comic->GetParent(), form);
        ASSERT_NE(comic->GetPrompt(), nullptr) << "its model is loaded";
        EXPECT_EQ(comic->GetPrompt()->GetSort(), 50) << "the prompt draws with the comic, over its page";
        EXPECT_TRUE(comic->IsPlaying());
        EXPECT_FALSE(sounds.IsRandomEnabled());
        EXPECT_EQ(command->Update(), eCommandCode::Wait);
        // The two parts need a few updates to pass before the prompt appears. Ten steps of 0.1
        // seconds, one second in all, is the limit.
        for (int frame = 0; frame < 10 && !comic->IsPromptFading(); ++frame)
            comic->Update(0.1f);
        ASSERT_TRUE(comic->IsPromptFading());
        EXPECT_EQ(command->Update(), eCommandCode::Wait) << "the prompt waits for a click";
        comic->OnPress();
        // The press alone releases the command, before the comic's next update. That update and
        // the closed state below only prepare the form for the second run.
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        EXPECT_TRUE(sounds.IsRandomEnabled());
        comic->Update(0.1f);
        comic->SelectState(gfsClosed);
    }
    SetFormCacheFactory(nullptr);
}

TEST_F(FormCommandTest, AComicTheFormCacheCannotMakeIsLoggedAndNotExecuted) {
    // A game screen whose form cache has no factory: no comic is made.
    SetFormCacheFactory(nullptr);
    cFormCache cache(nullptr);
    cLocationSoundManager& sounds = form->GetLocationSounds();
    sounds.SetRandomEnabled(true);
    cLogCapture log;
    auto command = Parse(R"(<command><item name="comics" a="comic"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(log.Contains("\"comics\" comic in location 'hall': no such comic"));
    EXPECT_EQ(cache.FindPopupForm("comic"), nullptr);
    EXPECT_TRUE(sounds.IsRandomEnabled()) << "the random sounds stay on";
}

TEST_F(FormCommandTest, MovieOfANameAnotherFormHoldsIsRefusedAndMakesNothing) {
    FormsManager forms;
    RegisterOverlay(eOverlay::Forms, &forms);
    cGameForm* note = forms.AddSimpleForm("note");
    ASSERT_NE(note, nullptr);
    // Counts the children of the form's node by name. The manager's lookup returns one form, so a
    // second "note" made beside the listed one would show up only in this count.
    const auto namedNote = [this] {
        int count = 0;
        for (cGameObject* child : form->GetNode().GetChildren())
            count += child->GetName() == "note" ? 1 : 0;
        return count;
    };
    auto command = Parse(R"(<command><item name="movie" a="note"/></command>)");
    // The second run checks that a refusal leaves nothing behind that would let the same command
    // succeed later. The log capture is new in each round, so exactly one error is expected every
    // time.
    for (int run = 0; run < 2; ++run) {
        cLogCapture log;
        command->Start();
        EXPECT_EQ(log.ErrorCount(), 1) << run;
        EXPECT_EQ(command->Update(), eCommandCode::NotExecuted) << run;
        EXPECT_EQ(forms.FindForm("note"), note) << run;
        EXPECT_EQ(namedNote(), 1) << "no cut-scene is made beside the listed form, run " << run;
    }
    UnregisterOverlay(eOverlay::Forms, &forms);
}

}  // namespace
