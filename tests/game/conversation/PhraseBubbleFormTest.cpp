// The phrase bubble: its parts found by name in the model (portraits by
// speaker, the text, the close button), the logged gaps of an incomplete or
// missing model, which portrait a phrase shows, and the close button.

#include "game/conversation/PhraseBubbleForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/CursorSystem.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// "portrait_" alone is the empty speaker's; a portrait under another
// portrait and one beside the circle are no speakers'.
const char* const kBubbleModel = R"(<scene>
  <object name="bubble_window">
    <object name="circle">
      <object name="portrait_keeper"><object name="portrait_ghost"/></object>
      <object name="portrait_cat"/>
      <object name="portrait_"/>
      <object name="frame"/>
    </object>
    <object name="portrait_outside"/>
    <object name="text"/>
    <object name="close"/>
  </object>
</scene>)";

// The window loads, but it has neither a "text" object nor a "circle" to hold portraits.
const char* const kBareModel = R"(<scene>
  <object name="bubble_window"><object name="close"/></object>
</scene>)";

// Each test runs inside its own temporary folder. m_folder must be declared before m_current,
// whose initializer reads its path; destruction runs the other way, so m_current goes first.
class PhraseBubbleFormTest : public ::testing::Test {
protected:
    // The scene goes before the cursor and resource managers. The IsCreated checks keep the
    // teardown from asking for a manager that the test never made.
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cCursorSystem::IsCreated())
            delete cCursorSystem::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // Must run before MakeBubble, since the bubble looks for its model while it is being made. The
    // relative path "data" works because the temporary folder is the current one.
    void MountModel(const char* text) {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/bubble_window.rscene", text);
        GetResourceManager()->AddFile("data");
    }

    // The zero-length update runs before the bubble is handed out, so tests see it already
    // attached to the camera without any animation time having passed. Most tests leave the bubble
    // in the scene for TearDown; the one that makes several deletes each itself.
    PhraseBubbleForm* MakeBubble() {
        auto* bubble = new PhraseBubbleForm("phrase_bubble_form", GetObjectManager()->GetCamera());
        GetObjectManager()->Update(0.0f);
        return bubble;
    }

    // The brackets keep the empty speaker visible in the result: "[]" means that its portrait
    // shows, while an empty string means that none does. Two portraits left showing together would
    // give something like "[cat][keeper]".
    static std::string VisiblePortraits(const PhraseBubbleForm& bubble) {
        std::string names;
        for (const auto& [speaker, portrait] : bubble.GetPortraits())
            if (portrait->IsVisible())
                names += "[" + speaker + "]";
        return names;
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

}  // namespace

TEST_F(PhraseBubbleFormTest, ThePartsAreFoundByNameAndThePortraitsStartHidden) {
    MountModel(kBubbleModel);
    cLogCapture log;
    PhraseBubbleForm* bubble = MakeBubble();
    EXPECT_EQ(bubble->GetParent(), GetObjectManager()->GetCamera());
    EXPECT_EQ(log.ErrorCount(), 0);
    ASSERT_NE(bubble->GetTextObject(), nullptr);
    EXPECT_EQ(bubble->GetTextObject()->GetName(), "text");
    ASSERT_NE(bubble->GetCloseButton(), nullptr);
    EXPECT_EQ(bubble->GetCloseButton()->GetName(), "close");
    std::string speakers;
    for (const auto& [speaker, portrait] : bubble->GetPortraits()) {
        speakers += "[" + speaker + "]";
        EXPECT_FALSE(portrait->IsVisible()) << speaker;
        EXPECT_EQ(portrait->GetName(), "portrait_" + speaker);
    }
    // The portraits come sorted by speaker, not in model order, which is keeper, cat, empty.
    // "ghost", "outside" and "frame" must not appear.
    EXPECT_EQ(speakers, "[][cat][keeper]");
    EXPECT_FALSE(bubble->IsVisible());
}

TEST_F(PhraseBubbleFormTest, APhraseShowsItsSpeakersPortraitAloneAndItsText) {
    MountModel(kBubbleModel);
    PhraseBubbleForm* bubble = MakeBubble();
    struct sCase {
        const char* speaker;
        const char* visible;
    };
    // The cases share one bubble, so each also checks that the portrait of the case before was
    // hidden. The closing "keeper" shows that a portrait can return after others have replaced it.
    const sCase cases[] = {
        {"keeper", "[keeper]"}, {"cat", "[cat]"}, {"Keeper", ""},  // the names match case-sensitively
        {"stranger", ""},       {"", "[]"},       {"keeper", "[keeper]"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.speaker);
        const std::string textId = std::string("dialogs/bubble/") + c.speaker;
        bubble->ShowPhrase(c.speaker, textId);
        EXPECT_EQ(VisiblePortraits(*bubble), c.visible);
        // The text object receives the id itself, not the resolved text, and it does so even for a
        // speaker without a portrait.
        EXPECT_EQ(bubble->GetTextObject()->GetProperties().GetByName("text_id"), textId);
    }
}

TEST_F(PhraseBubbleFormTest, TheCloseButtonClosesOnceAndLeavesTheModalStack) {
    MountModel(kBubbleModel);
    PhraseBubbleForm* bubble = MakeBubble();
    // The clip lengths fix the times used below. An update of 0.5 outlasts the 0.2 appear, 0.3
    // stops partway through the 1.0 disappear, and a further 1.0 makes 1.3, which is past its end.
    cTimedClipPlayer* player = GiveClips(bubble, {{"appear", 0.2f}, {"disappear", 1.0f}});
    EXPECT_FALSE(bubble->IsBubbleShown()) << "hidden until the first phrase";
    // The game screen's way in: the phrase, then the modal show.
    bubble->ShowBubble("cat", "dialogs/bubble/cat_drawer");
    EXPECT_EQ(VisiblePortraits(*bubble), "[cat]");
    EXPECT_TRUE(bubble->IsBubbleShown());
    EXPECT_EQ(GetObjectManager()->GetModalTop(), bubble);
    GetObjectManager()->Update(0.5f);
    ASSERT_TRUE(bubble->IsOpen());

    bubble->GetCloseButton()->FireEvent("on_click");
    EXPECT_EQ(bubble->GetState(), gfsDisappear);
    EXPECT_TRUE(bubble->IsBubbleShown()) << "the script waits until it has gone";
    // The bubble gives up its modal place as soon as it starts to close, although it still counts
    // as shown until the disappear clip ends.
    EXPECT_EQ(GetObjectManager()->GetModalTop(), nullptr);
    GetObjectManager()->Update(0.3f);
    // Taken before the second click: a restarted clip would have its time set back, so an
    // unchanged time proves that the click was ignored.
    const float disappearTime = player->time;
    EXPECT_GT(disappearTime, 0.0f);
    // A second click while it goes does not start the disappear again.
    bubble->GetCloseButton()->FireEvent("on_click");
    EXPECT_EQ(player->current, "disappear");
    EXPECT_EQ(player->time, disappearTime);
    GetObjectManager()->Update(1.0f);
    EXPECT_EQ(bubble->GetState(), gfsClosed);
    EXPECT_FALSE(bubble->IsVisible());
    EXPECT_FALSE(bubble->IsBubbleShown());

    // The next phrase opens it again.
    bubble->ShowPhrase("keeper", "dialogs/bubble/keeper_lamp");
    // ShowPhrase only fills in the portrait and the text id; opening the bubble takes a separate
    // Show. ShowBubble above does both.
    bubble->Show();
    EXPECT_EQ(bubble->GetState(), gfsAppear);
    EXPECT_EQ(VisiblePortraits(*bubble), "[keeper]");
}

TEST_F(PhraseBubbleFormTest, AMissingModelOrMissingPartsAreLoggedAndTheBubbleStillWorks) {
    struct sCase {
        const char* what;
        const char* model;  // null: no model at all
        const char* logged;
    };
    // The case without a model has to come first. Once MountModel has run, its folder stays
    // mounted for the rest of the test, and a later case would find the model.
    const sCase cases[] = {
        {"no model", nullptr, "PhraseBubbleForm: Can not load model \"bubble_window\""},
        {"no text, no portraits", kBareModel, "PhraseBubbleForm: 'text' object not found in model"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.model)
            MountModel(c.model);
        cLogCapture log;
        PhraseBubbleForm* bubble = MakeBubble();
        EXPECT_TRUE(log.Contains(c.logged));
        // One gap gives one error. Without a model, the missing text is not reported on top of it;
        // with the bare model, the portrait count is logged too but adds no second error.
        EXPECT_EQ(log.ErrorCount(), 1);
        if (c.model) {
            EXPECT_TRUE(log.Contains("PhraseBubbleForm: Portraits found: 0"));
        }
        EXPECT_EQ(bubble->GetTextObject(), nullptr);
        EXPECT_TRUE(bubble->GetPortraits().empty());
        // There is no text object or portrait to write to here, so ShowPhrase must cope with both
        // being absent.
        bubble->ShowPhrase("keeper", "dialogs/bubble/keeper_lamp");
        bubble->Show();
        EXPECT_EQ(GetObjectManager()->GetModalTop(), bubble);
        bubble->Close();
        // No clips were given to this bubble, so one short update is enough to finish closing.
        GetObjectManager()->Update(0.1f);
        EXPECT_EQ(bubble->GetState(), gfsClosed);
        EXPECT_EQ(GetObjectManager()->GetModalTop(), nullptr);
        // Removes this case's bubble from the scene before the next case makes another of the same
        // name.
        delete bubble;
    }
}
