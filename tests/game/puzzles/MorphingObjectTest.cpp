// The morphing object on the bench: its shapes cross-fade in turn out of
// step with other objects, a click on the shape shown or the one fading out
// finds it once (the profile's count grows by one, the object fades away for
// good and the morph window shows the count), and the count a profile has
// saved survives the next build of the object; the morph window closes by
// itself after four seconds or at a click.

#include "game/puzzles/MorphingObject.h"

#include "core/Stream.h"
#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "game/logic/DelayManager.h"
#include "game/puzzles/MorphWindow.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/game/script/PlayedProfileHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MorphingObjectTest : public PuzzleBenchTest {
protected:
    void SetUp() override {
        PuzzleBenchTest::SetUp();
        GetGameStatistics()->SetHost(&m_host);
        m_models.WriteFile("morph_window.rscene",
                           R"(<scene><object name="window"><object name="text"/></object></scene>)");
        GetResourceManager()->AddFile(m_models.Path());
    }
    void TearDown() override {
        GetResourceManager()->RemoveFile(m_models.Path());
        GetGameStatistics()->SetHost(nullptr);
        PuzzleBenchTest::TearDown();
    }

    // An object with shapes at the first button's square, loaded.
    cMorphingObject* MakeObject(int shapes = 3) {
        auto* object = new cMorphingObject("morph", room);
        for (int i = 0; i < shapes; ++i)
            AddPart(object, "shape_" + std::to_string(i), 1);
        object->OnLoaded();
        location->UpdateWorld(true, true);
        return object;
    }
    static float Alpha(cMorphingObject* object, size_t shape) {
        return object->GetNode().GetChild(shape)->GetTransform().GetLocalColor().a;
    }
    int32_t FoundCounter() { return world.profile.GetStatistics().Get(eStatCounter::MorphingFound); }
    std::string FoundVariable() { return world.Peek(cMorphingObject::kFoundVariable); }
    cMorphWindow* Window() {
        return dynamic_cast<cMorphWindow*>(location->GetNode().FindChild(cMorphWindow::kFormName));
    }
    void Run(cMorphingObject* object, float seconds) {
        for (float t = 0.0f; t < seconds; t += kBenchFrameTime) {
            Frame(object, 10, 300, false);
            location->GetDelayManager().Update(kBenchFrameTime);
            if (cMorphWindow* window = Window())
                window->Update(kBenchFrameTime);
        }
    }

    bool m_windowButton = false;

private:
    cPlayedProfileHost m_host;
    cTempFolder m_models;
};

TEST_F(MorphingObjectTest, ABuildFillsTheCountInOnlyWhenTheProfileHasNone) {
    const struct {
        const char* what;
        const char* stored;  // null: never set
        int32_t counter;
        const char* expected;
    } kCases[] = {
        {"a new profile", nullptr, 0, "0"},
        {"a profile whose count was lost", nullptr, 4, "4"},
        {"a loaded game with two found", "2", 2, "2"},
    };
    for (const auto& c : kCases) {
        // The profile is reset in place: the open location holds its record.
        world.profile.GetStatistics() = cStatisticsBlock();
        world.profile.GetVariable(cMorphingObject::kFoundVariable) = c.stored ? c.stored : "";
        for (int32_t i = 0; i < c.counter; ++i)
            world.profile.GetStatistics().Increment(eStatCounter::MorphingFound);
        cMorphingObject* object = MakeObject();
        EXPECT_EQ(FoundVariable(), c.expected) << c.what;
        delete object;
    }
}

TEST_F(MorphingObjectTest, TheShapesCrossFadeInTurnAfterARandomFirstRest) {
    cMorphingObject* object = MakeObject();
    EXPECT_EQ(Alpha(object, 0), 1.0f);
    EXPECT_EQ(Alpha(object, 1), 0.0f);
    EXPECT_EQ(Alpha(object, 2), 0.0f);
    EXPECT_GE(object->GetPauseTimer(), -1.75f);
    EXPECT_LE(object->GetPauseTimer(), 1.75f);

    // The first change comes between 1.75 s and 5.25 s after the first update.
    float first = 0.0f;
    while (object->GetCurrentShape() == 0 && first < 6.0f) {
        Frame(object, 10, 300, false);
        first += kBenchFrameTime;
    }
    EXPECT_EQ(object->GetCurrentShape(), 1u);
    EXPECT_GE(first, 1.75f - kBenchFrameTime);
    EXPECT_LE(first, 5.25f + kBenchFrameTime);

    // Half way through the cross-fade, then at its end.
    Run(object, 0.5f);
    EXPECT_NEAR(Alpha(object, 0), 0.5f, 0.05f);
    EXPECT_NEAR(Alpha(object, 1), 0.5f, 0.05f);
    // The track shows each frame's pose before moving on: one frame more.
    Run(object, 0.5f + kBenchFrameTime);
    EXPECT_EQ(Alpha(object, 0), 0.0f);
    EXPECT_EQ(Alpha(object, 1), 1.0f);

    // The next comes 3.5 s after the fade ended, and the last shape leads
    // back to the first.
    Run(object, 3.4f);
    EXPECT_EQ(object->GetCurrentShape(), 1u);
    Run(object, 0.2f);
    EXPECT_EQ(object->GetCurrentShape(), 2u);
    Run(object, 4.6f);
    EXPECT_EQ(object->GetCurrentShape(), 0u);
}

TEST_F(MorphingObjectTest, AClickFindsItOnceCountsItAndShowsTheCount) {
    cMorphingObject* object = MakeObject();
    EXPECT_EQ(FoundVariable(), "0");
    Frame(object, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "finger");
    ClickPart(object, 1);

    EXPECT_TRUE(object->IsFound());
    EXPECT_FALSE(object->IsClickEnabled());
    EXPECT_EQ(FoundCounter(), 1);
    EXPECT_EQ(FoundVariable(), "1");
    EXPECT_TRUE(location->GetDelayManager().IsFadingOut(object));
    cMorphWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetFoundCount(), 1);
    EXPECT_TRUE(window->IsOpen());
    const std::string text = window->GetNode().FindByPath("window/text")->GetProperties().GetByName("text");
    EXPECT_NE(text.find(" 1 "), std::string::npos) << text;
    EXPECT_NE(text.find(" 36 "), std::string::npos) << text;

    // The fade ends recorded: the next build of the place keeps it hidden.
    Run(object, 1.0f);
    const std::vector<cRecordCommand>& log = Record().m_commands;
    const bool hidden = std::any_of(log.begin(), log.end(), [](const cRecordCommand& command) {
        return command.m_object.ends_with("morph") && command.m_code == eRecordCode::Visible &&
               !command.m_arguments.empty() && command.m_arguments[0] == "false";
    });
    EXPECT_TRUE(hidden) << LastCommands(log.size());
    // A second click finds nothing more.
    ClickPart(object, 1);
    EXPECT_EQ(FoundCounter(), 1);
    EXPECT_EQ(FoundVariable(), "1");
}

TEST_F(MorphingObjectTest, TheShapeStillFadingOutCanBeFound) {
    cMorphingObject* object = MakeObject(2);
    // The first shape is moved aside, so only the previous shape's square
    // is under the pointer once the shapes have changed.
    while (object->GetCurrentShape() == 0)
        Frame(object, 10, 300, false);
    cMatrix aside = cMatrix::Identity();
    aside.SetTranslation(cVector3(0.0f, 500.0f, 0.0f));
    object->GetNode().GetChild(1)->GetTransform().SetLocalMatrix(aside);
    location->UpdateWorld(true, true);
    ClickPart(object, 1);
    EXPECT_TRUE(object->IsFound());
    EXPECT_EQ(FoundCounter(), 1);
}

TEST_F(MorphingObjectTest, TheCountSurvivesASaveAndALoad) {
    cMorphingObject* object = MakeObject();
    ClickPart(object, 1);
    ASSERT_EQ(FoundVariable(), "1");
    cMemoryStream saved;
    ASSERT_TRUE(world.profile.Write(saved));
    delete object;

    // The player loads the game: the place closes, a fresh profile is read
    // back, and the place with its morphing object is built anew.
    delete location;
    location = nullptr;
    world.profile = cGameProfile();
    saved.Seek(0, eSeekOrigin::Start);
    ASSERT_TRUE(world.profile.Read(saved, 1));
    OpenLocation();
    object = MakeObject();
    EXPECT_EQ(FoundVariable(), "1");
    EXPECT_EQ(FoundCounter(), 1);
    // The next find counts on from there.
    ClickPart(object, 1);
    EXPECT_EQ(FoundVariable(), "2");
    EXPECT_EQ(FoundCounter(), 2);
}

TEST_F(MorphingObjectTest, TheWindowClosesAfterFourSecondsOrAtAClick) {
    cMorphingObject* object = MakeObject();
    ClickPart(object, 1);
    cMorphWindow* window = Window();
    ASSERT_NE(window, nullptr);
    Run(object, 0.5f);
    ASSERT_EQ(window->GetState(), gfsWorking);
    Run(object, 3.4f);
    EXPECT_EQ(window->GetState(), gfsWorking);
    Run(object, 0.2f);
    EXPECT_FALSE(window->GetState() == gfsWorking);

    // Shown again for a count, then a click closes it at once.
    cMorphWindow::ShowCount(location, 5);
    Run(object, 0.5f);
    ASSERT_EQ(window->GetState(), gfsWorking);
    EXPECT_EQ(window->GetFoundCount(), 5);
    FeedPointerFrame(10, 300, true, m_windowButton, kBenchFrameTime);
    window->HandleInput();
    EXPECT_EQ(window->GetState(), gfsDisappear);
    FeedPointerFrame(10, 300, false, m_windowButton, kBenchFrameTime);
}

// The total is the content's own when its texts give a whole number above
// 0 (the demo hides three), else the full game's 36.
TEST_F(MorphingObjectTest, TheWindowCountsOutOfTheTotalTheContentGives) {
    struct sCase {
        const char* total;  // null: no "morph_total" text
        const char* expected;
    };
    const sCase kCases[] = {{"3", "1 of 3 found"},  {"12", "1 of 12 found"}, {nullptr, "1 of 36 found"},
                            {"0", "1 of 36 found"}, {"-3", "1 of 36 found"}, {"three", "1 of 36 found"},
                            {"3 ", "1 of 36 found"}};
    for (const sCase& c : kCases) {
        std::string phrases =
            R"(<phrase name="morph_text_1" text=""/><phrase name="morph_text_2" text="of"/>)"
            R"(<phrase name="morph_text_3" text="found"/>)";
        if (c.total)
            phrases += std::string(R"(<phrase name="morph_total" text=")") + c.total + "\"/>";
        const std::string xml = "<root><group><texts name=\"texts\"><group><group>" + phrases +
                                "</group></group></texts></group></root>";
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), "texts.xml"));
        GetTextManager()->Clear();
        ASSERT_TRUE(GetTextManager()->Load(&document.GetRoot(), ""));
        EXPECT_EQ(WideToUtf8String(cMorphWindow::BuildText(1)), std::string(" ") + c.expected)
            << (c.total ? c.total : "(none)");
    }
    GetTextManager()->Clear();
}

}  // namespace
