// The hidden-object item visual: its companions ("_sh" beside the object
// first, then under the scene root; "_inv"), its text with the "@" and "vx"
// fallbacks, and visibility recorded in the location's record.

#include "game/panel/IspyItemVisual.h"

#include "game/logic/IspyEffectsManager.h"

#include "game/state/LocationRecord.h"
#include "tests/game/panel/IspyTestScene.h"

namespace {

TEST_F(IspyTest, AVisualFindsItsCompanionsAndItsText) {
    struct sCase {
        const char* object;
        const char* shadow;   // path below the scene root, "" for none
        const char* picture;  // the same for the found picture
        std::u16string text;
    };
    const sCase cases[] = {
        {"cup", "cup_sh", "cup_inv", u"Cup"},
        // No text of its own: the name before "@".
        {"cup@2", "", "", u"Cup"},
        {"key", "", "key_inv", u"Key"},
        // Only the richer edition's section has it.
        {"lamp", "", "", u"Lamp"},
        // The shadow beside the object wins over the one under the root.
        {"shelf/vase", "shelf/vase_sh", "", u"Vase"},
    };
    for (const sCase& c : cases) {
        cIspyItemVisual visual;
        visual.Bind(m_hall, Find(c.object));
        ASSERT_NE(visual.GetObject(), nullptr) << c.object;
        EXPECT_EQ(visual.GetShadow(), *c.shadow ? Find(c.shadow) : nullptr) << c.object;
        EXPECT_EQ(visual.GetFoundPicture(), *c.picture ? Find(c.picture) : nullptr) << c.object;
        EXPECT_EQ(visual.GetText(), c.text) << c.object;
        EXPECT_EQ(visual.GetLocation(), m_hall) << c.object;
    }
}

TEST_F(IspyTest, HidingRecordsTheObjectAndShowsTheFoundPictureButLeavesAMovedShadowAlone) {
    cIspyItemVisual visual;
    visual.Bind(m_hall, Find("cup"));
    cGameObject* shadow = Find("cup_sh");
    shadow->GetNode().SetParent(m_hall, true);  // away for its flight
    shadow->GetProperties().SetVisible(true);
    visual.Hide();
    const LocationFormProfile& record = *m_hall->GetRecord();
    EXPECT_FALSE(Find("cup")->IsVisible());
    EXPECT_FALSE(record.IsLoggedVisible("cup"));
    EXPECT_TRUE(Find("cup_inv")->IsVisible());
    EXPECT_TRUE(record.IsLoggedVisible("cup_inv"));
    EXPECT_TRUE(shadow->IsVisible());
    visual.Show();
    EXPECT_TRUE(record.IsLoggedVisible("cup"));
    EXPECT_FALSE(record.IsLoggedVisible("cup_inv"));
}

TEST_F(IspyTest, TheFirstVisibleEffectUnderTheMouseIsHovered) {
    auto* effects = new cIspyEffectsManager(m_hall);
    // Numbered up to the first gap; a "hog_effect" child stands for its effect.
    const std::vector<cGameObject*> expected = {Find("ispyeffect_0/hog_effect"), Find("ispyeffect_1")};
    EXPECT_EQ(effects->GetEffects(), expected);
    for (cGameObject* effect : expected)
        MakeClickable(effect);
    AimMouse();
    effects->HandleInput();
    EXPECT_EQ(effects->GetHovered(), expected[0]);
    expected[0]->GetProperties().SetVisible(false);
    AimMouse();
    effects->HandleInput();
    EXPECT_EQ(effects->GetHovered(), expected[1]);
    effects->Reset();
    EXPECT_EQ(effects->GetHovered(), nullptr);
    EXPECT_TRUE(effects->GetEffects().empty());
}

}  // namespace
