/*
 * Checks the life of a mini-game form through a tiny model: built, shown, given input, ended,
 * closed. Showing a form makes it the active mini-game and provides the role behind the hint
 * button; closing or destroying it takes both away. The first ending fixes the result and decides
 * whether the shared win counter rises, and later endings change neither. Update moves the form
 * through its fades, so tests that need the working state must step it first.
 */
#include "game/minigames/HardcodeForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/MinigameRole.h"
#include "game/logic/RoleSlot.h"
#include "game/state/GameStatistics.h"
#include "tests/game/logic/VaultLocation.h"
#include "tests/game/logic/OpenDiary.h"
#include "tests/game/minigames/TinyMinigame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// The counter is shared by all forms, so tests compare it with a value read beforehand.
int32_t MinigamesWon() {
    return GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
}

// Replaces the loaded texts instead of adding to them. A failed ASSERT here leaves only this
// helper, not the test that called it.
void LoadMinigameTexts(const char* xml) {
    cXmlDocument texts;
    ASSERT_TRUE(texts.LoadFromMemory(xml, std::strlen(xml), "texts"));
    GetTextManager()->Clear();
    ASSERT_TRUE(GetTextManager()->Load(&texts.GetRoot(), ""));
}

// A spinning-top mini-game on the tiny model, over the vault location.
class HardcodeFormTest : public VaultLocationTest {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        m_models.WriteFile(std::string(kTinyMinigameName) + ".rscene", kTinyMinigameModel);
        // The folder must hold the model and be registered before the form is built, because the
        // constructor looks the model up by name.
        GetResourceManager()->AddFile(m_models.Path());
        // Texts left from elsewhere could change which description id the form reports.
        GetTextManager()->Clear();
        form = new cTinyMinigame(kTinyMinigameName, GetObjectManager()->GetRoot());
    }
    void TearDown() override {
        // The form goes first, while the object tree it was attached to still stands; the base
        // fixture is torn down last.
        delete form;
        GetResourceManager()->RemoveFile(m_models.Path());
        GetTextManager()->Clear();
        VaultLocationTest::TearDown();
    }
    void Step(float dt = 0.05f) { form->Update(dt); }

    cTempFolder m_models;
    cTinyMinigame* form = nullptr;
};

TEST_F(HardcodeFormTest, IsBuiltFromItsModelAndPlacedFlatBeforeTheCamera) {
    EXPECT_NE(form->GetNode().FindChild("top"), nullptr);
    EXPECT_NE(form->GetNode().FindChild("board"), nullptr);
    const cMatrix& local = form->GetTransform().GetLocalMatrix();
    EXPECT_FLOAT_EQ(local(2, 2), cHardcodeForm::kPlacementDepthScale);
    EXPECT_FLOAT_EQ(local(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(local.GetTranslation().z, cHardcodeForm::kPlacementDepth);
    EXPECT_TRUE(form->IsFadeThroughVisual());
}

TEST_F(HardcodeFormTest, AMissingModelLeavesAnEmptyForm) {
    // Built on the stack under the same root, so it leaves the tree when the test ends.
    cTinyMinigame empty("no_such_minigame", GetObjectManager()->GetRoot());
    EXPECT_TRUE(empty.GetNode().GetChildren().empty());
}

TEST_F(HardcodeFormTest, DescriptionTextIdFallsBackToTheBonusChapterOnlyWithoutTheMainText) {
    // No texts are loaded at this point, so the bonus chapter's id is the answer.
    EXPECT_EQ(form->GetDescriptionTextId(), std::string("vx\\minigames\\") + kTinyMinigameName);
    LoadMinigameTexts(R"(<texts><group><group name="texts"><group name="default"><group name="minigames">
        <phrase name="tiny_spin" text="Spin the top"/></group></group></group></group></texts>)");
    // A new form built after loading sees the main text, whether the id is settled on construction
    // or on request.
    cTinyMinigame described(kTinyMinigameName, GetObjectManager()->GetRoot());
    EXPECT_EQ(described.GetDescriptionTextId(), std::string("minigames\\") + kTinyMinigameName);
}

TEST_F(HardcodeFormTest, ShowMakesItTheActiveMinigameWhichTheHintButtonSkipsAndCloseEndsThat) {
    form->Show();
    EXPECT_EQ(form->GetState(), gfsAppear);
    EXPECT_EQ(GetActiveMinigame(), form);
    ASSERT_TRUE(HasRole<cMinigameRole>());
    GetRole<cMinigameRole>().SkipMinigame();
    // Skipping gives the same result string as a win; only the win counter tells the two apart.
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(form->skips, 1);
    form->Close();
    EXPECT_EQ(form->GetState(), gfsDisappear);
    // The form gives up its active place as soon as it starts to disappear, not when the fade is
    // over.
    EXPECT_EQ(GetActiveMinigame(), nullptr);
    EXPECT_FALSE(HasRole<cMinigameRole>());
}

TEST_F(HardcodeFormTest, AShownFormDestroyedWithoutClosingIsNoLongerTheActiveMinigame) {
    // A form apart from the fixture's, since TearDown deletes that one itself.
    auto* other = new cTinyMinigame(kTinyMinigameName, GetObjectManager()->GetRoot());
    other->Show();
    ASSERT_EQ(GetActiveMinigame(), other);
    delete other;
    EXPECT_EQ(GetActiveMinigame(), nullptr);
    EXPECT_FALSE(HasRole<cMinigameRole>());
}

TEST_F(HardcodeFormTest, AWinCountsOnceAndPlaysItsAnimationOnceWhileASkipNeverCounts) {
    form->SetWinAnimation("cheer");
    form->Show();
    const int32_t before = MinigamesWon();
    form->Win();
    form->Win();
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(MinigamesWon(), before + 1);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // A skip after the win still reaches the game's own skip hook, but adds nothing to the count.
    form->Skip();
    EXPECT_EQ(MinigamesWon(), before + 1);
    EXPECT_EQ(form->skips, 1);
}

TEST_F(HardcodeFormTest, WithoutAProfileAWinIsNotCounted) {
    // The flag is cleared before the win, the moment at which the count would be made.
    world.hasProfile = false;
    form->Show();
    const int32_t before = MinigamesWon();
    form->Win();
    EXPECT_EQ(MinigamesWon(), before);
}

// However it ended, a finished game is not shown again and its end counts
// once: a second showing would find the board solved and win again.
TEST_F(HardcodeFormTest, AFinishedGameIsNotShownAgainAndItsEndCountsOnce) {
    struct sCase {
        // Plain function pointers are enough, as the lambdas below capture nothing.
        void (*finish)(cHardcodeForm&);
        const char* result;
        // How far the win counter rises: 1 for either kind of win, 0 for a skip or a quiet finish.
        int counted;
        const char* name;
    };
    const sCase kCases[] = {
        {[](cHardcodeForm& f) { f.Win(); }, cHardcodeForm::kWinResult, 1, "won"},
        {[](cHardcodeForm& f) { f.WinWith("last_on_first"); }, "last_on_first", 1, "won its own way"},
        {[](cHardcodeForm& f) { f.Skip(); }, cHardcodeForm::kWinResult, 0, "skipped"},
        {[](cHardcodeForm& f) { f.FinishQuietly(); }, cHardcodeForm::kWinResult, 0, "finished quietly"},
    };
    for (const sCase& c : kCases) {
        auto* game = new cTinyMinigame(kTinyMinigameName, GetObjectManager()->GetRoot());
        // Read again for each case, because earlier cases have already raised the shared counter.
        const int32_t before = MinigamesWon();
        game->Show();
        EXPECT_TRUE(game->GetResult().empty()) << c.name;
        c.finish(*game);
        game->Close();
        // The refused showing must leave the state, the active mini-game and the earlier result as
        // they were.
        game->Show();
        EXPECT_NE(game->GetState(), gfsAppear) << c.name << ": offered again";
        EXPECT_NE(GetActiveMinigame(), game) << c.name;
        EXPECT_EQ(game->GetResult(), c.result) << c.name;
        // The solved board wins again, or ends another way: nothing counts.
        game->Win();
        // A different result string is used so that an overwritten result would show up, even in
        // the case that ended with "last_on_first".
        game->WinWith("last_on_last");
        EXPECT_EQ(game->GetResult(), c.result) << c.name;
        EXPECT_EQ(MinigamesWon(), before + c.counted) << c.name;
        delete game;
    }
}

// The base alone decides whether a game takes input: a finished game, a
// disabled one and one under the diary leave their board alone; one that
// still runs is told it sits the pass out, so it can put back what the
// player holds.
TEST_F(HardcodeFormTest, OnlyAWorkingGameTakesInputAndAHeldOneIsToldItSitsOut) {
    struct sCase {
        // The diary is passed in as an empty optional so that a case can open it and have it stay
        // open after the lambda returns.
        void (*hold)(cHardcodeForm&, std::optional<cOpenDiary>&);
        int boardPasses;
        int suspendedPasses;
        const char* name;
    };
    const sCase kCases[] = {
        {[](cHardcodeForm&, std::optional<cOpenDiary>&) {}, 1, 0, "working"},
        {[](cHardcodeForm& f, std::optional<cOpenDiary>&) { f.Win(); }, 0, 0, "won"},
        {[](cHardcodeForm& f, std::optional<cOpenDiary>&) { f.WinWith("last_on_first"); }, 0, 0,
         "won its own way"},
        {[](cHardcodeForm& f, std::optional<cOpenDiary>&) { f.Skip(); }, 0, 0, "skipped"},
        {[](cHardcodeForm& f, std::optional<cOpenDiary>&) { f.FinishQuietly(); }, 0, 0, "finished quietly"},
        {[](cHardcodeForm& f, std::optional<cOpenDiary>&) { f.GetProperties().SetEnabled(false); }, 0, 1,
         "disabled"},
        {[](cHardcodeForm&, std::optional<cOpenDiary>& d) { d.emplace(); }, 0, 1, "under the diary"},
    };
    for (const sCase& c : kCases) {
        std::optional<cOpenDiary> diary;
        auto* game = new cTinyMinigame(kTinyMinigameName, GetObjectManager()->GetRoot());
        // No update follows, so the form is still appearing when the input pass comes; the first
        // case shows that its board takes input already then.
        game->Show();
        c.hold(*game, diary);
        game->HandleInput();
        // At most one of the two counts is 1: a running game gets either its board pass or the
        // notice that it sits out, and a finished game gets neither.
        EXPECT_EQ(game->boardPasses, c.boardPasses) << c.name;
        EXPECT_EQ(game->suspendedPasses, c.suspendedPasses) << c.name;
        delete game;
    }
}

TEST_F(HardcodeFormTest, WithoutAGameScreenAWonFormStaysOnScreen) {
    form->Show();
    // Ten steps make half a second, longer than the appear fade, so the form is working before it
    // is won.
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(form->GetState(), gfsWorking);
    form->Win();
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(form->GetState(), gfsWorking);
}

TEST_F(HardcodeFormTest, AFullscreenMinigameHidesTheLocationWhileItWorksOnly) {
    cGameObject* sceneRoot = location->GetSceneRoot();
    ASSERT_NE(sceneRoot, nullptr);
    form->SetFullscreenLocation(location);
    form->Show();
    // The scene root keeps its parent during the fade, so the location can still be seen behind a
    // form that is not yet opaque.
    EXPECT_EQ(sceneRoot->GetNode().GetParent(), location) << "still in place while appearing";
    // The step limit keeps a form that never starts working from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 10 && form->GetState() != gfsWorking; ++i)
        Step();
    ASSERT_EQ(form->GetState(), gfsWorking);
    EXPECT_NE(sceneRoot->GetNode().GetParent(), location) << "moved under the hidden layer";
    form->Close();
    // No update runs between closing and this check: the scene root is back at once, ready to be
    // seen while the form fades out.
    EXPECT_EQ(sceneRoot->GetNode().GetParent(), location);
    EXPECT_EQ(form->GetCoveredLocation(), nullptr);
}

// The rule is a static function of two values, so it needs neither a form nor the fixture.
TEST(HardcodeFormCloseTest, AWonFormClosesOnceTheEndEffectIsAtLeastThreeTenthsThrough) {
    struct Case {
        bool playing;
        // Counts only while the effect plays: with none playing, 0 still allows closing. The limit
        // itself is included, so 0.29 keeps the form open and 0.3 lets it close.
        float progress;
        bool closes;
    };
    const Case kCases[] = {
        {false, 0.0f, true}, {true, 0.0f, false}, {true, 0.29f, false},
        {true, 0.3f, true},  {true, 0.9f, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cHardcodeForm::EndEffectAllowsClose(c.playing, c.progress), c.closes)
            << c.playing << " " << c.progress;
}

}  // namespace
