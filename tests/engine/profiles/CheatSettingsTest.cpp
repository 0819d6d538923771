/*
 * Checks the cheat mode switch: the notice it shows, the console word that turns it on, the slides
 * it recognises and the object that fires their events. The settings, the configuration and the
 * object manager are singletons shared by the whole process, so the fixture deletes them after
 * each test. Slides are fed to UpdateGesture frame by frame, as press, hold and release, and the
 * answer comes with the release. State kept between slides, such as the display of shapes, makes
 * the order of some cases matter.
 */
#include "engine/profiles/CheatSettings.h"

#include "core/TextConvert.h"
#include "engine/profiles/PlayerNotice.h"
#include "engine/resources/Config.h"
#include "engine/scene/ObjectManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// TearDown leaves alone what was not created, so it can run twice in a row. The console word test
// relies on that: it calls TearDown after each case, and the framework calls it once more at the
// end.
class CheatSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (cCheatSettings::IsCreated())
            delete cCheatSettings::Instance();
        if (cConfig::IsCreated())
            delete cConfig::Instance();
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
    }
};

// At file scope because RecordCheatNotice is a plain function with no state of its own; the test
// empties it before use.
std::vector<std::u16string> g_cheatNotices;

// Title and text are joined, so one comparison checks both. The true answer tells the caller that
// the notice was shown.
bool RecordCheatNotice(const std::u16string& title, const std::u16string& text) {
    g_cheatNotices.push_back(title + u" / " + text);
    return true;
}

// The switch is announced as a player notice (the OK box in the game); a
// quiet switch shows none.
TEST_F(CheatSettingsTest, TheCheatModeIsAnnouncedAsAPlayerNotice) {
    g_cheatNotices.clear();
    SetPlayerNoticeShower(RecordCheatNotice);
    // The second argument decides whether the switch is announced. The quiet call in the middle
    // has already turned the mode off, yet the third call, off again, still gives its notice, so
    // two texts are expected from three calls.
    GetCheatSettings()->SetCheatMode(true, true, false);
    GetCheatSettings()->SetCheatMode(false, false, false);
    GetCheatSettings()->SetCheatMode(false, true, false);
    SetPlayerNoticeShower(nullptr);
    EXPECT_EQ(g_cheatNotices, (std::vector<std::u16string>{u"Cheats / Cheat mode enabled.",
                                                           u"Cheats / Cheat mode disabled."}));
}

TEST_F(CheatSettingsTest, TheConsoleWordTurnsDeveloperModeOnAndIsNeverLogged) {
    struct Case {
        const char* setting;  // null: the default word
        const char16_t* typed;
        bool accepted;
    };
    const Case kCases[] = {
        {nullptr, u"walnut", true},      {nullptr, u"/walnut", true},  // the console's leading character
        {nullptr, u"Lanterns", false},                                 // exact case
        {nullptr, u"walnut!", false},    {nullptr, u"", false},
        {"harbours", u"harbours", true}, {"harbours", u"walnut", false},  // the setting replaces the default
        {"", u"walnut", true},  // an empty setting keeps the default
    };
    for (const Case& c : kCases) {
        // Null leaves the setting out of the configuration altogether, which is a different case
        // from storing an empty text.
        if (c.setting)
            GetConfig()->SetText(cCheatSettings::kConsoleWordSetting, c.setting);
        cLogCapture log;
        cCheatSettings* settings = GetCheatSettings();
        EXPECT_EQ(settings->EnterConsoleWord(c.typed), c.accepted) << c.setting;
        EXPECT_EQ(settings->IsCheatMode(), c.accepted);
        // Turned on by the word: no gesture object.
        EXPECT_EQ(settings->GetGestureObject(), nullptr);
        // An attempt leaves its line in the log whether it was accepted or not; the loop below
        // checks that the word itself is not in it.
        EXPECT_TRUE(log.Contains("Word: "));
        const std::string typed = WideToUtf8(c.typed);
        // The fixed words are looked for in every case, so typing one word must not log another,
        // such as the default. The typed text is checked as well, which covers wrong guesses like
        // "walnut!".
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find("lantern"), std::string::npos) << line;
            EXPECT_EQ(line.find("harbour"), std::string::npos) << line;
            EXPECT_EQ(line.find("walnut"), std::string::npos) << line;
            // An empty text is found at position 0 of every line, so the check would fail for the
            // case that types nothing.
            if (!typed.empty()) {
                EXPECT_EQ(line.find(typed), std::string::npos) << line;
            }
        }
        // Deletes the settings and the configuration, so neither the mode nor the stored word of
        // this case reaches the next one.
        TearDown();
    }
}

// The "cheats" button's own test is with the main menu (GameMainMenuTest):
// it clicks the button.

TEST_F(CheatSettingsTest, AGestureObjectTheTreeDeletesIsForgotten) {
    cCheatSettings* settings = GetCheatSettings();
    // The third argument asks for the gesture object; the tests that pass false work without one.
    settings->SetCheatMode(true, false, true);
    GetObjectManager()->Update(0.0f);
    ASSERT_NE(settings->GetGestureObject(), nullptr);
    // DeleteLater only asks for the deletion, which the next Update carries out. After that the
    // settings must answer null and not keep a pointer to the deleted object.
    settings->GetGestureObject()->DeleteLater();
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(settings->GetGestureObject(), nullptr);
    // Switching off or on again touches no deleted object.
    settings->SetCheatMode(false, false, true);
    // Switching on again makes a new object, and it is there at once, before the next Update.
    settings->SetCheatMode(true, false, true);
    EXPECT_NE(settings->GetGestureObject(), nullptr);
    GetObjectManager()->Update(0.0f);
}

// A press at `from`, a held frame, and the release at `to`.
int Drag(cCheatSettings& settings, cVector3 from, cVector3 to, bool ctrl, bool& multiTouch) {
    multiTouch = false;
    sGestureInput frame;
    frame.ctrl = ctrl;
    frame.pointer = from;
    frame.down = true;
    EXPECT_EQ(settings.UpdateGesture(frame, multiTouch), kGestureNone);
    // The first frame had down without wasDown, which starts the press. With both set the press is
    // merely held, and the last frame, wasDown without down, is the release that gives the kind of
    // slide.
    frame.wasDown = true;
    frame.pointer = to;
    EXPECT_EQ(settings.UpdateGesture(frame, multiTouch), kGestureNone);
    frame.down = false;
    return settings.UpdateGesture(frame, multiTouch);
}

TEST_F(CheatSettingsTest, SlidesLongerThanAHundredUnitsAreClassifiedByTheirLongerSide) {
    struct Case {
        const char* what;
        cVector3 to;
        bool ctrl;
        int kind;
        bool multiTouch;
        bool shapes;
    };
    // The vertical side wins a tie, so {120, 120} is up, and {10, -150} is down because 150 is
    // longer than 10 and y is negative. The order of the rows matters: the first slide up with
    // Ctrl turns the shapes on, the second turns them off, and the slide right with Ctrl leaves
    // them as they are.
    const Case kCases[] = {
        {"exactly 100 to the right", {100, 0, 0}, false, kGestureNone, false, false},
        {"150 to the right", {150, 0, 0}, false, kGestureRight, false, false},
        {"150 to the left", {-150, 0, 0}, false, kGestureLeft, false, false},
        {"diagonal, equal sides", {120, 120, 0}, false, kGestureUp, false, false},
        {"150 down", {10, -150, 0}, false, kGestureDown, false, false},
        {"up with Ctrl", {0, 150, 0}, true, kGestureUp, true, true},
        {"up with Ctrl again", {0, 150, 0}, true, kGestureUp, true, false},
        {"right with Ctrl", {150, 0, 0}, true, kGestureRight, true, false},
    };
    cCheatSettings* settings = GetCheatSettings();
    // One switch serves the whole table, so what a slide changes is carried over to the next row.
    settings->SetCheatMode(true, false, false);
    for (const Case& c : kCases) {
        bool multiTouch = false;
        EXPECT_EQ(Drag(*settings, {0, 0, 0}, c.to, c.ctrl, multiTouch), c.kind) << c.what;
        EXPECT_EQ(multiTouch, c.multiTouch) << c.what;
        EXPECT_EQ(GetObjectManager()->GetShowShapes(), c.shapes) << c.what;
    }
    // Off: no gesture at all.
    settings->SetCheatMode(false, false, false);
    bool multiTouch = false;
    EXPECT_EQ(Drag(*settings, {0, 0, 0}, {150, 0, 0}, false, multiTouch), kGestureNone);
}

TEST_F(CheatSettingsTest, SwitchingOffEndsAGestureUnderWay) {
    cCheatSettings* settings = GetCheatSettings();
    settings->SetCheatMode(true, false, false);
    // Pressed with Ctrl held: a multi-touch gesture starts at 500.
    sGestureInput frame;
    frame.down = true;
    frame.ctrl = true;
    frame.pointer = {500, 0, 0};
    bool multiTouch = false;
    EXPECT_EQ(settings->UpdateGesture(frame, multiTouch), kGestureNone);
    // The press is never released: switching off has to drop it, along with its start and its
    // multi-touch state.
    settings->SetCheatMode(false, false, false);
    settings->SetCheatMode(true, false, false);
    // A plain slide afterwards is its own: not multi-touch, measured from
    // its own start.
    EXPECT_EQ(Drag(*settings, {0, 0, 0}, {150, 0, 0}, false, multiTouch), kGestureRight);
    EXPECT_FALSE(multiTouch);
}

TEST_F(CheatSettingsTest, TheGestureObjectFiresTheSlideEvents) {
    auto* manager = new cCheatManager();
    std::vector<std::string> fired;
    for (const char* name :
         {"on_multy_touch", "on_slide_left", "on_slide_right", "on_slide_up", "on_slide_down"})
        manager->SetEventHandler(name, MakeDelegate([&fired, name](cGameObject*) {
                                     fired.push_back(name);
                                     return true;
                                 }));
    manager->FireGesture(kGestureRight, false);
    // With the multi-touch flag two events are fired, "on_multy_touch" before the slide's own. No
    // gesture without the flag fires nothing, so three calls give three names.
    manager->FireGesture(kGestureUp, true);
    manager->FireGesture(kGestureNone, false);
    EXPECT_EQ(fired, (std::vector<std::string>{"on_slide_right", "on_multy_touch", "on_slide_up"}));
    GetObjectManager()->Update(0.0f);
}

}  // namespace
