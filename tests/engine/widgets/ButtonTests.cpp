// Buttons and menu items driven by scripted mouse input: the looks each
// button type shows for hover, press and disabled, the hover and click
// sounds, where a click lands and where it does not, the analytics reports
// and the publisher services of "api_button", the radio behaviour of menu
// items, and the variant choice that refuses rows the button does not have.

#include "core/Singleton.h"
#include "engine/resources/TextManager.h"
#include "engine/widgets/AnimButton.h"
#include "engine/widgets/ApiButton.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/GameButton.h"
#include "engine/widgets/GameMenuItem.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/PictureButton.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/WidgetServices.h"
#include "engine/widgets/WidgetSound.h"
#include "engine/text/TextRenderer.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/sound/SilentWav.h"
#include "tests/engine/widgets/InputScript.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 40-unit square around the object's origin as its collision model.
class cSquareShape : public cCustomHitShape {
public:
    // Both ray tests below accept every ray, so this box is the only part of the shape that tells
    // inside from outside.
    cBox GetBoundingBox() override { return cBox(cVector3(-20, -20, -20), cVector3(20, 20, 20)); }
    bool HitTest(const sRay&) override { return true; }
    bool RayTest(const sRay& ray, cVector3& hit) override {
        hit = ray.origin;
        return true;
    }
};

// Leading zeros are dropped, so an alpha below 0x10 gives fewer than eight digits and plain zero
// reads "0".
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%x", value);
    return text;
}

// The local colour as the ARGB value the attributes write.
std::string ColourText(const cGameObject& object) {
    const cColor& c = object.GetTransform().GetLocalColor();
    // Adding 0.5 rounds to the nearest byte instead of cutting down: 32/255 comes back as about
    // 32.5 and becomes 0x20, even if the float product falls slightly short of 32.
    auto byte = [](float f) { return static_cast<uint32_t>(f * 255.0f + 0.5f); };
    return Hex(byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
}

// %g drops trailing zeros and keeps six significant digits, so a half reads "0.5" and two thirds
// reads "0.666667", which is the spelling the expected logs use.
std::string OffsetText(const cPictureButton& button) {
    char text[32];
    std::snprintf(text, sizeof(text), "(%g,%g)", button.GetOffsetU(), button.GetOffsetV());
    return text;
}

// "on_mouse_over" is noted as "over", "on_click" as "click".
std::string ShortName(const std::string& event) {
    // For a name without an underscore rfind gives npos, and npos + 1 wraps to 0, so the whole
    // name is kept.
    return event.substr(event.rfind('_') + 1);
}

// The events Place() hooks up on every object. "on_input" is left out, so a test that wants to see
// it attaches its own handler.
const char* const kButtonEvents[] = {"on_mouse_over", "on_mouse_out", "on_mouse_down", "on_mouse_up",
                                     "on_click"};

// The fixture gathers everything that happens in one text log: event handlers, the sound sink and
// the service sinks all add to script.Log(), and an optional probe adds the look after each frame.
// Expected strings therefore check the order of sounds, events and reports as well as their
// presence.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cSoundResource* sound : {&m_click, &m_select, &m_other})
            sound->Register();
        // The sink captures the fixture, so TearDown() has to remove it before the fixture is
        // destroyed.
        SetWidgetSoundSink([this](cSoundResource& sound) { script.Log().Add("snd:" + sound.GetName()); });
        m_log = std::make_unique<cLogCapture>();
    }
    void TearDown() override {
        SetWidgetSoundSink(nullptr);
        ResetWidgetServices();
        // The singletons go while the sounds and fonts are still alive and registered, since those
        // are members that die only after TearDown(). Objects a test leaves under the root need no
        // delete of their own.
        SingletoneBase::DestroyAll();
        for (cSoundResource* sound : {&m_click, &m_select, &m_other})
            sound->Unregister();
        for (auto& font : m_fonts)
            font->Unregister();
    }

    // The analytics sink writes "report:<event>:<text>" ("now" for the
    // immediate kind) into the script's log.
    void InstallReportSink() {
        sWidgetServices services;
        // The text part is left out with its colon when empty: event 1000011 without text logs
        // "report:1000011", while an immediate one with text logs "now:2000001:play_2".
        services.report = [this](eReportKind kind, int event, const std::string& text) {
            script.Log().Add(std::string(kind == eReportKind::Now ? "now:" : "report:") +
                             std::to_string(event) + (text.empty() ? "" : ":" + text));
        };
        services.openStoreLink = [this](int link) { script.Log().Add("store:" + std::to_string(link)); };
        // The prompt is not answered here. The callback is kept so that a test can answer later,
        // more than once, and even after the button is gone.
        services.openRatePrompt = [this](const std::string&, int level, std::function<void(bool)> done) {
            script.Log().Add("rate:" + std::to_string(level));
            m_rateDone = std::move(done);
        };
        SetWidgetServices(services);
    }

    // Puts the object at world (x, y, 0) with the square as its hit shape,
    // its events noted under their short names.
    template <class T>
    T* Place(T* object, float x, float y) {
        cMatrix m;
        m.SetTranslation(cVector3(x, y, 0.0f));
        object->GetTransform().SetLocalMatrix(m);
        // All placed objects share this one shape by pointer. It belongs to the fixture and so
        // outlives any object a test creates.
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
        for (const char* event : kButtonEvents)
            object->SetEventHandler(event, script.Log().Note(ShortName(event)));
        // The local matrix has just changed, so world transforms are refreshed for the whole tree
        // before the next scripted frame looks for what is under the mouse.
        UpdateWorldAll(GetObjectManager()->GetRoot());
        return object;
    }

    // Font ids 1 to 3 name registered (never loaded) fonts.
    void AddFonts() {
        // Each id is tied to a font by name ("font1" to "font3"), and the font is registered
        // before the renderer is told its name.
        for (int id = 1; id <= 3; ++id) {
            const std::string name = "font" + std::to_string(id);
            m_fonts.push_back(std::make_unique<cFontResource>(name, cResourceSource()));
            m_fonts.back()->Register();
            GetTextRenderer()->AddFont(id, name);
        }
    }

    // The sound type's probes, before the sounds load.
    bool m_soundTypes = (RegisterSoundTypes(), true);
    // The first two names are the ones picture and anim buttons play by default, as the expected
    // logs show. "chime" is no button's default, so hearing it proves that an attribute was
    // applied.
    cSoundResource m_click{"button_click", cResourceSource(SilentWav(), "")};
    cSoundResource m_select{"button_select", cResourceSource(SilentWav(), "")};
    cSoundResource m_other{"chime", cResourceSource(SilentWav(), "")};
    // Held by pointer so that a registered font keeps its address when the vector grows.
    std::vector<std::unique_ptr<cFontResource>> m_fonts;
    cSquareShape m_shape;
    std::function<void(bool)> m_rateDone;
    std::unique_ptr<cLogCapture> m_log;
    cInputScript script;
};

// With the square reaching 20 units each way, a button placed at (100, 100) covers 80 to 120 on
// both axes: kIn is its centre and kOut lies well outside.
constexpr int kOutX = 10, kOutY = 10, kInX = 100, kInY = 100;

sInputFrame Out(bool left = false) {
    return {.x = kOutX, .y = kOutY, .left = left};
}
sInputFrame In(bool left = false) {
    return {.x = kInX, .y = kInY, .left = left};
}

}  // namespace

// The same mouse script for every button type: hover, click, press and
// leave, press, leave and come back, and a release in the frame the mouse
// leaves. Each type shows its looks its own way; "button_text" is silent on
// hover.
TEST_F(ButtonTest, EveryButtonTypeShowsItsLooksAndClicksOnlyOnAPressAndReleaseOverIt) {
    // One row is one frame: the input, then the log expected from each kind of button. Each text
    // lists the sounds and events in order and ends with the look that the probe adds.
    struct Row {
        sInputFrame input;
        const char* button;
        const char* anim;
        const char* text;
    };
    // With a single row of looks the picture offset is (0,0) for normal, (0.5,0) for hover and
    // (0,0.5) for pressed. A text button has one colour for both hover and pressed.
    const Row kRows[] = {
        {Out(), "(0,0)", "normal", "ffffffff"},
        {In(), "snd:button_select over (0.5,0)", "snd:button_select over mouse_over", "over 2000ff00"},
        {In(true), "snd:button_click down (0,0.5)", "snd:button_click down pushed",
         "snd:button_click down 2000ff00"},
        {In(true), "(0,0.5)", "pushed", "2000ff00"},
        {In(), "click up (0.5,0)", "click up mouse_over", "click up 2000ff00"},
        {Out(), "out (0,0)", "out normal", "out ffffffff"},
        // Pressed, left, released outside: no click, and "up" all the same.
        {In(), "snd:button_select over (0.5,0)", "snd:button_select over mouse_over", "over 2000ff00"},
        {In(true), "snd:button_click down (0,0.5)", "snd:button_click down pushed",
         "snd:button_click down 2000ff00"},
        {Out(true), "out (0,0)", "out normal", "out ffffffff"},
        {Out(), "up (0,0)", "up normal", "up ffffffff"},
        // Pressed, left and back, released over it: a click.
        {In(), "snd:button_select over (0.5,0)", "snd:button_select over mouse_over", "over 2000ff00"},
        {In(true), "snd:button_click down (0,0.5)", "snd:button_click down pushed",
         "snd:button_click down 2000ff00"},
        {Out(true), "out (0,0)", "out normal", "out ffffffff"},
        {In(true), "snd:button_select over (0.5,0)", "snd:button_select over mouse_over", "over 2000ff00"},
        {In(), "click up (0.5,0)", "click up mouse_over", "click up 2000ff00"},
        // Released in the frame the mouse leaves: the press still counts.
        {In(true), "snd:button_click down (0,0.5)", "snd:button_click down pushed",
         "snd:button_click down 2000ff00"},
        {Out(), "out click up (0,0)", "out click up normal", "out click up ffffffff"},
    };
    sTimedPlayerScope players;
    cGameObject* root = GetObjectManager()->GetRoot();

    // Types 0 and 1 share the picture column, 2 uses the anim column and 3 the text column. The
    // script ends with the mouse outside and released, so every type starts from the same state.
    for (int type = 0; type < 4; ++type) {
        cGameObject* button = nullptr;
        std::function<std::string()> look;
        if (type == 0 || type == 1) {
            // An api button called "other" triggers no service, so it has to behave exactly like a
            // plain picture button.
            cPictureButton* picture =
                type == 0 ? new cPictureButton("ok", root) : new cApiButton("other", root);
            look = [picture] { return OffsetText(*picture); };
            button = picture;
        } else if (type == 2) {
            auto* anim = new cAnimButton("anim", root);
            cTimedClipPlayer* clips =
                GiveClips(anim, {{"normal", 1}, {"mouse_over", 1}, {"pushed", 1}, {"disabled", 1}});
            look = [clips] { return clips->current; };
            button = anim;
        } else {
            auto* text = new cTextButton("caption", root);
            look = [text] { return ColourText(*text); };
            button = text;
        }
        Place(button, kInX, kInY);
        // The probe holds a reference to look, which lives only for this pass of the loop, so it
        // is removed below before the button is deleted and look goes out of scope.
        script.SetProbe([&look](cEventLog& log) { log.Add(look()); });
        std::vector<sScriptRow> rows;
        for (const Row& row : kRows)
            rows.push_back({row.input, type < 2 ? row.button : type == 2 ? row.anim : row.text});
        script.Expect(rows, button->GetTypeName());
        script.SetProbe(nullptr);
        delete button;
    }
}

TEST_F(ButtonTest, ADisabledButtonShowsItsDisabledLookIgnoresTheMouseAndForgetsItsPress) {
    sTimedPlayerScope players;
    AddFonts();
    cGameObject* root = GetObjectManager()->GetRoot();
    // All three buttons lie on the same spot and react to the same frame in order of creation. The
    // hover log thus has two sounds but three "over" entries, because the text button is silent on
    // hover.
    auto* picture = Place(new cPictureButton("ok", root), kInX, kInY);
    auto* anim = Place(new cAnimButton("anim", root), kInX, kInY);
    cTimedClipPlayer* clips =
        GiveClips(anim, {{"normal", 1}, {"mouse_over", 1}, {"pushed", 1}, {"disabled", 1}});
    auto* text = Place(new cTextButton("caption", root), kInX, kInY);
    // The three ids are told apart in the log: font 1 shows in the normal state, font 2 while
    // hovered or pressed, and font 3 while disabled.
    text->GetProperties().SetByName("fontid_n", "1");
    text->GetProperties().SetByName("fontid_s", "2");
    text->GetProperties().SetByName("fontid_d", "3");
    text->GetProperties().SetByName("color_d", "80808080");
    // One entry per frame holds all three looks as offset|clip|colour/font, for example
    // "(0,0)|normal|ffffffff/1".
    script.SetProbe([&](cEventLog& log) {
        log.Add(OffsetText(*picture) + "|" + clips->current + "|" + ColourText(*text) + "/" +
                std::to_string(text->GetTextVisual().GetFontId()));
    });
    // Pressed, then disabled while pressed: the press is forgotten and the
    // release clicks nothing.
    EXPECT_EQ(script.Step(In()),
              "snd:button_select over snd:button_select over over (0.5,0)|mouse_over|2000ff00/2");
    EXPECT_EQ(script.Step(In(true)),
              "snd:button_click down snd:button_click down snd:button_click down (0,0.5)|pushed|2000ff00/2");
    for (cGameObject* button : {static_cast<cGameObject*>(picture), static_cast<cGameObject*>(anim),
                                static_cast<cGameObject*>(text)})
        button->GetProperties().SetEnabled(false);
    // Checked without a frame in between: disabling clears press and hover at once and does not
    // wait for the next mouse input.
    EXPECT_FALSE(picture->IsPressed());
    EXPECT_FALSE(picture->IsHovered());
    // These frames release, press and leave. The log holds nothing but the look, so no event and
    // no sound comes from a disabled button, not even "up" for the press that was cut off.
    const sScriptRow kDisabled[] = {
        {In(), "(0.5,0.5)|disabled|80808080/3"},
        {In(true), "(0.5,0.5)|disabled|80808080/3"},
        {Out(), "(0.5,0.5)|disabled|80808080/3"},
    };
    script.Expect(kDisabled, "disabled");
    for (cGameObject* button : {static_cast<cGameObject*>(picture), static_cast<cGameObject*>(anim),
                                static_cast<cGameObject*>(text)})
        button->GetProperties().SetEnabled(true);
    // The mouse is outside in this frame, so enabling alone brings back the normal looks and
    // neither the old hover nor the old press returns.
    EXPECT_EQ(script.Step(Out()), "(0,0)|normal|ffffffff/1");
    // Hover comes back only through the mouse.
    EXPECT_EQ(script.Step(In()),
              "snd:button_select over snd:button_select over over (0.5,0)|mouse_over|2000ff00/2");
}

TEST_F(ButtonTest, ATextButtonWithoutADisabledColourChangesOnlyItsFontWhenDisabled) {
    AddFonts();
    auto* text = Place(new cTextButton("caption", GetObjectManager()->GetRoot()), kInX, kInY);
    text->GetProperties().SetByName("fontid_n", "1");
    text->GetProperties().SetByName("fontid_d", "3");
    text->GetProperties().SetByName("color_n", "ff102030");
    // An unset disabled colour reads as "0", and with that value the button keeps its normal
    // colour when disabled.
    EXPECT_EQ(text->GetProperties().GetByName("color_d"), "0");
    EXPECT_EQ(text->GetProperties().GetByName("color_s"), "2000ff00");
    script.Step(Out());
    EXPECT_EQ(ColourText(*text), "ff102030");
    EXPECT_EQ(text->GetTextVisual().GetFontId(), 1);
    text->GetProperties().SetEnabled(false);
    // No frame runs after disabling, so the font change checked below must happen inside
    // SetEnabled() itself.
    EXPECT_EQ(ColourText(*text), "ff102030");
    EXPECT_EQ(text->GetTextVisual().GetFontId(), 3);
}

TEST_F(ButtonTest, SoundAttributesNameTheSoundAndAnUnknownNameSilencesIt) {
    cGameObject* root = GetObjectManager()->GetRoot();
    auto* button = Place(new cPictureButton("ok", root), kInX, kInY);
    auto* caption = Place(new cTextButton("caption", root), 300, 300);
    struct Case {
        const char* attribute;
        const char* value;
        const char* read;
        const char* log;
    };
    // The cases build on each other, since one button keeps its attributes throughout. The second
    // case still hovers with the chime set by the first, and the last is silent because the third
    // already removed the click sound.
    const Case kCases[] = {
        {"select_snd", "chime", "chime", "snd:chime over snd:button_click down click up out"},
        {"click_snd", "chime", "chime", "snd:chime over snd:chime down click up out"},
        {"click_snd", "no such sound", "", "snd:chime over down click up out"},
        {"select_snd", "", "", "over down click up out"},
    };
    for (const Case& c : kCases) {
        button->GetProperties().SetByName(c.attribute, c.value);
        EXPECT_EQ(button->GetProperties().GetByName(c.attribute), c.read) << c.attribute << "=" << c.value;
        std::string log;
        // One full visit of the mouse: hover, press, release, leave. It ends outside the button,
        // so the next case starts with a fresh "over".
        for (const sInputFrame& frame : {In(), In(true), In(), Out()}) {
            const std::string step = script.Step(frame);
            // Joins the frames with single blanks and adds none for an empty frame, so the result
            // compares directly with the log column.
            log += (log.empty() || step.empty() ? "" : " ") + step;
        }
        EXPECT_EQ(log, c.log) << c.attribute << "=" << c.value;
    }
    // A text button has no hover sound by default, but it has the same click sound as the other
    // types.
    EXPECT_EQ(caption->GetProperties().GetByName("select_snd"), "");
    EXPECT_EQ(caption->GetProperties().GetByName("click_snd"), "button_click");
}

TEST_F(ButtonTest, AFadedButtonIgnoresTheMouseButStillFiresOnInput) {
    auto* button = Place(new cPictureButton("ok", GetObjectManager()->GetRoot()), kInX, kInY);
    // Attached by hand because Place() does not hook up this event. It fires on every frame,
    // whether or not the button reacts to the mouse.
    button->SetEventHandler("on_input", script.Log().Note("input"));
    // Alpha 0 hides the button from the mouse while it stays visible and enabled by its flags. The
    // world update below is needed for the new colour to count.
    button->GetTransform().SetColor(1, 1, 1, 0);
    UpdateWorldAll(GetObjectManager()->GetRoot());
    const sScriptRow kRows[] = {
        {In(), "input"},
        {In(true), "input"},
        {In(), "input"},
    };
    script.Expect(kRows, "faded");
    button->GetTransform().SetColor(1, 1, 1, 1);
    UpdateWorldAll(GetObjectManager()->GetRoot());
    // The order inside a frame shows here: hover is handled before "on_input", and press and click
    // come after it.
    const sScriptRow kShown[] = {
        {In(), "snd:button_select over input"},
        {In(true), "input snd:button_click down"},
        {In(), "input click up"},
    };
    script.Expect(kShown, "shown");
}

TEST_F(ButtonTest, AClickTakesTheInputFromTheObjectsAfterTheButton) {
    cGameObject* root = GetObjectManager()->GetRoot();
    Place(new cPictureButton("first", root), kInX, kInY);
    // Created after the button under the same parent, so it is offered the input later. It needs
    // no place or shape for "on_input".
    auto* second = new cGameObject("second", root);
    second->SetEventHandler("on_input", script.Log().Note("second"));
    // Hover and press let the input through. Only the frame with the click lacks "second", and the
    // frame after it is shared again.
    const sScriptRow kRows[] = {
        {In(), "snd:button_select over second"},
        {In(true), "snd:button_click down second"},
        {In(), "click up"},
        {In(), "second"},
    };
    script.Expect(kRows);
}

TEST_F(ButtonTest, ButtonsWithVariantsReportTheirFirstShowingAndEveryClickToTheSink) {
    cGameObject* root = GetObjectManager()->GetRoot();
    // Without a sink the reports go nowhere and the button works as ever.
    auto* plain = Place(new cPictureButton("play", root), kInX, kInY);
    plain->GetProperties().SetByName("variants", "3");
    const sScriptRow kNoSink[] = {
        {In(), "snd:button_select over"}, {In(true), "snd:button_click down"}, {In(), "click up"}};
    script.Expect(kNoSink, "no sink");
    delete plain;

    InstallReportSink();
    auto* button = Place(new cPictureButton("play", root), kInX, kInY);
    // The sink is installed before this button is first shown, because its first visible frame
    // sends the report and later frames do not repeat it.
    button->GetProperties().SetByName("variants", "3");
    button->GetProperties().SetVisible(false);
    script.SetProbe([button](cEventLog& log) { log.Add(OffsetText(*button)); });
    const sScriptRow kRows[] = {
        // Hidden: nothing read, nothing reported.
        {Out(), "(0,0)"},
        {Out(), "(0,0)"},
    };
    script.Expect(kRows, "hidden");
    button->GetProperties().SetVisible(true);
    // Chosen while no visible frame has run yet, so the first report already names this variant:
    // "play" with index 2 gives "play_2". Its row starts at V = 2/3, printed as 0.666667.
    ASSERT_TRUE(button->SetCurrentVariant(2));
    const sScriptRow kShown[] = {
        {Out(), "now:2000001:play_2 (0,0.666667)"},
        {In(), "snd:button_select over (0.5,0.666667)"},
        // Pressed keeps the row's offset when there are several rows.
        {In(true), "snd:button_click down (0.5,0.666667)"},
        {In(), "click now:2000000:play_2 up (0.5,0.666667)"},
        {Out(), "out (0,0.666667)"},
    };
    script.Expect(kShown, "shown");
    button->GetProperties().SetEnabled(false);
    // With several rows the disabled look keeps the row and uses U = 0, unlike the (0.5,0.5) of a
    // button with a single row.
    EXPECT_EQ(OffsetText(*button), "(0,0.666667)");

    // One variant (or a count that is no number) reports nothing.
    for (const char* variants : {"1", "0", "-2", "many"}) {
        // The mouse is kept away from this button, and the probe still prints the offset of the
        // first one. A report from "single" would appear in front of that offset and fail the
        // comparison.
        auto* single = Place(new cPictureButton("single", root), 400, 400);
        single->GetProperties().SetByName("variants", variants);
        EXPECT_EQ(script.Step(Out()), "(0,0.666667)") << variants;
        EXPECT_EQ(single->GetVariantCount(), 1) << variants;
        delete single;
    }
}

TEST_F(ButtonTest, AnAnimButtonWithVariantsPlaysTheLookOfItsRow) {
    sTimedPlayerScope players;
    auto* button = Place(new cAnimButton("anim", GetObjectManager()->GetRoot()), kInX, kInY);
    // Clip names count rows from 1 while variants count from 0: variant 0 plays "normal_1" and
    // variant 1 plays "mouse_over_2".
    cTimedClipPlayer* clips = GiveClips(
        button,
        {{"normal_1", 1}, {"mouse_over_1", 1}, {"pushed_1", 1}, {"normal_2", 1}, {"mouse_over_2", 1}});
    button->GetProperties().SetByName("variants", "2");
    script.SetProbe([clips](cEventLog& log) { log.Add(clips->current); });
    const sScriptRow kRows[] = {
        {Out(), "normal_1"},
        {In(), "snd:button_select over mouse_over_1"},
        {In(true), "snd:button_click down pushed_1"},
        {In(), "click up mouse_over_1"},
    };
    script.Expect(kRows, "first row");
    // The mouse still rests on the button, so the change shows at once as the hover clip of the
    // second row, without another frame.
    ASSERT_TRUE(button->SetCurrentVariant(1));
    EXPECT_EQ(clips->current, "mouse_over_2");
    // A look that is current is not restarted.
    clips->time = 0.5f;
    // The time is moved off zero first, so a restart of the same clip would set it back and be
    // noticed.
    button->UpdateStateVisual();
    EXPECT_EQ(clips->time, 0.5f);
}

TEST_F(ButtonTest, AVariantOutsideTheButtonsRowsIsRefusedAndTheCurrentOneStays) {
    auto* button = Place(new cPictureButton("play", GetObjectManager()->GetRoot()), kInX, kInY);
    button->GetProperties().SetByName("variants", "3");
    script.Step(Out());
    struct Case {
        int variant;
        bool taken;
        int current;
    };
    // With three variants the valid range is 0 to 2. The cases run in order on one button: after 1
    // is taken, the three refusals must all leave 1 in place.
    const Case kCases[] = {{1, true, 1},     {-1, false, 1}, {3, false, 1},
                           {-100, false, 1}, {0, true, 0},   {2, true, 2}};
    for (const Case& c : kCases) {
        // The old capture is destroyed before the new one is built; a plain assignment would build
        // the new one first and have two alive at once. A fresh capture also keeps a refusal from
        // one case out of the next.
        m_log.reset();
        m_log = std::make_unique<cLogCapture>();
        EXPECT_EQ(button->SetCurrentVariant(c.variant), c.taken) << c.variant;
        EXPECT_EQ(button->GetCurrentVariant(), c.current) << c.variant;
        EXPECT_EQ(m_log->Contains("refused"), !c.taken) << c.variant;
    }
}

TEST_F(ButtonTest, ApiButtonsAskThePublisherServicesByTheirNameBeforeTheyClick) {
    cGameObject* root = GetObjectManager()->GetRoot();
    // An empty text table is what makes the "invite_friend" case predictable.
    GetTextManager()->Clear();
    // Without services every action is dropped and the click still fires.
    auto* silent = Place(new cApiButton("more_games", root), kInX, kInY);
    // Click() is called directly, without the mouse, so the log holds no sounds and no "down" or
    // "up".
    silent->Click();
    EXPECT_EQ(script.Log().Take(), "click");
    delete silent;

    InstallReportSink();
    struct Case {
        const char* name;
        const char* log;
    };
    // The service entries come before "click" because the action runs ahead of the event handler.
    // Names that are not special only click.
    const Case kCases[] = {
        {"subscribe", "report:1000011 click"},
        {"more_games", "store:0 report:1000010 click"},
        {"rate", "rate:-1 click"},
        // No text table is loaded: the text it names is empty.
        {"invite_friend", "click"},
        {"anything", "click"},
    };
    for (const Case& c : kCases) {
        auto* button = Place(new cApiButton(c.name, root), kInX, kInY);
        // A child that shows a side effect: clicking "more_games" hides it, while under the other
        // names it stays visible.
        auto* mark = new cGameObject("mark", button);
        button->Click();
        EXPECT_EQ(script.Log().Take(), c.log) << c.name;
        EXPECT_EQ(mark->IsVisible(), std::string(c.name) != "more_games") << c.name;
        if (std::string(c.name) == "rate") {
            // The callback must have been handed over before it is called, as calling an empty
            // std::function throws. A refusal leaves the button visible and only a positive answer
            // hides it.
            ASSERT_TRUE(m_rateDone);
            m_rateDone(false);
            EXPECT_TRUE(button->IsVisible());
            m_rateDone(true);
            EXPECT_FALSE(button->IsVisible());
            delete button;
            // The prompt outlives the button: its answer reaches nothing.
            m_rateDone(false);
            // The button was already deleted in this branch, so the common delete below must be
            // skipped.
            continue;
        }
        delete button;
    }
}

TEST_F(ButtonTest, TheDebugOutlineFollowsTheShowShapesSwitch) {
    cGameObject* root = GetObjectManager()->GetRoot();
    auto* button = Place(new cPictureButton("ok", root), kInX, kInY);
    auto* item = new cGameMenuItem("item", root);
    struct Case {
        int before;
        bool show;
        int after;
    };
    // The switch moves an object between modes 0 and 2 only. Mode 1 is left alone both ways, while
    // a 2 that was set by hand still drops to 0 when shapes are off.
    const Case kCases[] = {{0, true, 2},  {2, false, 0}, {1, true, 1},
                           {1, false, 1}, {2, true, 2},  {0, false, 0}};
    for (const Case& c : kCases) {
        for (cGameObject* object : {static_cast<cGameObject*>(button), static_cast<cGameObject*>(item)}) {
            object->SetDebugMode(c.before);
            GetObjectManager()->SetShowShapes(c.show);
            // The debug mode follows the switch during a frame, not in SetShowShapes(), so one
            // frame runs before the check.
            script.Step(Out());
            EXPECT_EQ(object->GetDebugMode(), c.after)
                << object->GetName() << " " << c.before << " " << c.show;
        }
    }
}

// Menu items: a click checks the item and unchecks its siblings, the
// selection marks follow; a press that leaves does not check.
TEST_F(ButtonTest, MenuItemsBehaveAsOneRadioGroup) {
    cGameObject* root = GetObjectManager()->GetRoot();
    auto* menu = new cGameObject("menu", root);
    std::vector<cGameMenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new cGameMenuItem("item" + std::to_string(i), menu);
        cMatrix m;
        // The items stand at x = 100, 200 and 300 with bounds of 20 units each way, so they never
        // overlap and (300, 10) misses them all.
        m.SetTranslation(cVector3(100.0f + 100.0f * static_cast<float>(i), 100.0f, 0.0f));
        item->GetTransform().SetLocalMatrix(m);
        item->GetTransform().SetLocalBounds(cBox(cVector3(-20, -20, -20), cVector3(20, 20, 20)));
        // Only the click is noted, together with the name of the object, so hover and press leave
        // no trace in the rows below.
        item->SetEventHandler("on_click", script.Log().NoteObject("click"));
        items.push_back(item);
    }
    // Item 0 marks itself with a child, item 1 with a sibling, item 2 has none.
    auto* own = new cGameObject("selection", items[0]);
    // A mark is found by name: a child called "selection", or a sibling called after the item with
    // "_selection" added.
    auto* sibling = new cGameObject("item1_selection", menu);
    // A sibling that is no menu item is given the attribute too, harmlessly.
    auto* label = new cGameObject("label", menu);
    items[1]->GetProperties().SetByName("checked", "true");
    // Called once the attribute is set and all marks exist, so the first frame can already show
    // item 1 checked and the marks in step with it.
    for (cGameMenuItem* item : items)
        item->OnLoaded();
    UpdateWorldAll(root);
    // The first three letters are the items, "x" for checked, and the last two are the marks of
    // items 0 and 1, capital for visible. "-x-sS" means item 1 is checked and only its mark shows.
    script.SetProbe([&](cEventLog& log) {
        std::string state;
        for (cGameMenuItem* item : items)
            state += item->IsChecked() ? "x" : "-";
        state += std::string(own->IsVisible() ? "S" : "s") + (sibling->IsVisible() ? "S" : "s");
        log.Add(state);
    });
    const sScriptRow kRows[] = {
        {Out(), "-x-sS"},
        {{.x = 100, .y = 100}, "-x-sS"},
        {{.x = 100, .y = 100, .left = true}, "-x-sS"},
        {{.x = 100, .y = 100}, "click:item0 x--Ss"},
        // Pressed on item 2, released outside: nothing changes.
        {{.x = 300, .y = 100, .left = true}, "x--Ss"},
        {{.x = 300, .y = 10, .left = true}, "x--Ss"},
        {{.x = 300, .y = 10}, "x--Ss"},
        // Pressed outside, released over item 2: the release alone clicks.
        {{.x = 300, .y = 10, .left = true}, "x--Ss"},
        {{.x = 300, .y = 100}, "click:item2 --xss"},
        // Clicking the checked item again checks nothing new but still clicks.
        {{.x = 300, .y = 100, .left = true}, "--xss"},
        {{.x = 300, .y = 100}, "click:item2 --xss"},
    };
    script.Expect(kRows, "menu");
    // The unchecking reaches every sibling through this attribute, so even the label ends up
    // holding it. An item that was checked earlier reads "false" after another one is clicked.
    EXPECT_EQ(label->GetProperties().GetByName("menu_select"), "false");
    EXPECT_EQ(items[0]->GetProperties().GetByName("menu_select"), "false");
    EXPECT_EQ(items[2]->GetProperties().GetByName("checked"), "true");
    // Items never take the input: an object after them still gets it.
    auto* after = new cGameObject("after", root);
    after->SetEventHandler("on_input", script.Log().Note("after"));
    script.SetProbe(nullptr);
    EXPECT_EQ(script.Step({.x = 100, .y = 100, .left = true}), "after");
    EXPECT_EQ(script.Step({.x = 100, .y = 100}), "click:item0 after");
}

TEST_F(ButtonTest, TheKeywordsCreateTheirTypes) {
    cFactoryRegistry& registry = GetObjectManager()->GetRegistry();
    // Each type is registered here under the keyword that its GetTypeName() must return, so the
    // loop below checks that both agree.
    registry.AddObjectType<cPictureButton>("button");
    registry.AddObjectType<cApiButton>("api_button");
    registry.AddObjectType<cAnimButton>("anim_button");
    registry.AddObjectType<cTextButton>("button_text");
    registry.AddObjectType<cGameMenuItem>("menu_item");
    for (const char* keyword : {"button", "api_button", "anim_button", "button_text", "menu_item"}) {
        // Created without a parent, so the unique_ptr is the only owner and deletes the object at
        // the end of each pass.
        std::unique_ptr<cGameObject> object(registry.CreateByKeyword(keyword, "x", nullptr));
        ASSERT_NE(object, nullptr) << keyword;
        EXPECT_STREQ(object->GetTypeName(), keyword);
        // Buttons are never merged with their neighbours.
        if (dynamic_cast<cGameButton*>(object.get())) {
            EXPECT_FALSE(object->GetProperties().HasFlag(PF_DEFAULT)) << keyword;
        }
    }
}
