/*
 * Exercises the manager of close-ups that each location form owns: creating them by name, opening,
 * closing, searching and detaching them. The tests start from one top-level location, and since a
 * close-up has a manager of its own, they nest a second level below "room_zoom". GetOrCreate only
 * makes a form; OpenCloseUp brings one up for the tests that need a working close-up. Closing runs
 * through form states, so several tests separate the state from visibility and from what the
 * manager still reports as open.
 */
#include "tests/game/logic/CloseUpScene.h"

class SubLocationTest : public CloseUpTest {};

TEST_F(SubLocationTest, OpeningTheSameCloseUpTwiceByNameGivesTheSameForm) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    cLocationForm* first = closeUps.GetOrCreate("room_zoom");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(closeUps.GetOrCreate("room_zoom"), first);
    cLocationForm* other = closeUps.GetOrCreate("room_bare");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // Three calls, two forms: the repeated "room_zoom" added nothing to the list.
    EXPECT_EQ(closeUps.GetForms().size(), 2u);
    EXPECT_EQ(first->GetParentLocation(), m_top);
}

TEST_F(SubLocationTest, ACloseUpLiesInFrontOfItsOwnersScene) {
    cLocationForm* zoom = m_top->GetSubLocations().GetOrCreate("room_zoom");
    ASSERT_NE(zoom, nullptr);
    cLocationForm* inner = zoom->GetSubLocations().GetOrCreate("room_zoom_inner");
    ASSERT_NE(inner, nullptr);
    // Element 14 of the world matrix is its z translation. With the owner's scene at z 0, the
    // close-up would lie at -150 and the one inside it at -300, so each level is measured against
    // its direct owner.
    const auto worldZ = [](cLocationForm* form) {
        return form->GetSceneRoot()->GetTransform().GetWorldMatrix().m[14];
    };
    EXPECT_FLOAT_EQ(worldZ(zoom), worldZ(m_top) - 150.0f);
    EXPECT_FLOAT_EQ(worldZ(inner), worldZ(zoom) - 150.0f);
}

TEST_F(SubLocationTest, ACloseUpWithoutASceneIsRefused) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    // A refused name must leave no half-made form behind, hence the check of the empty list;
    // opening null is refused the same way and leaves the top-level location working.
    EXPECT_EQ(closeUps.GetOrCreate("no_such_close_up"), nullptr);
    EXPECT_TRUE(closeUps.GetForms().empty());
    EXPECT_EQ(closeUps.Open(nullptr), nullptr);
    Settle();
    EXPECT_EQ(m_top->GetState(), gfsWorking);
}

TEST_F(SubLocationTest, CloseOpenWithoutAnOpenCloseUpClosesOnlyAWorkingCloseUp) {
    cLocationForm* zoom = OpenCloseUp(*m_top, "room_zoom");
    ASSERT_NE(zoom, nullptr);

    // The top-level location has a close-up open: that one closes.
    m_top->GetSubLocations().CloseOpen(false);
    EXPECT_EQ(zoom->GetState(), gfsDisappear);
    EXPECT_FALSE(zoom->IsVisible());
    EXPECT_EQ(m_top->GetSubLocations().GetOpen(), nullptr);
    Settle();

    // Nothing open: the top-level location stays, a working close-up closes
    // itself.
    m_top->GetSubLocations().CloseOpen(false);
    EXPECT_EQ(m_top->GetState(), gfsWorking);
    zoom = OpenCloseUp(*m_top, "room_zoom");
    ASSERT_NE(zoom, nullptr);
    // Asked of the close-up's own manager, which has nothing open below it, so the call falls back
    // to its owner, the close-up itself.
    zoom->GetSubLocations().CloseOpen(false);
    EXPECT_EQ(zoom->GetState(), gfsDisappear);
    EXPECT_EQ(m_top->GetState(), gfsWorking);
}

TEST_F(SubLocationTest, ACascadingCloseKeepsTheCloseUpsExitFlag) {
    cLocationForm* zoom = OpenCloseUp(*m_top, "room_zoom");
    ASSERT_NE(zoom, nullptr);
    // Set before the close, so a close that reset the flag would show.
    zoom->SetExitToRoot(true);
    m_top->GetSubLocations().CloseOpen(true);
    EXPECT_EQ(zoom->GetState(), gfsDisappear);
    EXPECT_TRUE(zoom->IsExitToRoot());
}

TEST_F(SubLocationTest, AClosedCloseUpIsNoLongerOpenAfterTheNextUpdate) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    cLocationForm* zoom = OpenCloseUp(*m_top, "room_zoom");
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(closeUps.GetOpen(), zoom);

    // Closed by itself (its frame or its script), not through the manager.
    zoom->Close();
    EXPECT_EQ(closeUps.GetOpen(), zoom) << "still visible while it disappears";
    // At most six frames, so a close-up that never hides fails the assertion below instead of
    // looping forever.
    for (int i = 0; i < 6 && zoom->IsVisible(); ++i)
        Frame(900, 700, false, 0.1f);
    ASSERT_FALSE(zoom->IsVisible());
    // The step adds no time: being hidden is enough for the manager to drop the form.
    closeUps.Update(0.0f);
    EXPECT_EQ(closeUps.GetOpen(), nullptr);
}

TEST_F(SubLocationTest, SetOpenShowsTheCloseUpWithoutStartingIt) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    cLocationForm* zoom = closeUps.GetOrCreate("room_zoom");
    ASSERT_NE(zoom, nullptr);
    // Read before SetOpen, so the test compares states without fixing which one a newly made form
    // has.
    const int state = zoom->GetState();
    closeUps.SetOpen(zoom);
    EXPECT_EQ(closeUps.GetOpen(), zoom);
    EXPECT_TRUE(zoom->IsVisible());
    EXPECT_EQ(zoom->GetState(), state);
    // The form is visible, so the update has no reason to drop it, unlike one that has finished
    // closing.
    closeUps.Update(0.0f);
    EXPECT_EQ(closeUps.GetOpen(), zoom);
}

TEST_F(SubLocationTest, FormsAreFoundByNameAndByTheObjectsTheyHold) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    cLocationForm* zoom = closeUps.GetOrCreate("room_zoom");
    cLocationForm* bare = closeUps.GetOrCreate("room_bare");
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(bare, nullptr);
    cLocationForm* inner = zoom->GetSubLocations().GetOrCreate("room_zoom_inner");
    ASSERT_NE(inner, nullptr);

    struct NameCase {
        const char* name;
        cLocationForm* expected;
    };
    // The search from the top covers the owner itself ("room") and goes down through both levels
    // to "room_zoom_inner".
    const NameCase kNames[] = {
        {"room", m_top},     {"room_zoom", zoom}, {"room_zoom_inner", inner},
        {"room_bare", bare}, {"hall", nullptr},
    };
    for (const NameCase& c : kNames)
        EXPECT_EQ(closeUps.FindByName(c.name), c.expected) << c.name;
    EXPECT_EQ(zoom->GetSubLocations().FindByName("room_bare"), nullptr) << "a sibling is not below";

    cGameObject outside("outside", nullptr);
    struct ObjectCase {
        const char* what;
        cGameObject* object;
        cLocationForm* expected;
    };
    // The innermost form wins: the picture lies in the inner close-up, so neither "room_zoom" nor
    // the top-level location is the answer. A form counts as containing itself.
    const ObjectCase kObjects[] = {
        {"desk", m_top->GetSceneRoot()->GetNode().FindChild("desk"), m_top},
        {"lever", zoom->GetSceneRoot()->GetNode().FindChild("lever"), zoom},
        {"inner picture", inner->GetSceneRoot()->GetNode().FindByPath("frame/picture"), inner},
        {"shelf", bare->GetSceneRoot()->GetNode().FindChild("shelf"), bare},
        {"the close-up form itself", inner, inner},
        {"an object of no location", &outside, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const ObjectCase& c : kObjects)
        EXPECT_EQ(closeUps.FindContaining(c.object), c.expected) << c.what;
}

TEST_F(SubLocationTest, DetachedCloseUpsComeBackWhereTheyWere) {
    cSubLocationManager& closeUps = m_top->GetSubLocations();
    cLocationForm* zoom = closeUps.GetOrCreate("room_zoom");
    ASSERT_NE(zoom, nullptr);
    // Kept before detaching, which clears the form's parent.
    cGameObject* parent = zoom->GetParent();
    ASSERT_NE(parent, nullptr);
    closeUps.DetachAll();
    EXPECT_EQ(zoom->GetParent(), nullptr);
    closeUps.ReattachAll();
    EXPECT_EQ(zoom->GetParent(), parent);
    // A second call finds nothing detached and must leave the parent alone.
    closeUps.ReattachAll();
    EXPECT_EQ(zoom->GetParent(), parent);
}

TEST_F(SubLocationTest, OnlyDisappearingCloseUpsOfTheOpenChainAreHidden) {
    cLocationForm* zoom = OpenCloseUp(*m_top, "room_zoom");
    ASSERT_NE(zoom, nullptr);
    cLocationForm* inner = OpenCloseUp(*zoom, "room_zoom_inner");
    ASSERT_NE(inner, nullptr);
    inner->Close();
    ASSERT_EQ(inner->GetState(), gfsDisappear);
    // Closing alone leaves the form on screen; without this check the hiding below could pass
    // without doing anything.
    ASSERT_TRUE(inner->IsVisible());
    // Called at the top, it has to walk through the still working "room_zoom" to reach the inner
    // form, and must leave the former visible.
    m_top->GetSubLocations().HideDisappearingChain();
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_TRUE(zoom->IsVisible());
}
