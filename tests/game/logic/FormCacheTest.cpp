/*
 * Checks how the form cache makes, shows and forgets pop-up, effect and mini-game forms. A
 * counting factory stands in for the screens layer: it makes plain forms and keeps count of what
 * was asked of it, so a test can tell a cached form from a new one. The fixture installs that
 * factory and a screen flow role, which supplies the location the forms hang under and counts the
 * tooltip clears. Both are reached through global hooks, so they are installed before each test
 * and taken out after it.
 */
#include "game/logic/FormCache.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/MusicTestOutput.h"
#include "tests/game/logic/VaultLocation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The screens layer's forms, as far as the cache sees them: plain forms
// made under the parent it names; "unknown" mini-games have no form.
class cCountingFactory : public cFormCacheFactory {
public:
    // The kind goes into the counting key but not into the form's name, so a pop-up and an effect
    // with the same name are counted apart.
    cGameForm* CreatePopupForm(const std::string& name, cGameObject* parent) override {
        return Make("popup " + name, name, parent);
    }
    cGameForm* CreateEffectForm(const std::string& name, cGameObject* parent) override {
        return Make("effect " + name, name, parent);
    }
    cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) override {
        if (name == "unknown") {
            // Counted before the null return, so a test can see whether the cache asks again after
            // getting no form.
            ++made["minigame unknown"];
            return nullptr;
        }
        return Make("minigame " + name, name, parent);
    }
    // Only the name is kept. The multiset holds repeats, so a second release of the same effect
    // would show up in its size.
    void ReleaseEffectResources(cGameForm& form) override { released.insert(form.GetName()); }

    std::map<std::string, int> made;
    std::multiset<std::string> released;

private:
    cGameForm* Make(const std::string& key, const std::string& name, cGameObject* parent) {
        ++made[key];
        return new cGameForm(name, parent);
    }
};

// The part of the screen flow that the cache uses here: where new forms go and the clearing of the
// tooltip.
class cTooltipScreenFlow : public cScreenFlowRole {
public:
    cLocationForm* GetTopLocation() override { return location; }
    void ClearTooltip() override { ++tooltipClears; }
    cLocationForm* location = nullptr;
    int tooltipClears = 0;
};

class FormCacheTest : public VaultLocationTest {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        // The location exists only after the base SetUp, and the role must know it before a test
        // makes its first form.
        roles.location = location;
        InstallRole<cScreenFlowRole>(&roles);
        SetFormCacheFactory(&factory);
    }
    void TearDown() override {
        // Takes the global hooks out before the base class tears down, as both point at members of
        // this fixture.
        SetFormCacheFactory(nullptr);
        UninstallRole<cScreenFlowRole>(&roles);
        VaultLocationTest::TearDown();
    }

    sTimedPlayerScope players;
    cTooltipScreenFlow roles;
    cCountingFactory factory;
};

TEST_F(FormCacheTest, EachFormIsMadeOnceUnderTheCurrentLocation) {
    // The argument is the game music manager; these tests pass null because they don't look at the
    // music.
    cFormCache cache(nullptr);
    cache.CreatePopupForm("comics_1");
    cache.CreatePopupForm("comics_1");
    cache.CreateEffectForm("sparkle");
    cache.CreateEffectForm("sparkle");
    EXPECT_EQ(factory.made["popup comics_1"], 1);
    EXPECT_EQ(factory.made["effect sparkle"], 1);

    cGameForm* popup = cache.ShowPopupForm("comics_1");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), location);
    EXPECT_EQ(popup->GetState(), gfsAppear);
    // A second show hands back the same form, and still clears the tooltip, hence the count of 2
    // below.
    EXPECT_EQ(cache.ShowPopupForm("comics_1"), popup);
    EXPECT_EQ(roles.tooltipClears, 2);

    cGameForm* game = cache.GetMinigameForm("pipes");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(cache.GetMinigameForm("pipes"), game);
    EXPECT_EQ(factory.made["minigame pipes"], 1);
}

TEST_F(FormCacheTest, ShowingAFormThatWasNeverMadeShowsNothing) {
    cFormCache cache(nullptr);
    cache.CreateEffectForm("sparkle");
    EXPECT_EQ(cache.ShowPopupForm("sparkle"), nullptr) << "the kinds keep apart";
    EXPECT_EQ(cache.ShowEffectForm("comics_1"), nullptr);
    EXPECT_EQ(cache.ShowPopupForm("comics_1"), nullptr);
}

// The null answer is remembered like a form, otherwise each request would go to the factory again.
TEST_F(FormCacheTest, AMinigameWithoutFormIsAskedForOnce) {
    cFormCache cache(nullptr);
    EXPECT_EQ(cache.GetMinigameForm("unknown"), nullptr);
    EXPECT_EQ(cache.GetMinigameForm("unknown"), nullptr);
    EXPECT_EQ(factory.made["minigame unknown"], 1);
}

TEST_F(FormCacheTest, OnlyAnEffectOtherThanTheCompletionEffectsReleasesTheEffectsOnce) {
    cFormCache cache(nullptr);
    for (const char* name : {"level_complete_sfx", "ispy_complete", "minigame_effect", "sparkle", "smoke"})
        cache.CreateEffectForm(name);
    struct sRow {
        const char* shown;
        size_t releases;
    };
    // The rows share one cache and build on each other. The three completion effects release
    // nothing, "sparkle" releases all five forms, and "smoke" finds them already released, so the
    // total stays 5.
    const sRow kRows[] = {
        {"level_complete_sfx", 0},
        {"ispy_complete", 0},
        {"minigame_effect", 0},
        {"sparkle", 5},  // every effect form, once
        {"smoke", 5},
    };
    for (const sRow& row : kRows) {
        EXPECT_NE(cache.ShowEffectForm(row.shown), nullptr) << row.shown;
        EXPECT_EQ(factory.released.size(), row.releases) << row.shown;
    }
    EXPECT_EQ(factory.released.count("smoke"), 1u);
    EXPECT_TRUE(cache.AreEffectsReleased());
}

TEST_F(FormCacheTest, AnEffectPausesTheGameMusicAndResumeGameMusicBringsItBack) {
    cRecordingMusicOutput output;
    // Declared outside the inner block so that it outlives the cache that holds a pointer to it.
    GameMusicManager music(GameMusicManager::kObjectName, nullptr, &output);
    {
        cFormCache cache(&music);
        cache.CreateEffectForm("sparkle");
        cache.ShowEffectForm("sparkle");
        EXPECT_TRUE(music.IsPaused());
        ResumeGameMusic();
        EXPECT_FALSE(music.IsPaused());
        // Also when the effect was never made: the request alone pauses.
        cache.ShowEffectForm("missing");
        EXPECT_TRUE(music.IsPaused());
    }
    // The last show left the music paused and the cache is gone, so the music is resumed directly.
    // The free function must then do nothing.
    music.Resume();
    ResumeGameMusic();
    EXPECT_FALSE(music.IsPaused()) << "no cache, no game: nothing to resume";
}

TEST_F(FormCacheTest, MinigamesAreOpenWhileAppearingOrWorkingAndCanBeHidden) {
    cFormCache cache(nullptr);
    cGameForm* game = cache.GetMinigameForm("pipes");
    // Puts a remembered null among the mini-games, which IsMinigameOpen and HideMinigames have to
    // skip.
    cache.GetMinigameForm("unknown");
    EXPECT_FALSE(cache.IsMinigameOpen());
    game->Show();
    EXPECT_TRUE(cache.IsMinigameOpen());
    game->SelectState(gfsWorking);
    EXPECT_TRUE(cache.IsMinigameOpen());
    // A form on its way out no longer counts as open, although it has not closed yet.
    game->SelectState(gfsDisappear);
    EXPECT_FALSE(cache.IsMinigameOpen());
    game->Show();
    cache.HideMinigames();
    EXPECT_FALSE(game->IsVisible());

    // Clear forgets the forms, so the next request for the same name goes back to the factory.
    cache.Clear();
    EXPECT_FALSE(cache.IsMinigameOpen());
    EXPECT_NE(cache.GetMinigameForm("pipes"), game) << "made anew after a location switch";
}

TEST_F(FormCacheTest, WithoutAFactoryNothingIsMade) {
    // Undoes the installation from SetUp. The empty count at the end confirms that the cache
    // didn't reach the old factory.
    SetFormCacheFactory(nullptr);
    cFormCache cache(nullptr);
    cache.CreatePopupForm("comics_1");
    EXPECT_EQ(cache.ShowPopupForm("comics_1"), nullptr);
    EXPECT_EQ(cache.GetMinigameForm("pipes"), nullptr);
    EXPECT_TRUE(factory.made.empty());
}

}  // namespace
