// The standard dialogs driven by scripted input: the OK box, the yes/no box
// and the edit box built from small models of their own (text buttons and
// an edit box at known places on the screen), clicked and typed into as the
// player would. The font knows 'a', 'n' and ' ' (8 units each); nothing is
// drawn, so no GL context is needed.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/TextConvert.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/CameraObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/TextButton.h"
#include "engine/scene/TextObject.h"
#include "engine/text/TextRenderer.h"
#include "engine/widgets/WidgetTypes.h"
#include "platform/input/KeyCodes.h"
#include "tests/engine/widgets/InputScript.h"
#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDialogKeyA = 0x1E;
constexpr int kDikN = 0x31;

// Buttons stand at these screen pixels (world units under the camera), each
// taking the mouse 20 units around it.
constexpr int kOkX = 100, kNoX = 200, kBehindX = 300, kButtonY = 100;

const char* const kOkModel = R"(<scene>
  <object name="window_profile_small">
    <text name="text_title"/>
    <text name="text_window"/>
    <button_text name="ok" local="1 0 0  0 1 0  0 0 1  100 100 0"/>
  </object>
</scene>)";

const char* const kYesNoModel = R"(<scene>
  <object name="window_profile_small">
    <text name="text_title"/>
    <text name="text_window"/>
    <button_text name="yes" local="1 0 0  0 1 0  0 0 1  100 100 0"/>
    <button_text name="no" local="1 0 0  0 1 0  0 0 1  200 100 0"/>
  </object>
</scene>)";

const char* const kEditModel = R"(<scene>
  <object name="window_profile_small_q">
    <text name="text_title"/>
    <text name="text_window"/>
    <editbox name="edit_box" font_id="0" max_length="8" allow_paste="true"/>
    <button_text name="ok" local="1 0 0  0 1 0  0 0 1  100 100 0"/>
    <button_text name="cancel" local="1 0 0  0 1 0  0 0 1  200 100 0"/>
  </object>
</scene>)";

const char* const kDialogTexts =
    R"(<texts><group><group name="texts"><group name="dialogs"><group name="save">
  <phrase name="title" text="Saved"/><phrase name="text" text="The game is saved."/>
</group></group></group></group></texts>)";

// Takes the mouse inside a square around the object's origin.
class cDialogSquareShape : public cCustomHitShape {
public:
    static constexpr float kHalf = 20.0f;
    cBox GetBoundingBox() override {
        return cBox(cVector3(-kHalf, -kHalf, -kHalf), cVector3(kHalf, kHalf, kHalf));
    }
    bool HitTest(const sRay& ray) override {
        return ray.origin.x >= -kHalf && ray.origin.x <= kHalf && ray.origin.y >= -kHalf &&
               ray.origin.y <= kHalf;
    }
    bool RayTest(const sRay& ray, cVector3& hit) override {
        hit = ray.origin;
        return HitTest(ray);
    }
};

class StandardDialogsTest : public ::testing::Test {
protected:
    // The dialogs' models are in the data folder.
    virtual bool WithModels() const { return true; }

    void SetUp() override {
        RegisterSceneResourceType();
        RegisterWidgetTypes(GetObjectManager()->GetRegistry());
        if (WithModels()) {
            m_folder.WriteFile("data/mb_ok.rscene", kOkModel);
            m_folder.WriteFile("data/mb_yn.rscene", kYesNoModel);
            m_folder.WriteFile("data/edit_box.rscene", kEditModel);
            GetResourceManager()->AddFile("data");
        }
        // The text visuals start the graphics service (without a device):
        // the camera would then shoot its own ray over the script's.
        GetObjectManager()->GetCameraObject()->SetMakesPickRay(false);

        m_page = SolidTexture("dialog_blocks_page0", 24, 8, 0xFFFFFFFFu);
        m_font =
            FontFromXml("dialog_blocks", "<resource space=\"8\"><texture name=\"dialog_blocks_page0\"/>" +
                                             Symbol('a', 0, 0, 8, 8) + Symbol('n', 8, 0, 16, 8) +
                                             Symbol(' ', 16, 0, 24, 8) + "</resource>");
        m_font->Register();
        m_font->AddRef();
        GetTextRenderer()->AddFont(0, "dialog_blocks");
        m_script = std::make_unique<cInputScript>();
    }
    void TearDown() override {
        m_script.reset();
        delete cObjectManager::Instance();
        delete cTextRenderer::Instance();
        m_font->Unregister();
        m_font.reset();
        m_page.reset();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // The dialogs, attached, with the mouse shapes on their buttons.
    void CreateDialogs() {
        cStandardDialogs::Create();
        GetObjectManager()->Update(0.0f);
        for (cGameForm* form : {static_cast<cGameForm*>(cStandardDialogs::GetOkBox()),
                                static_cast<cGameForm*>(cStandardDialogs::GetYesNoBox()),
                                static_cast<cGameForm*>(cStandardDialogs::GetEditBox())}) {
            ASSERT_NE(form, nullptr);
            for (const char* name : {"ok", "yes", "no", "cancel"})
                if (cGameObject* button = form->GetNode().FindDescendant(name))
                    button->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        }
    }
    // A button of the screen under the dialogs, answering "behind".
    cGameObject* MakeButtonBehind() {
        cGameObject* button = GetObjectManager()->GetRegistry().CreateByKeyword(
            "button_text", "behind", GetObjectManager()->GetCamera());
        cMatrix place;
        place.SetTranslation(static_cast<float>(kBehindX), static_cast<float>(kButtonY), 0.0f);
        button->GetTransform().SetLocalMatrix(place);
        button->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        button->SetEventHandler("on_click", Log().Note("behind"));
        GetObjectManager()->Update(0.0f);
        return button;
    }

    cEventLog& Log() { return m_script->Log(); }

    // Input frames: a press or release of the left button at x, keys, text.
    static sInputFrame Mouse(int x, bool left) {
        sInputFrame frame;
        frame.x = x;
        frame.y = kButtonY;
        frame.left = left;
        return frame;
    }
    static sInputFrame Keys(std::vector<int> keys, const char* text = "") {
        sInputFrame frame;
        frame.keys = std::move(keys);
        frame.text = text;
        frame.dt = 0.1f;
        return frame;
    }
    static sInputFrame Idle() { return Keys({}); }

    static std::string Shown(cGameObject* form, const std::string& path) {
        auto* text = dynamic_cast<cTextObject*>(form->GetNode().FindByPath(path));
        return text ? WideToUtf8String(text->GetTextVisual().GetText()) : std::string("(none)");
    }

    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    cDialogSquareShape m_shape;
    std::unique_ptr<cMemoryTexture> m_page;
    std::unique_ptr<cFontResource> m_font;
    std::unique_ptr<cInputScript> m_script;
};

class StandardDialogsWithoutModelsTest : public StandardDialogsTest {
protected:
    bool WithModels() const override { return false; }
};

// A form's state as the probe writes it.
const char* StateName(const cGameForm* form) {
    static const char* const names[] = {"none", "appear", "working", "disappear", "closed"};
    return names[form->GetState()];
}

}  // namespace

TEST_F(StandardDialogsTest, CreateMakesEachDialogOnceUnderTheCameraAndForgetsItWithTheTree) {
    EXPECT_EQ(cStandardDialogs::GetOkBox(), nullptr);
    cStandardDialogs::Create();
    cMessageBoxOk* ok = cStandardDialogs::GetOkBox();
    cMessageBoxYesNo* yesNo = cStandardDialogs::GetYesNoBox();
    cEditBoxDialog* edit = cStandardDialogs::GetEditBox();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(yesNo, nullptr);
    ASSERT_NE(edit, nullptr);
    // Asked again (a later start-up step does): nothing new is made or queued.
    cStandardDialogs::Create();
    EXPECT_EQ(GetObjectManager()->GetQueuedAttachCount(), 3u);
    EXPECT_EQ(cStandardDialogs::GetOkBox(), ok);
    GetObjectManager()->Update(0.0f);

    struct sCase {
        cGameForm* form;
        const char* name;
        const char* child;
    };
    const sCase cases[] = {
        {ok, "Message Box ( Ok )", "window_profile_small/ok"},
        {yesNo, "Message Box (Yes/No )", "window_profile_small/no"},
        {edit, "Edit Box", "window_profile_small_q/edit_box"},
    };
    cGameObject* camera = GetObjectManager()->GetCamera();
    int formsUnderCamera = 0;
    for (cGameObject* child : camera->GetNode().GetChildren())
        formsUnderCamera += child == ok || child == yesNo || child == edit;
    EXPECT_EQ(formsUnderCamera, 3);
    for (const sCase& c : cases) {
        EXPECT_EQ(c.form->GetName(), c.name);
        EXPECT_EQ(c.form->GetParent(), camera) << c.name;
        EXPECT_NE(c.form->GetNode().FindByPath(c.child), nullptr) << c.name;
        EXPECT_FALSE(c.form->IsVisible()) << c.name;
    }

    // The tree goes, and with it the dialogs: the service must not keep
    // pointing at them, and a new tree gets new ones.
    delete cObjectManager::Instance();
    EXPECT_EQ(cStandardDialogs::GetOkBox(), nullptr);
    EXPECT_EQ(cStandardDialogs::GetYesNoBox(), nullptr);
    EXPECT_EQ(cStandardDialogs::GetEditBox(), nullptr);
    EXPECT_FALSE(ShowOkDialog(u"t", u"x"));
    cStandardDialogs::Create();
    EXPECT_NE(cStandardDialogs::GetOkBox(), nullptr);
}

TEST_F(StandardDialogsTest, TheOkBoxHoldsTheScreenUnderItUntilOkIsClickedOrEnterPressed) {
    CreateDialogs();
    MakeButtonBehind();
    cMessageBoxOk* box = cStandardDialogs::GetOkBox();
    m_script->SetProbe([box](cEventLog& log) { log.Add(StateName(box)); });

    // A screen button clicks while no dialog is up.
    const sScriptRow before[] = {
        {Mouse(kBehindX, true), "none"},
        {Mouse(kBehindX, false), "behind none"},
    };
    m_script->Expect(before, "before");

    ASSERT_TRUE(ShowOkDialogWithHandler(u"Saved", u"The game is saved.", Log().NoteObject("on_ok")));
    // The second request of the same frame is dropped; the first handler stays.
    EXPECT_FALSE(ShowOkDialogWithHandler(u"Other", u"Other", Log().Note("other")));
    EXPECT_EQ(Shown(box, "window_profile_small/text_title"), "Saved");
    EXPECT_EQ(Shown(box, "window_profile_small/text_window"), "The game is saved.");
    EXPECT_EQ(GetObjectManager()->GetModalTop(), box);
    const sScriptRow clicked[] = {
        {Idle(), "working"},
        // The screen under the box takes no click, Escape does nothing.
        {Mouse(kBehindX, true), "working"},
        {Mouse(kBehindX, false), "working"},
        {Keys({kDikEscape}), "working"},
        {Idle(), "working"},
        // "ok" answers (with no object) and closes the box at once.
        {Mouse(kOkX, true), "working"},
        {Mouse(kOkX, false), "on_ok:null closed"},
        // The screen has the input back.
        {Mouse(kBehindX, true), "closed"},
        {Mouse(kBehindX, false), "behind closed"},
    };
    m_script->Expect(clicked, "click");
    EXPECT_EQ(GetObjectManager()->GetModalTop(), nullptr);

    // Enter of the main keyboard and of the keypad; without a handler the
    // box still closes.
    for (int enter : {kDikEnter, kDikNumpadEnter}) {
        ASSERT_TRUE(ShowOkDialogWithHandler(u"Saved", u"Again", Log().Note("on_ok")));
        const sScriptRow entered[] = {
            {Idle(), "working"},
            {Keys({enter}), "on_ok closed"},
            {Idle(), "closed"},
        };
        m_script->Expect(entered, "enter " + std::to_string(enter));
    }
    ASSERT_TRUE(ShowOkDialog(u"Saved", u"No handler"));
    const sScriptRow bare[] = {{Keys({kDikEnter}), "closed"}};
    m_script->Expect(bare, "no handler");
}

TEST_F(StandardDialogsTest, ADisappearingOkBoxDoesNotAnswerTwice) {
    sTimedPlayerScope players;
    CreateDialogs();
    cMessageBoxOk* box = cStandardDialogs::GetOkBox();
    GiveClips(box, {{"disappear", 1.0f}});
    m_script->SetProbe([box](cEventLog& log) { log.Add(StateName(box)); });
    ASSERT_TRUE(ShowOkDialogWithHandler(u"t", u"x", Log().Note("on_ok")));
    // Nothing else is modal while it disappears, so its keys and buttons
    // reach it again: they must not call the caller a second time.
    const sScriptRow rows[] = {
        {Idle(), "working"},
        {Keys({kDikEnter}), "on_ok disappear"},
        {Idle(), "disappear"},
        {Keys({kDikEnter}), "disappear"},
        {Mouse(kOkX, true), "disappear"},
        {Mouse(kOkX, false), "disappear"},
        {Keys({}), "disappear"},
    };
    m_script->Expect(rows);
    // Shown again while disappearing: it starts over with the new handler.
    ASSERT_TRUE(ShowOkDialogWithHandler(u"t", u"x", Log().Note("second")));
    EXPECT_EQ(box->GetState(), gfsAppear);
    EXPECT_EQ(m_script->Step(Keys({kDikEnter})), "second disappear");
}

TEST_F(StandardDialogsTest, TheYesNoBoxAnswersByButtonAndByKey) {
    CreateDialogs();
    cMessageBoxYesNo* box = cStandardDialogs::GetYesNoBox();
    struct sCase {
        const char* label;
        std::vector<sInputFrame> frames;
        const char* answer;
    };
    const sCase cases[] = {
        {"yes clicked", {Mouse(kOkX, true), Mouse(kOkX, false)}, "yes"},
        {"no clicked", {Mouse(kNoX, true), Mouse(kNoX, false)}, "no"},
        {"Enter", {Keys({kDikEnter})}, "yes"},
        {"keypad Enter", {Keys({kDikNumpadEnter})}, "yes"},
        {"Escape", {Keys({kDikEscape})}, "no"},
        // Both in one frame: Enter wins.
        {"Enter and Escape", {Keys({kDikEnter, kDikEscape})}, "yes"},
    };
    for (const sCase& c : cases) {
        ASSERT_TRUE(ShowYesNoDialog(u"Quit", u"Really?", Log().Note("yes"), Log().Note("no"))) << c.label;
        m_script->Step(Idle());
        std::string heard;
        for (const sInputFrame& frame : c.frames)
            heard += m_script->Step(frame);
        EXPECT_EQ(heard, c.answer) << c.label;
        EXPECT_EQ(box->GetState(), gfsClosed) << c.label;
        m_script->Step(Idle());
    }
}

TEST_F(StandardDialogsTest, YesNoByIdShowsTheLocalisedTexts) {
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(kDialogTexts, std::strlen(kDialogTexts), "texts"));
    GetTextManager()->Clear();
    ASSERT_TRUE(GetTextManager()->Load(&document.GetRoot(), ""));
    CreateDialogs();
    ASSERT_TRUE(cStandardDialogs::YesNoById("dialogs/save/title", "dialogs/save/text", cDelegateHandle(),
                                            cDelegateHandle()));
    cMessageBoxYesNo* box = cStandardDialogs::GetYesNoBox();
    EXPECT_EQ(Shown(box, "window_profile_small/text_title"), "Saved");
    EXPECT_EQ(Shown(box, "window_profile_small/text_window"), "The game is saved.");
    GetTextManager()->Clear();
}

TEST_F(StandardDialogsTest, TheEditBoxRefusesBlanksAndAcceptsANameWithEnter) {
    CreateDialogs();
    cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
    cGameObject* ok = dialog->GetNode().FindByPath("window_profile_small_q/ok");
    std::string accepted;
    auto onAccept = MakeDelegate([&](cGameObject* object) {
        dialog->GetValue(accepted);
        Log().Add(std::string("accept:") + (object ? "object" : "null"));
        return true;
    });
    m_script->SetProbe([&](cEventLog& log) {
        std::string value;
        dialog->GetValue(value);
        log.Add(std::string(ok->IsEnabled() ? "ok" : "-") + "[" + value + "]");
    });

    // Only blanks: OK is disabled at once and Enter does nothing.
    ASSERT_TRUE(
        ShowEditDialog(u"Name", u"Your name?", "   ", onAccept, Log().Note("cancel"), Log().Note("edit")));
    EXPECT_EQ(Log().Take(), "edit");
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_FALSE(dialog->IsValueValid());
    const sScriptRow rows[] = {
        {Idle(), "-[]"},
        {Keys({kDikEnter}), "-[]"},
        // Clicking the disabled "ok" does nothing either.
        {Mouse(kOkX, true), "-[]"},
        {Mouse(kOkX, false), "-[]"},
        {Keys({}), "-[]"},
        // A letter after the blanks: OK is enabled; the name is taken
        // without the blanks.
        {Keys({kDialogKeyA}, "a"), "edit ok[a]"},
        {Keys({}), "ok[a]"},
        {Keys({kDikN}, "n"), "edit ok[an]"},
        {Keys({}), "ok[an]"},
        {Keys({kDikEnter}), "accept:null ok[an]"},
    };
    m_script->Expect(rows);
    EXPECT_EQ(accepted, "an");
    EXPECT_EQ(dialog->GetState(), gfsClosed);
}

// A name typed and Enter pressed between two frames: the dialog takes the
// name with every letter typed before Enter.
TEST_F(StandardDialogsTest, TheEditBoxAcceptsTheLettersTypedBeforeEnterInTheSameFrame) {
    // The keys' USB HID usage ids, as the window hands them over.
    constexpr int kScanA = 4, kScanN = 17, kScanReturn = 40;
    CreateDialogs();
    cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
    std::string accepted = "(none)";
    auto onAccept = MakeDelegate([&](cGameObject*) {
        dialog->GetValue(accepted);
        return true;
    });
    ASSERT_TRUE(ShowEditDialog(u"Name", u"?", "", onAccept, cDelegateHandle(), cDelegateHandle()));
    m_script->Step(Idle());
    cInput* input = GetInput();
    for (auto [scancode, text] : {std::pair{kScanA, "a"}, {kScanN, "n"}, {kScanReturn, ""}}) {
        input->OnKey(scancode, true);
        if (*text)
            input->OnTextInput(text);
        input->OnKey(scancode, false);
    }
    m_script->Step(Idle());
    EXPECT_EQ(accepted, "an");
    EXPECT_NE(dialog->GetState(), gfsWorking);
}

TEST_F(StandardDialogsTest, TheEditBoxAcceptsAPastedNameAndATrimmedInitialValue) {
    // The clipboard needs the video system: a hidden window on the
    // offscreen driver gives it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cStartParams params;
    params.singleInstance = false;
    ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "standard_dialogs_test", "test"));
    ASSERT_TRUE(GetApplication()->SetClipboardText(u"nan"));
    CreateDialogs();
    cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
    std::string accepted;
    auto onAccept = MakeDelegate([&](cGameObject*) {
        dialog->GetValue(accepted);
        Log().Add("accept");
        return true;
    });

    // A valid initial value enables OK at once; the value is the name alone.
    ASSERT_TRUE(
        ShowEditDialog(u"Name", u"Your name?", "  an ", onAccept, cDelegateHandle(), cDelegateHandle()));
    EXPECT_TRUE(dialog->IsValueValid());
    EXPECT_TRUE(dialog->GetNode().FindByPath("window_profile_small_q/ok")->IsEnabled());
    std::string value;
    dialog->GetValue(value);
    EXPECT_EQ(value, "an");
    m_script->Step(Idle());
    EXPECT_EQ(m_script->Step(Mouse(kOkX, true)), "");
    EXPECT_EQ(m_script->Step(Mouse(kOkX, false)), "accept");
    EXPECT_EQ(accepted, "an");

    // Ctrl+V puts the clipboard after the empty start; Enter takes it.
    ASSERT_TRUE(ShowEditDialog(u"Name", u"Your name?", "", onAccept, cDelegateHandle(), cDelegateHandle()));
    EXPECT_FALSE(dialog->IsValueValid());
    const sScriptRow rows[] = {
        {Keys({kDikLeftCtrl}), ""},
        {Keys({kDikLeftCtrl, kDikV}), ""},
        {Keys({}), ""},
        {Keys({kDikNumpadEnter}), "accept"},
    };
    m_script->Expect(rows);
    EXPECT_EQ(accepted, "nan");
    m_script.reset();
    GetApplication()->DestroyAppWindow();
}

TEST_F(StandardDialogsTest, EscapeCancelsTheEditBoxEvenWithCancelDisabledAndShowingEnablesCancelAgain) {
    CreateDialogs();
    cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
    cGameObject* cancel = dialog->GetNode().FindDescendant("cancel");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(
        ShowEditDialog(u"Name", u"?", "an", Log().Note("accept"), Log().Note("cancel"), cDelegateHandle()));
    // A caller that insists on a name disables "cancel": the button is dead,
    // Escape still cancels.
    cancel->GetProperties().SetEnabled(false);
    const sScriptRow rows[] = {
        {Idle(), ""},
        {Mouse(kNoX, true), ""},
        {Mouse(kNoX, false), ""},
        {Keys({kDikEscape}), "cancel"},
    };
    m_script->Expect(rows);
    ASSERT_TRUE(
        ShowEditDialog(u"Name", u"?", "an", Log().Note("accept"), Log().Note("cancel"), cDelegateHandle()));
    EXPECT_TRUE(cancel->IsEnabled());
    m_script->Step(Idle());
    EXPECT_EQ(m_script->Step(Mouse(kNoX, true)), "");
    EXPECT_EQ(m_script->Step(Mouse(kNoX, false)), "cancel");
}

TEST_F(StandardDialogsTest, ShowingTheEditBoxAgainNeverCallsTheEarlierCallersOnEdit) {
    CreateDialogs();
    // The first caller's handler dies with its owner; calling it afterwards
    // would reach freed memory in a game, so here it records the fault.
    auto owner = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = owner;
    auto firstOnEdit = MakeDelegate([this, alive](cGameObject*) {
        Log().Add(alive.expired() ? "first-after-its-owner-went" : "first");
        return true;
    });
    ASSERT_TRUE(ShowEditDialog(u"Name", u"?", "an", cDelegateHandle(), cDelegateHandle(), firstOnEdit));
    EXPECT_EQ(Log().Take(), "first");
    EXPECT_EQ(m_script->Step(Keys({kDikEscape})), "");
    owner.reset();
    firstOnEdit.Reset();

    // The value written at the second showing is checked with the second
    // caller's handler only.
    ASSERT_TRUE(
        ShowEditDialog(u"Name", u"?", "n", cDelegateHandle(), cDelegateHandle(), Log().Note("second")));
    EXPECT_EQ(Log().Take(), "second");
    EXPECT_TRUE(cStandardDialogs::GetEditBox()->IsValueValid());
}

TEST_F(StandardDialogsTest, CloseAllClosesTheVisibleDialogsWithoutAnswering) {
    CreateDialogs();
    // Nothing shown: nothing happens.
    cStandardDialogs::CloseAll();
    EXPECT_EQ(cStandardDialogs::GetOkBox()->GetState(), gfsNone);
    EXPECT_EQ(cStandardDialogs::GetEditBox()->GetState(), gfsNone);

    ASSERT_TRUE(ShowOkDialogWithHandler(u"t", u"x", Log().Note("on_ok")));
    ASSERT_TRUE(ShowYesNoDialog(u"t", u"x", Log().Note("yes"), Log().Note("no")));
    EXPECT_EQ(GetObjectManager()->GetModalTop(), cStandardDialogs::GetYesNoBox());
    cStandardDialogs::CloseAll();
    EXPECT_EQ(cStandardDialogs::GetOkBox()->GetState(), gfsDisappear);
    EXPECT_EQ(cStandardDialogs::GetYesNoBox()->GetState(), gfsDisappear);
    EXPECT_EQ(cStandardDialogs::GetEditBox()->GetState(), gfsNone);
    EXPECT_EQ(GetObjectManager()->GetModalTop(), nullptr);
    EXPECT_EQ(m_script->Step(Keys({kDikEnter})), "");
}

TEST_F(StandardDialogsWithoutModelsTest, TheDialogsAreEmptyButStillAnswerTheirKeys) {
    CreateDialogs();
    cMessageBoxOk* box = cStandardDialogs::GetOkBox();
    EXPECT_TRUE(box->GetNode().GetChildren().empty());
    ASSERT_TRUE(ShowOkDialogWithHandler(u"t", u"x", Log().Note("on_ok")));
    EXPECT_EQ(m_script->Step(Keys({kDikEnter})), "on_ok");
    ASSERT_TRUE(ShowYesNoDialog(u"t", u"x", Log().Note("yes"), Log().Note("no")));
    m_script->Step(Idle());
    EXPECT_EQ(m_script->Step(Keys({kDikEscape})), "no");
    // No edit box: no value, so Enter cannot accept; Escape cancels.
    ASSERT_TRUE(
        ShowEditDialog(u"t", u"x", "an", Log().Note("accept"), Log().Note("cancel"), Log().Note("edit")));
    m_script->Step(Idle());
    EXPECT_EQ(m_script->Step(Keys({kDikEnter})), "");
    EXPECT_EQ(m_script->Step(Keys({kDikEscape})), "cancel");
}
