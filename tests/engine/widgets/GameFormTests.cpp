/*
 * Steps forms through their states and checks, after each action, the state, the visibility and
 * the text of one shared event log. Handlers and overridden hooks write into that log, and each
 * check takes its text out, so a comparison covers just what happened since the last one. Objects
 * hang under the manager's camera, and time passes through the manager's Update. Later tests use
 * the same log for modal input, chained handlers and the slot that holds a child form, where
 * deletions and notices arrive one update apart. The float curve is checked on its own, without
 * the manager.
 */
#include "core/StringIdRegistry.h"
#include "engine/widgets/ChildFormSlot.h"
#include "engine/scene/FloatCurve.h"
#include "engine/widgets/GameForm.h"
#include "engine/widgets/ModalForm.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Logs the base's own hooks next to the handlers, so a table shows their order.
class cLoggingForm : public cGameForm {
public:
    cLoggingForm(const std::string& name, cGameObject* parent, cEventLog& log)
        : cGameForm(name, parent), m_log(log) {}
    // The parentheses tell the hook's entry from the "closed" that the state's handler logs:
    // closing a form gives "closed() selected(4) closed".
    void OnClosed() override { m_log.Add("closed()"); }
    // Logs the state as a number, the handler logs it as a word; "selected(1) appear" therefore
    // shows that the hook runs before the handler.
    void OnStateSelected(int state) override { m_log.Add("selected(" + std::to_string(state) + ")"); }
    bool IsWaiting() const { return m_waiting; }

private:
    // Held by reference: the log belongs to the fixture, whose TearDown deletes the manager before
    // the fixture's members are destroyed.
    cEventLog& m_log;
};

class GameFormTest : public ::testing::Test {
public:
    // Public, because the alias A below names it from outside the class.
    enum class eAction { None, Show, Close, DirectUpdate };

protected:
    void SetUp() override { manager = GetObjectManager(); }
    // Deleting the manager here keeps one test's object tree and modal stack out of the next test.
    void TearDown() override { delete cObjectManager::Instance(); }

    // Puts a logging form under the camera with a handler for each of the five states. The form is
    // not shown, so a test can still add clips, children or flags before Show.
    cLoggingForm* MakeForm(const std::string& name) {
        auto* form = new cLoggingForm(name, manager->GetCamera(), log);
        // Indexed by the state's value, so the order must follow gfsNone (0) to gfsClosed (4).
        const char* names[] = {"none", "appear", "working", "disappear", "closed"};
        for (int state = gfsNone; state <= gfsClosed; ++state)
            form->SetStateHandler(state, log.Note(names[state]));
        return form;
    }

    // One frame of a form's life: an owner's action, then (unless dt is
    // negative) the manager's update; then the state, the visible flag and
    // what the hooks and handlers reported.
    struct sStep {
        eAction action;
        // Seconds for the update. A negative value skips the manager's update, which shows what
        // the action alone does; 0 is still a real update.
        float dt;
        int state;
        bool visible;
        // The log's entries joined by spaces, in the order they were made; "" means that nothing
        // was reported.
        const char* events;
    };
    // Runs the rows on one form, each starting from the state the row before left. A mismatch does
    // not stop the run, so the step number in the message tells the first wrong row from those
    // that follow from it.
    void RunSteps(cGameForm* form, const std::vector<sStep>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const sStep& step = steps[i];
            if (step.action == eAction::Show)
                form->Show();
            else if (step.action == eAction::Close)
                form->Close();
            else if (step.action == eAction::DirectUpdate)
                form->Update(step.dt);
            // A direct update has already used dt on the form; updating the manager as well would
            // run a second update in the same step.
            if (step.action != eAction::DirectUpdate && step.dt >= 0.0f)
                manager->Update(step.dt);
            EXPECT_EQ(form->GetState(), step.state) << "step " << i;
            EXPECT_EQ(form->IsVisible(), step.visible) << "step " << i;
            EXPECT_EQ(log.Take(), step.events) << "step " << i;
        }
    }

    sTimedPlayerScope players;
    cObjectManager* manager = nullptr;
    // One log for hooks and handlers alike, so their order relative to each other can be compared
    // as one string.
    cEventLog log;
};

using A = GameFormTest::eAction;

TEST_F(GameFormTest, ANewFormIsHiddenInStateNoneAndAnswersTheObjectTypeName) {
    cGameForm form("form", nullptr);
    EXPECT_EQ(form.GetState(), gfsNone);
    EXPECT_FALSE(form.IsVisible());
    EXPECT_FALSE(form.IsOpen());
    EXPECT_STREQ(form.GetTypeName(), "object");
}

// Show selects "appear" at once, without an update. Two updates of 1 s then use up its 2 s clip,
// one uses up "working" and two use up "disappear".
TEST_F(GameFormTest, AppearWorkingAndDisappearLastAsLongAsTheirClipsOnTheSubtree) {
    cLoggingForm* form = MakeForm("dialog");
    // The clips play on a child: the form's own animations are those of its
    // whole subtree. "working" is a one-shot, so the form closes by itself.
    cGameObject* panel = new cGameObject("panel", form);
    GiveClips(panel, {{"appear", 2.0f}, {"working", 1.0f}, {"disappear", 2.0f}});
    // In the last row Close comes while "appear" is still running: the form goes straight to
    // "disappear" without passing "working", and the 1 s update leaves half of that 2 s clip to
    // play.
    RunSteps(form, {
                       {A::None, 1.0f, gfsNone, false, ""},
                       {A::Show, -1.0f, gfsAppear, true, "selected(1) appear"},
                       {A::None, 1.0f, gfsAppear, true, ""},
                       {A::None, 1.0f, gfsWorking, true, "selected(2) working"},
                       {A::None, 1.0f, gfsDisappear, true, "selected(3) disappear"},
                       {A::None, 1.0f, gfsDisappear, true, ""},
                       {A::None, 1.0f, gfsClosed, false, "closed() selected(4) closed"},
                       // Hidden, the tree no longer updates it: it rests in closed.
                       {A::None, 1.0f, gfsClosed, false, ""},
                       // Its owner's direct update takes it to none.
                       {A::DirectUpdate, 1.0f, gfsNone, false, "selected(0) none"},
                       // Shown again, it starts over.
                       {A::Show, -1.0f, gfsAppear, true, "selected(1) appear"},
                       {A::Close, 1.0f, gfsDisappear, true, "selected(3) disappear"},
                   });
}

TEST_F(GameFormTest, WithoutAnimationsEachStateLastsOneUpdateAndWorkingLastsUntilClose) {
    cLoggingForm* form = MakeForm("bare");
    // With no clip to wait for, even an update of 0 s ends "appear" and "disappear". "working" is
    // different: 5 s do not end it, only Close does.
    RunSteps(form, {
                       {A::Show, -1.0f, gfsAppear, true, "selected(1) appear"},
                       {A::None, 0.0f, gfsWorking, true, "selected(2) working"},
                       {A::None, 5.0f, gfsWorking, true, ""},
                       {A::Close, -1.0f, gfsDisappear, true, "selected(3) disappear"},
                       {A::None, 0.0f, gfsClosed, false, "closed() selected(4) closed"},
                   });
    EXPECT_FALSE(form->IsWaiting());
}

TEST_F(GameFormTest, KeepWorkingOrALoopedWorkingClipHoldsTheFormInWorking) {
    struct sCase {
        const char* what;
        bool keepWorking;
        bool loop;
    };
    // Each case turns on just one of the two holds, so neither can hide a failure of the other.
    const sCase kCases[] = {{"keep working", true, false}, {"looped clip", false, true}};
    for (const sCase& c : kCases) {
        cLoggingForm* form = MakeForm(c.what);
        form->m_keepWorking = c.keepWorking;
        cTimedClipPlayer* player = GiveClips(form, {{"working", 1.0f}});
        player->loops["working"] = c.loop;
        form->Show();
        // The first update ends "appear", which has no clip here. The remaining 3 s are well past
        // the 1 s "working" clip, which would have closed a form without a hold.
        for (int frame = 0; frame < 4; ++frame)
            manager->Update(1.0f);
        EXPECT_EQ(form->GetState(), gfsWorking) << c.what;
        form->Close();
        // Without a "disappear" clip, one update of 0 s is enough to get from Close to closed.
        manager->Update(0.0f);
        EXPECT_EQ(form->GetState(), gfsClosed) << c.what;
        log.Take();
    }
}

TEST_F(GameFormTest, AppearWaitsForAVisualAnimationOfTheSubtreeToo) {
    // A visual that plays "appear" until the test stops it.
    struct sVisual : cAnimatedVisual {
        std::string current;
        bool playing = false;
        // Only "appear" counts as playing. Other names become current but are over at once, so the
        // visual cannot hold the form in a later state.
        void Play(const std::string& name) override {
            current = name;
            playing = name == "appear";
        }
        void Resume() override {}
        void SetLoop(const std::string&, bool) override {}
        void SetDirection(bool) override {}
        void SetTime(float) override {}
        void SetProgress(float) override {}
        // Leaves the current name as it is: after Stop the visual still has "appear" as its
        // current animation, but no longer plays it.
        void Stop() override { playing = false; }
        bool IsPlaying() const override { return playing; }
        bool IsPlayingNamed(const std::string& name) const override { return playing && current == name; }
        bool IsCurrent(const std::string& name) const override { return current == name; }
        std::string GetCurrentName() const override { return current; }
        bool IsLooped() const override { return false; }
        // A fixed length of 1 s. The test lets 2 s pass and the form still waits, so it is the
        // playing state that counts and not this length.
        float GetLength() const override { return 1.0f; }
        float GetTime() const override { return 0.0f; }
        void SetSpeed(const std::string&, float) override {}
    };
    struct cPictureObject : cGameObject {
        cPictureObject(cGameObject* parent) : cGameObject("picture", parent) { SetVisual(nullptr, &visual); }
        // Detaches the visual first: the member is destroyed before the cGameObject base, which
        // would otherwise still hold a pointer to it while it is torn down.
        ~cPictureObject() override { SetVisual(nullptr, nullptr); }
        sVisual visual;
    };
    cLoggingForm* form = MakeForm("pictures");
    // Added before Show, so that the picture is part of the subtree when "appear" starts.
    auto* picture = new cPictureObject(form);
    form->Show();
    EXPECT_TRUE(form->IsWaiting());
    manager->Update(1.0f);
    manager->Update(1.0f);
    EXPECT_EQ(form->GetState(), gfsAppear);
    picture->visual.Stop();
    manager->Update(1.0f);
    EXPECT_EQ(form->GetState(), gfsWorking);
}

TEST_F(GameFormTest, AFormThatDeletesOnCloseRunsItsClosedHooksThenGoesWithTheNextUpdate) {
    cLoggingForm* form = MakeForm("once");
    // Closing and deleting take separate updates: the one that closes the form runs the hooks and
    // only marks it, the next one destroys it.
    form->m_deleteOnClose = true;
    form->SetEventHandler("on_delete", log.Note("deleted"));
    form->Show();
    manager->Update(0.0f);
    form->Close();
    // Drops the entries of appear, working and disappear, so that the next check sees the closing
    // update alone.
    log.Take();
    manager->Update(0.0f);
    EXPECT_EQ(log.Take(), "closed() selected(4) closed");
    EXPECT_TRUE(form->IsDeleteLater()) << "marked in the update that closed it";
    manager->Update(0.0f);
    EXPECT_EQ(log.Take(), "deleted");
    // Looked up by name through the camera, because the form pointer is dangling by now.
    EXPECT_EQ(manager->GetCamera()->GetNode().FindChild("once"), nullptr);
}

TEST_F(GameFormTest, AnUnknownStateIsLoggedAndChangesNothing) {
    cLoggingForm* form = MakeForm("form");
    form->Show();
    log.Take();
    // 5 and -1 lie just outside the valid range of 0 to 4; 100 is far outside it.
    for (int state : {5, -1, 100}) {
        // A new capture for each value, so the message must come from this call and not from an
        // earlier one.
        cLogCapture capture;
        form->SelectState(state);
        EXPECT_TRUE(
            capture.Contains("cGameForm::SelectState : unknown state " + std::to_string(state) + " received"))
            << state;
        EXPECT_EQ(form->GetState(), gfsAppear) << state;
        EXPECT_TRUE(form->IsVisible()) << state;
        // Neither the hook nor a state handler may run for a refused state.
        EXPECT_EQ(log.Take(), "") << state;
    }
}

TEST_F(GameFormTest, HandlersAreSetByPathAndByNameBelowTheForm) {
    cGameForm* form = new cGameForm("form", manager->GetCamera());
    cGameObject* panel = new cGameObject("panel", form);
    cGameObject* ok = new cGameObject("ok", panel);
    EXPECT_TRUE(form->SetHandlerByPath("panel/ok", "on_click", log.Note("path")));
    ok->FireEvent("on_click");
    // Finds "ok" although it is a grandchild, and replaces the handler set by path: the second
    // event logs only "name", giving "path name" in all.
    EXPECT_TRUE(form->SetHandlerByName("ok", "on_click", log.Note("name")));
    ok->FireEvent("on_click");
    EXPECT_EQ(log.Take(), "path name");
    EXPECT_FALSE(form->SetHandlerByPath("ok", "on_click", log.Note("x")))
        << "paths go through direct children";
    EXPECT_FALSE(form->SetHandlerByName("cancel", "on_click", log.Note("x")));
}

// Input reaches an object when its "on_input" handler runs.
TEST_F(GameFormTest, AModalFormTakesTheInputFromTheTreeUnderItUntilItStartsClosing) {
    cGameObject* camera = manager->GetCamera();
    cGameObject* screen = new cGameObject("screen", camera);
    cGameObject* button = new cGameObject("button", screen);
    auto* dialog = new cModalForm("dialog", camera);
    cGameObject* ok = new cGameObject("ok", dialog);
    auto* confirm = new cModalForm("confirm", camera);
    for (cGameObject* object :
         {screen, button, static_cast<cGameObject*>(dialog), ok, static_cast<cGameObject*>(confirm)})
        object->SetEventHandler("on_input", log.NoteObject("input"));

    enum class eOp { None, ShowDialog, ShowConfirm, CloseConfirm, CloseDialog };
    struct sFrame {
        eOp op;
        const char* inputs;
        const char* modalTop;
    };
    // The rows build on each other, and input is dispatched without any Update between them. That
    // keeps a closing form in "disappear", where it is still shown but has left the modal stack.
    const sFrame kFrames[] = {
        {eOp::None, "input:screen input:button", ""},
        {eOp::ShowDialog, "input:dialog input:ok", "dialog"},
        {eOp::ShowConfirm, "input:confirm", "confirm"},
        // Still drawn while it disappears, but no longer the input's owner.
        {eOp::CloseConfirm, "input:dialog input:ok", "dialog"},
        // No modal form left: every shown object handles input, the
        // disappearing forms too (no update has ended their disappear).
        {eOp::CloseDialog, "input:screen input:button input:dialog input:ok input:confirm", ""},
    };
    for (const sFrame& frame : kFrames) {
        switch (frame.op) {
        case eOp::ShowDialog:
            dialog->Show();
            break;
        case eOp::ShowConfirm:
            confirm->Show();
            break;
        case eOp::CloseConfirm:
            confirm->Close();
            break;
        case eOp::CloseDialog:
            dialog->Close();
            break;
        case eOp::None:
            break;
        }
        log.Take();
        manager->DispatchInput();
        EXPECT_EQ(log.Take(), frame.inputs) << frame.modalTop;
        // Null when the stack is empty, which the table writes as "".
        cGameObject* top = manager->GetModalTop();
        EXPECT_EQ(top ? top->GetName() : "", frame.modalTop);
    }
    // A second Show of a form on the stack moves it to the top once.
    dialog->Show();
    confirm->Show();
    dialog->Show();
    // Listed from bottom to top. The three calls give {dialog}, {dialog, confirm} and then
    // {confirm, dialog}: the dialog is moved, not entered twice.
    EXPECT_EQ(manager->GetModalStack(), (std::vector<cGameObject*>{confirm, dialog}));
}

TEST_F(GameFormTest, ChainedEventHandlersRunTheEarlierOneFirstAndBothStayAlive) {
    cGameObject* button = new cGameObject("button", manager->GetCamera());
    // The widget's own handler, then the game's.
    button->ChainEventHandler("on_click", log.NoteObject("engine"));
    button->FireEvent("on_click");
    EXPECT_EQ(log.Take(), "engine:button") << "without an earlier handler it is the handler";
    {
        // The handle goes out of scope before the event fires, so the chain has to keep the
        // handler alive by itself.
        cDelegateHandle game = log.NoteObject("game");
        button->ChainEventHandler("on_click", game);
    }
    // Chaining an empty handle leaves the chain as it was.
    button->ChainEventHandler("on_click", cDelegateHandle());
    button->FireEvent("on_click");
    EXPECT_EQ(log.Take(), "engine:button game:button") << "the handle given away may be dropped";
    // The existing chain counts as the earlier handler, so a third one runs after both.
    button->ChainEventHandler("on_click", log.Note("third"));
    button->FireEvent("on_click");
    EXPECT_EQ(log.Take(), "engine:button game:button third");
    // The result reports whether either half took the event.
    struct sCase {
        bool first, second, result;
    };
    const sCase kCases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const sCase& c : kCases) {
        cGameObject probe("probe", nullptr);
        probe.SetEventHandler("on_click", MakeDelegate([&c](cGameObject*) { return c.first; }));
        probe.ChainEventHandler("on_click", MakeDelegate([&c](cGameObject*) { return c.second; }));
        // Invoked through the handle to read the combined result, which is true as soon as one of
        // the two returns true.
        EXPECT_EQ(probe.GetEventHandler(StringId("on_click"))->Invoke(&probe), c.result)
            << c.first << c.second;
    }
    // Setting replaces the whole chain.
    button->SetEventHandler("on_click", log.Note("only"));
    button->FireEvent("on_click");
    EXPECT_EQ(log.Take(), "only");
}

// Code that binds its handler each time a widget is shown (a menu's window
// opened again and again) chains it once: one click runs it once.
TEST_F(GameFormTest, AHandlerAlreadyInTheChainIsNotChainedAgain) {
    struct sCounter {
        bool Count(cGameObject*) {
            ++count;
            return true;
        }
        int count = 0;
    };
    sCounter counter;
    // Same method, different object: it must be told apart from the first counter's handler.
    sCounter other;
    // Declared after the counters and so destroyed before them; its delegates never outlive the
    // objects they point to.
    cGameObject button("button", nullptr);
    button.ChainEventHandler("on_click", log.Note("engine"));
    for (int showing = 0; showing < 3; ++showing) {
        // A new delegate is made on each pass, so the chain has to recognise it by its object and
        // method, not by the handle. Three passes still leave a count of 1.
        button.ChainEventHandler("on_click", MakeDelegate(&counter, &sCounter::Count));
        button.ChainEventHandler("on_click", MakeDelegate(&other, &sCounter::Count));
    }
    button.FireEvent("on_click");
    EXPECT_EQ(log.Take(), "engine");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(other.count, 1) << "a second handler of the same kind is a handler of its own";
    // The widget's own handler, given again, is in the chain too.
    cDelegateHandle engine = log.Note("engine");
    // Setting drops the counters' handlers. Chaining the same handle again must then log "engine"
    // once, not twice.
    button.SetEventHandler("on_click", engine);
    button.ChainEventHandler("on_click", engine);
    button.FireEvent("on_click");
    EXPECT_EQ(log.Take(), "engine");
}

TEST_F(GameFormTest, AChildFormSlotAttachesForgetsAndSwapsItsForms) {
    cGameObject* menu = new cGameObject("menu", manager->GetCamera());
    cChildFormSlot slot;
    slot.m_name = "options";
    slot.m_parent = menu;
    slot.m_deleteOnClose = true;
    slot.m_attachedHandler = log.NoteObject("attached");
    slot.m_formDeletedHandler = log.NoteObject("deleted");
    EXPECT_EQ(slot.m_loaderArgument, 1);

    // Built detached (as a loader does) and handed over through the queue.
    slot.SetLoading(true);
    auto* first = new cGameForm("options", nullptr);
    // Only queues the form. The slot stays empty and loading until the next update attaches the
    // form to the menu and calls the slot's delegate.
    manager->QueueAttach(first, slot.m_parent, slot.GetAttachDelegate());
    EXPECT_EQ(slot.GetForm(), nullptr);
    manager->Update(0.0f);
    EXPECT_EQ(slot.GetForm(), first);
    EXPECT_FALSE(slot.IsLoading());
    EXPECT_EQ(first->GetParent(), menu);
    EXPECT_TRUE(first->m_deleteOnClose) << "copied from the slot";
    EXPECT_EQ(log.Take(), "attached:options");

    // Closing deletes it; the slot forgets it at once and the owner hears of
    // it through the queue, one update later.
    first->Show();
    first->Close();
    manager->Update(0.0f);  // without a "disappear" clip it ends in this update
    // Each row is checked before the update at the end of its pass, so the first row describes the
    // result of the update above. The deletion notice carries no form, since that is gone by then.
    const struct {
        const char* what;
        bool held;
        const char* events;
    } kUpdates[] = {
        {"closed, marked", true, ""},
        {"destroyed by its parent", false, ""},
        {"owner told", false, "deleted:null"},
    };
    EXPECT_EQ(first->GetState(), gfsClosed);
    for (const auto& u : kUpdates) {
        // Compares the pointer only; from the second row on the form no longer exists.
        EXPECT_EQ(slot.GetForm() != nullptr, u.held) << u.what;
        EXPECT_EQ(log.Take(), u.events) << u.what;
        manager->Update(0.0f);
    }

    // The next build takes the place; a form the slot was holding before
    // does not make it forget the new one when it goes.
    auto* second = new cGameForm("options", menu);
    slot.Attach(second);
    auto* third = new cGameForm("options", menu);
    // Replaces the second form without deleting it: it stays under the menu until the test deletes
    // it below.
    slot.Attach(third);
    EXPECT_EQ(log.Take(), "attached:options attached:options");
    delete second;
    // Gives a queued deletion notice the chance to arrive; the empty log afterwards shows that
    // none was sent for the replaced form.
    manager->Update(0.0f);
    EXPECT_EQ(slot.GetForm(), third);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(GameFormTest, ASlotDestroyedWithItsFormMarksAnAttachedOneAndDeletesADetachedOne) {
    cGameObject* menu = new cGameObject("menu", manager->GetCamera());
    struct sCase {
        const char* what;
        bool attached;
        const char* afterSlot;
        const char* afterUpdate;
    };
    // An attached form is left to its parent, so its child goes only with an update. A detached
    // one has no parent to delete it, so the slot does it at once.
    const sCase kCases[] = {
        {"attached", true, "", "gone:child"},
        {"detached", false, "gone:child", ""},
    };
    for (const sCase& c : kCases) {
        auto* form = new cGameForm("form", c.attached ? menu : nullptr);
        (new cGameObject("child", form))->SetEventHandler("on_delete", log.NoteObject("gone"));
        {
            cChildFormSlot slot;
            slot.m_formDeletedHandler = log.Note("owner told");
            slot.Attach(form);
        }
        EXPECT_EQ(log.Take(), c.afterSlot) << c.what;
        // In the detached case the form is already deleted and must not be touched.
        if (c.attached) {
            EXPECT_TRUE(form->IsDeleteLater()) << c.what;
        }
        manager->Update(0.0f);
        // The second update is where a notice to the owner would come, one update after the
        // deletion. "owner told" must appear in neither case.
        manager->Update(0.0f);
        EXPECT_EQ(log.Take(), c.afterUpdate) << c.what << ": the slot's handlers are gone with it";
    }
}

TEST_F(GameFormTest, AnAttachThatArrivesAfterItsSlotWentReachesNothing) {
    auto slot = std::make_unique<cChildFormSlot>();
    slot->m_attachedHandler = log.Note("attached");
    auto* form = new cGameForm("late", nullptr);
    manager->QueueAttach(form, manager->GetCamera(), slot->GetAttachDelegate());
    // The queued delegate now outlives its slot; calling it must neither reach the destroyed slot
    // nor log "attached".
    slot.reset();
    manager->Update(0.0f);
    EXPECT_EQ(form->GetParent(), manager->GetCamera()) << "the queue still attaches it";
    EXPECT_EQ(log.Take(), "");
}

TEST(FloatCurve, EvaluatesBetweenAndBeyondItsKeys) {
    // The middle interval is 2 s long, so a curve that forgot to divide by the interval's length
    // would fail: t = 2 is halfway from 10 to 30 and gives 20.
    const cFloatCurve curve{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 30.0f}, {4.0f, 0.0f}};
    struct sCase {
        float t, value;
    };
    // Before the first key and after the last one the curve holds the end values, so -1 gives 0
    // and 9 gives 0.
    const sCase kCases[] = {
        {-1.0f, 0.0f}, {0.0f, 0.0f},  {0.5f, 5.0f}, {1.0f, 10.0f}, {2.0f, 20.0f},
        {3.0f, 30.0f}, {3.5f, 15.0f}, {4.0f, 0.0f}, {9.0f, 0.0f},
    };
    for (const sCase& c : kCases)
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.value) << c.t;

    struct sOddCase {
        const char* what;
        cFloatCurve curve;
        float t, value;
    };
    // With two keys at time 1, a later time starts from the second of them: at 1.5 the value is
    // halfway from 5 to 7, which is 6. Starting from the first would give 4.5. An empty curve
    // gives 0.
    const sOddCase kOdd[] = {
        {"empty", {}, 1.0f, 0.0f},
        {"one key", {{0.0f, 7.0f}}, 2.0f, 7.0f},
        {"first key late", {{2.0f, 4.0f}, {3.0f, 6.0f}}, 1.0f, 4.0f},
        {"same time twice", {{0.0f, 1.0f}, {1.0f, 2.0f}, {1.0f, 5.0f}, {2.0f, 7.0f}}, 1.5f, 6.0f},
    };
    for (const sOddCase& c : kOdd)
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.t), c.value) << c.what;
}

}  // namespace
