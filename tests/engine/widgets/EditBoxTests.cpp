// The edit box ("editbox") driven by scripted input: typing, the throttle of
// held keys, Backspace with its repeat, Enter, Ctrl+V, the length and
// character limits and the caret. Its font knows 'a', 'b', 'c', 'v' and '_'
// (8 units wide each). Only the caret's measure needs a GL context.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/TextConvert.h"
#include "engine/widgets/EditBox.h"
#include "engine/scene/ObjectManager.h"
#include "engine/text/TextRenderer.h"
#include "platform/input/KeyCodes.h"
#include "tests/engine/widgets/InputScript.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/text/TextTestFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDikA = 0x1E;
constexpr int kDikB = 0x30;
constexpr int kDikC = 0x2E;

// Notes its sound in the script's log.
class cHeardEditBox : public cEditBox {
public:
    cHeardEditBox(const std::string& name, cGameObject* parent, cEventLog& log)
        : cEditBox(name, parent), m_log(log) {}

protected:
    void PlayInputSound() override { m_log.Add("sound"); }

private:
    cEventLog& m_log;
};

// The font 0 of the text renderer: 'a', 'b', 'c', 'v' and '_', 8 x 8 each.
struct sEditFont {
    sEditFont() {
        page = SolidTexture("edit_blocks_page0", 40, 8, 0xFFFFFFFFu);
        std::string symbols;
        const char* letters = "abcv_";
        for (int i = 0; letters[i]; ++i)
            symbols += Symbol(letters[i], 8 * i, 0, 8 * i + 8, 8);
        font = FontFromXml("edit_blocks", "<resource space=\"8\"><texture name=\"edit_blocks_page0\"/>" +
                                              symbols + "</resource>");
        font->Register();
        // The fixture's own reference: a box letting go of its last one must
        // not unload a font that has no file to come back from.
        font->AddRef();
        GetTextRenderer()->AddFont(0, "edit_blocks");
    }
    ~sEditFont() { font->Unregister(); }

    std::unique_ptr<cMemoryTexture> page;
    std::unique_ptr<cFontResource> font;
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = std::make_unique<sEditFont>();
        m_script = std::make_unique<cInputScript>();
    }
    void TearDown() override {
        m_script.reset();
        // The boxes hold font references: they go before the font.
        delete cObjectManager::Instance();
        m_font.reset();
        SingletoneBase::DestroyAll();
    }

    // A loaded box under the manager's camera, logging its events; with
    // attributes given as the model would give them.
    cEditBox* MakeBox(const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        auto* box = new cHeardEditBox("name", GetObjectManager()->GetCamera(), Log());
        box->GetProperties().SetByName("font_id", "0");
        for (const auto& [name, value] : attributes)
            box->GetProperties().SetByName(name, value);
        box->OnLoaded();
        box->SetEventHandler("on_change", Log().Note("change"));
        box->SetEventHandler("on_enter", Log().Note("enter"));
        return box;
    }

    cEventLog& Log() { return m_script->Log(); }
    // Frames of dt seconds with these keys held and this text typed.
    static sInputFrame Keys(std::vector<int> keys, const char* text = "", float dt = 0.1f) {
        sInputFrame frame;
        frame.keys = std::move(keys);
        frame.text = text;
        frame.dt = dt;
        return frame;
    }
    static std::string Value(cEditBox* box) { return WideToUtf8String(box->GetText()); }
    static std::string Shown(cEditBox* box) { return WideToUtf8String(box->GetTextVisual().GetText()); }

    std::unique_ptr<sEditFont> m_font;
    std::unique_ptr<cInputScript> m_script;
};

// The caret is measured by laying it out, which takes the font's page on a
// device.
class EditBoxGlTest : public cSceneGlTest {
protected:
    EditBoxGlTest() : cSceneGlTest("edit_box_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override { scenes.AddTexture("door", 8, 8); }
    void SetUp() override {
        cSceneGlTest::SetUp();
        if (!HasFatalFailure())
            m_font = std::make_unique<sEditFont>();
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        m_font.reset();
        cModelGlTest::TearDown();
    }
    static std::string Shown(cEditBox* box) { return WideToUtf8String(box->GetTextVisual().GetText()); }

    std::unique_ptr<sEditFont> m_font;
};

}  // namespace

TEST_F(EditBoxTest, TypingTakesNewKeysAtOnceAndRepeatsHeldKeysAfterTheDelay) {
    cEditBox* box = MakeBox();
    m_script->SetProbe([box](cEventLog& log) { log.Add("[" + Value(box) + "]"); });
    // Frames of 0.1 s: each frame's input is handled before the update that
    // runs the repeat timer down.
    const sScriptRow rows[] = {
        {Keys({kDikA}, "a"), "sound change [a]"},
        // 'b' goes down 0.1 s after 'a' was taken, 'a' still held: taken at
        // once, and 'a' does not come again with it.
        {Keys({kDikA, kDikB}, "b"), "sound change [ab]"},
        {Keys({kDikA, kDikB}), "[ab]"},
        {Keys({kDikA, kDikB}), "[ab]"},
        // 0.3 s after the last batch both held keys repeat, once.
        {Keys({kDikA, kDikB}), "sound change [abab]"},
        {Keys({kDikA, kDikB}), "[abab]"},
        // Released and pressed again in the next frame: a new press.
        {Keys({}), "[abab]"},
        {Keys({kDikC}, "c"), "sound change [ababc]"},
        // A key going down in the frame right after an accepted batch.
        {Keys({kDikA}, "a"), "sound change [ababca]"},
    };
    m_script->Expect(rows);
}

TEST_F(EditBoxTest, BackspaceDeletesAndRepeatsWhileHeld) {
    cEditBox* box = MakeBox({{"text", "abcab"}});
    Log().Take();
    m_script->SetProbe([box](cEventLog& log) { log.Add("[" + Value(box) + "]"); });
    const sScriptRow rows[] = {
        {Keys({kDikBackspace}), "sound change [abca]"},
        {Keys({kDikBackspace}), "[abca]"},
        {Keys({kDikBackspace}), "[abca]"},
        // The timer went below 0 in the last update.
        {Keys({kDikBackspace}), "sound change [abc]"},
        // A key going down while Backspace is held types after the
        // deletions; held on, it does not repeat while Backspace does.
        {Keys({kDikBackspace, kDikA}, "a"), "sound change [abca]"},
        {Keys({kDikBackspace, kDikA}), "[abca]"},
        {Keys({kDikBackspace, kDikA}), "[abca]"},
        {Keys({kDikBackspace, kDikA}), "sound change [abc]"},
        // Released: the next press deletes at once.
        {Keys({}), "[abc]"},
        {Keys({kDikBackspace}), "sound change [ab]"},
        {Keys({}), "[ab]"},
        {Keys({kDikBackspace}, "", 1.0f), "sound change [a]"},
        {Keys({}), "[a]"},
        {Keys({kDikBackspace}), "sound change []"},
        {Keys({}), "[]"},
        // An empty box: no sound, no change.
        {Keys({kDikBackspace}), "[]"},
    };
    m_script->Expect(rows);
}

// Taps quicker than the frames, two between each pair of frames: every one
// deletes a character, none is lost to the next in the same frame.
TEST_F(EditBoxTest, EveryQuickBackspaceTapDeletes) {
    constexpr int kScancodeBackspace = 42;  // the key's USB HID usage id, as the window hands it over
    cEditBox* box = MakeBox({{"text", "abcabcabca"}});
    cInput* input = GetInput();
    for (int frame = 0; frame < 20; ++frame) {
        for (int tap = 0; frame < 4 && tap < 2; ++tap) {
            input->OnKey(kScancodeBackspace, true);
            input->OnKey(kScancodeBackspace, false);
        }
        m_script->Step(Keys({}, "", 1.0f / 60.0f));
    }
    EXPECT_EQ(Value(box), "ab");
}

// Keys quicker than the frames: what falls into one frame is applied in the
// order it was typed. Each case is a line of taps ('a' 'b' 'c' type, '<' is
// Backspace, '>' Return) with '|' where a frame ends; the frames of 1/60 s
// after it, where the key states still show the later Backspace presses,
// change nothing more.
TEST_F(EditBoxTest, TextAndEditingKeysOfOneFrameApplyInTypingOrder) {
    // The keys' USB HID usage ids, as the window hands them over.
    constexpr int kScanA = 4, kScanB = 5, kScanC = 6, kScanReturn = 40, kScanBackspace = 42;
    struct sCase {
        const char* start;
        const char* taps;
        const char* value;
        const char* atEnter;  // the value "on_enter" saw; "" when it did not fire
    };
    const sCase cases[] = {
        {"", "ab<c", "ac", ""},
        {"ab", "<ca<", "ac", ""},
        {"", "ab>", "ab", "ab"},
        // Return ends the frame's typing.
        {"", "a>b", "a", "a"},
        // A player's "Hello", three Backspaces, "abc", as the frames cut it.
        {"", "abcaa<<<bca", "abbca", ""},
        {"", "ab|caa<|<<b|ca", "abbca", ""},
        {"", "abc|aa<<|<bca", "abbca", ""},
        {"", "a|b|c|a|a|<|<|<|b|c|a", "abbca", ""},
    };
    cInput* input = GetInput();
    for (const sCase& c : cases) {
        cEditBox* box = MakeBox({{"text", c.start}});
        std::string atEnter;
        box->SetEventHandler("on_enter", MakeDelegate([&atEnter, box](cGameObject*) {
                                 atEnter = Value(box);
                                 return true;
                             }));
        for (const char* tap = c.taps; *tap; ++tap) {
            if (*tap == '|') {
                m_script->Step(Keys({}, "", 1.0f / 60.0f));
                continue;
            }
            const int scancode = *tap == '<'   ? kScanBackspace
                                 : *tap == '>' ? kScanReturn
                                 : *tap == 'a' ? kScanA
                                 : *tap == 'b' ? kScanB
                                               : kScanC;
            input->OnKey(scancode, true);
            if (*tap != '<' && *tap != '>')
                input->OnTextInput(std::string(1, *tap).c_str());
            input->OnKey(scancode, false);
        }
        for (int frame = 0; frame < 12; ++frame)
            m_script->Step(Keys({}, "", 1.0f / 60.0f));
        EXPECT_EQ(Value(box), c.value) << c.start << " " << c.taps;
        EXPECT_EQ(atEnter, c.atEnter) << c.start << " " << c.taps;
        delete box;
    }
}

TEST_F(EditBoxTest, EnterFiresOnEnterAndTypesNothingWhileHeld) {
    cEditBox* box = MakeBox();
    m_script->SetProbe([box](cEventLog& log) { log.Add("[" + Value(box) + "]"); });
    const sScriptRow rows[] = {
        {Keys({kDikEnter}), "enter []"},
        {Keys({kDikEnter, kDikA}, "a"), "[]"},
        {Keys({}), "[]"},
        {Keys({kDikNumpadEnter}), "enter []"},
        {Keys({}), "[]"},
    };
    m_script->Expect(rows);
}

TEST_F(EditBoxTest, CharacterRulesAndMaxLength) {
    struct sCase {
        std::vector<std::pair<std::string, std::string>> attributes;
        const char* typed;
        const char* value;
        const char* log;
    };
    const sCase cases[] = {
        // Characters without a glyph are dropped; the change fires anyway.
        {{}, "x", "", "change"},
        {{}, "axb", "ab", "sound change"},
        // "_" only with allow_any_char.
        {{}, "_", "", "change"},
        {{{"allow_any_char", "true"}}, "a_", "a_", "sound change"},
        // 30 characters keep the first 22 (the default).
        {{}, "abcabcabcabcabcabcabcabcabcabc", "abcabcabcabcabcabcabca", "sound change"},
        {{{"max_length", "3"}}, "abcab", "abc", "sound change"},
        {{{"max_length", "0"}}, "a", "", "sound change"},
    };
    for (const sCase& c : cases) {
        cEditBox* box = MakeBox(c.attributes);
        // Text of no key (an input method's) is new text as well.
        EXPECT_EQ(m_script->Step(Keys({}, c.typed)), c.log) << c.typed;
        EXPECT_EQ(Value(box), c.value) << c.typed;
        m_script->Step(Keys({}));
        delete box;
    }
}

TEST_F(EditBoxTest, CtrlVPastesTheClipboardOnlyWithAllowPaste) {
    // The clipboard needs the video system: a hidden window on the
    // offscreen driver gives it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cStartParams params;
    params.singleInstance = false;
    ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "edit_box_test", "test"));
    ASSERT_TRUE(GetApplication()->SetClipboardText(u"ab_xc"));

    struct sCase {
        const char* allowPaste;
        std::vector<int> keys;
        const char* value;
        const char* log;
    };
    const sCase cases[] = {
        {"true", {kDikLeftCtrl, kDikV}, "abc", "sound change"},
        {"true", {kDikRightCtrl, kDikV}, "abc", "sound change"},
        // Without Ctrl, V is only a key (it typed nothing here).
        {"true", {kDikV}, "", ""},
        {"false", {kDikLeftCtrl, kDikV}, "", ""},
    };
    for (const sCase& c : cases) {
        cEditBox* box = MakeBox({{"allow_paste", c.allowPaste}});
        // Ctrl first, then V in the next frame.
        m_script->Step(Keys({c.keys[0]}));
        EXPECT_EQ(m_script->Step(Keys(c.keys)), c.log) << c.allowPaste << " " << c.keys[0];
        EXPECT_EQ(Value(box), c.value) << c.allowPaste << " " << c.keys[0];
        // Held on: no second paste.
        EXPECT_EQ(m_script->Step(Keys(c.keys)), "");
        m_script->Step(Keys({}));
        delete box;
    }

    // An empty clipboard gives no characters: no change.
    ASSERT_TRUE(GetApplication()->SetClipboardText(u""));
    cEditBox* box = MakeBox({{"allow_paste", "true"}});
    m_script->Step(Keys({kDikLeftCtrl}));
    EXPECT_EQ(m_script->Step(Keys({kDikLeftCtrl, kDikV})), "");
    EXPECT_EQ(Value(box), "");
    m_script->Step(Keys({}));
    GetApplication()->DestroyAppWindow();
}

TEST_F(EditBoxTest, WritingTextFiresOnChangeEvenWhenUnchanged) {
    cEditBox* box = MakeBox();
    const char* const values[] = {"ab", "ab", ""};
    for (const char* value : values) {
        box->GetProperties().SetByName("text", value);
        EXPECT_EQ(Log().Take(), "change") << value;
        EXPECT_EQ(box->GetProperties().GetByName("text"), value);
    }
}

TEST_F(EditBoxGlTest, TheCaretBlinksAndMovesAlignedTextByHalfItsWidth) {
    struct sCase {
        const char* alignment;
        float caretWidth;
    };
    const sCase cases[] = {{"", 0.0f}, {"lb", 0.0f}, {"c", 8.0f}, {"rc", 8.0f}};
    for (const sCase& c : cases) {
        auto* box = new cEditBox("box", GetObjectManager()->GetCamera());
        box->GetProperties().SetByName("font_id", "0");
        if (*c.alignment)
            box->GetProperties().SetByName("alignment", c.alignment);
        cMatrix home;
        home.SetTranslation(100.0f, 50.0f, 0.0f);
        home.m[0] = 2.0f;  // x scale
        box->GetTransform().SetLocalMatrix(home);
        box->OnLoaded();
        EXPECT_FLOAT_EQ(box->GetCaretWidth(), c.caretWidth) << c.alignment;
        box->GetProperties().SetByName("text", "ab");

        // (dt, caret shown, text shown, x of the box)
        struct sStep {
            float dt;
            bool caret;
            const char* shown;
            float x;
        };
        const float shifted = 100.0f + c.caretWidth * 0.5f * 2.0f;
        const sStep steps[] = {
            {0.0f, false, "ab", 100.0f},  // no time passed: the caret waits
            {0.1f, true, "ab_", shifted}, {0.4f, true, "ab_", shifted},
            {0.11f, false, "ab", 100.0f}, {0.6f, true, "ab_", shifted},
        };
        for (const sStep& step : steps) {
            box->Update(step.dt);
            EXPECT_EQ(box->IsCaretVisible(), step.caret) << c.alignment << " " << step.dt;
            EXPECT_EQ(Shown(box), step.shown) << c.alignment << " " << step.dt;
            EXPECT_FLOAT_EQ(box->GetTransform().GetLocalMatrix().m[12], step.x)
                << c.alignment << " " << step.dt;
        }
        delete box;
    }
}
