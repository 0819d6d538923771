// The "game" command with a running game screen's form cache: it shows the
// mini-game form, waits while the form is on screen and hands the form's
// result to its children.

#include "CommandTestSupport.h"

#include "game/commands/MinigameCmd.h"
#include "game/logic/FormCache.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/TinyMinigame.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Makes the tiny mini-game for its name and nothing for any other; deletes
// what it made (the forms are detached: no location is current).
class cTinyMinigameSource : public cFormCacheFactory {
public:
    // Registration lasts exactly as long as this object: the destructor puts null back, so the
    // global factory pointer never outlives the fixture that owns the source.
    cTinyMinigameSource() { SetFormCacheFactory(this); }
    ~cTinyMinigameSource() override { SetFormCacheFactory(nullptr); }
    // The registered pointer is this object's address. A copy would not be registered, yet its
    // destructor would still unregister the original.
    cTinyMinigameSource(const cTinyMinigameSource&) = delete;
    cTinyMinigameSource& operator=(const cTinyMinigameSource&) = delete;

    cGameForm* CreatePopupForm(const std::string&, cGameObject*) override { return nullptr; }
    cGameForm* CreateEffectForm(const std::string&, cGameObject*) override { return nullptr; }
    cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) override {
        if (name != kTinyMinigameName)
            return nullptr;
        // The vector owns the form and the caller gets a bare pointer. That pointer survives
        // growth of the vector, because only the unique_ptr moves, but not forms.clear().
        forms.push_back(std::make_unique<cTinyMinigame>(name, parent));
        return forms.back().get();
    }
    void ReleaseEffectResources(cGameForm&) override {}

    std::vector<std::unique_ptr<cTinyMinigame>> forms;
};

// The statistics are reached globally and may already hold wins from an earlier case, so callers
// compare the count before and after instead of expecting a fixed number.
int32_t MinigamesWonSoFar() {
    return GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
}

class MinigameCommandTest : public ScriptFixture {
protected:
    void LoadGame(const std::string& name) {
        Load(R"(<script><state name="startup"><game><item name=")" + name +
             R"(" arg=""/><item name="with_sound" arg="no_sound"/>
               <set_variables result="win"><item name="won" arg="1"/></set_variables></game>
             </state></script>)");
    }
    cTinyMinigame* Form() { return source.forms.empty() ? nullptr : source.forms.front().get(); }

    // Declared before the cache, so the factory is registered before the cache is built and the
    // forms are destroyed after it.
    cTinyMinigameSource source;
    cFormCache cache{nullptr};
};

TEST_F(MinigameCommandTest, TheChildrenSeeTheResultTheFormHasWhenItLeavesTheScreen) {
    struct Case {
        const char* how;
        void (*play)(cTinyMinigame&);
        const char* won;
        int counted;
    };
    // A skip takes the "win" branch just as a win does but adds nothing to the statistics. A form
    // closed unplayed has no "win" result, so the variable stays empty.
    const Case kCases[] = {
        {"won", [](cTinyMinigame& form) { form.Win(); }, "1", 1},
        {"skipped", [](cTinyMinigame& form) { form.Skip(); }, "1", 0},
        {"closed unplayed", [](cTinyMinigame&) {}, "", 0},
    };
    for (const Case& c : kCases) {
        source.forms.clear();
        cache.Clear();
        LoadGame(kTinyMinigameName);
        Frame();
        cTinyMinigame* form = Form();
        ASSERT_NE(form, nullptr) << c.how;
        EXPECT_EQ(form->GetState(), gfsAppear) << c.how;
        Frame();
        EXPECT_EQ(Record().PeekVariable("won"), "") << c.how << ": waits while the form is on screen";
        const int32_t before = MinigamesWonSoFar();
        c.play(*form);
        Frame();
        EXPECT_EQ(Record().PeekVariable("won"), "") << c.how << ": waits for the close";
        // The game screen closes a finished form; here the test does.
        form->Close();
        Frame();
        EXPECT_EQ(Record().PeekVariable("won"), c.won) << c.how;
        EXPECT_EQ(MinigamesWonSoFar(), before + c.counted) << c.how;
        // The loop plays several games inside one test, so the variable and the fixture are reset
        // by hand. The framework calls TearDown once more after the last case, so it must bear a
        // second call.
        Record().m_variables.erase("won");
        TearDown();
    }
}

TEST_F(MinigameCommandTest, AnUnknownNameIsReportedAndLetsTheStoryGoOn) {
    cLogCapture log;
    LoadGame("no_such_minigame");
    // One frame is enough: with no form to wait for, the command runs its "win" children at once.
    Frame();
    EXPECT_EQ(log.CountLines("Bad minigame name: \"no_such_minigame\""), 1);
    EXPECT_EQ(Record().PeekVariable("won"), "1");
    EXPECT_TRUE(source.forms.empty());
}

}  // namespace
